#pragma once

#include <QQuickView>

namespace vexlo {

// The one window: 1280 × 840, at least 720 × 520, centred on the screen.
class MainWindow : public QQuickView {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{1280, 840};
    static constexpr QSize minimumContentSize{720, 520};

    MainWindow();

    // Shows the window centred on its screen.
    void present();
};

} // namespace vexlo
