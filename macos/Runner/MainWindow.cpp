/*
 * Prepares the host's one window: awakeFromNib migrates old preferences, sizes and centres the
 * window, creates and keeps the platform services, and runs the application's entry; present
 * centres it again and shows it.
 */
#include "MainWindow.h"

#include "SandboxPrefsMigration.h"
#include "main.h"
#include "plugins/LinuxPlatform.h"

#include "BuildConfig.h"

#include <QDir>
#include <QScreen>

namespace vexlo {

HostSystem HostSystem::current(Preferences &defaults)
{
    return HostSystem{&defaults, QDir::homePath(), QString()};
}

MainWindow::MainWindow() = default;

MainWindow::~MainWindow() = default;

bool MainWindow::awakeFromNib(const HostSystem &system)
{
    const QString bundleId = system.bundleIdentifier.isEmpty()
        ? QString::fromUtf8(build::bundleIdentifier)
        : system.bundleIdentifier;
    // Runs before the services are created, so nothing reads a preference before the migration.
    SandboxPrefsMigration::run(*system.defaults, system.home, bundleId);

    centre();

    m_services = std::make_unique<LinuxPlatform>(*system.defaults);
    return vexlo::main(*this, m_services->services()) == 0;
}

void MainWindow::centre()
{
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
    QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // For a 1366 × 768 free area at the origin, 1280 × 840 becomes 1280 × 768, still above 720 ×
    // 520, so the window is placed at x = 43, y = 0.
    const QSize size = defaultSize.boundedTo(area.size()).expandedTo(minimumContentSize);
    resize(size);
    setPosition(area.topLeft()
                + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2));
}

void MainWindow::present()
{
    centre();
    show();
}

} // namespace vexlo
