#include "MainWindow.h"

#include <QScreen>

namespace vexlo {

MainWindow::MainWindow()
{
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
}

void MainWindow::present()
{
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        QSize size = defaultSize.boundedTo(area.size()).expandedTo(minimumContentSize);
        resize(size);
        setPosition(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    show();
}

} // namespace vexlo
