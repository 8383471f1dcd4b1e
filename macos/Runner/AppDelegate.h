#pragma once

#include <QGuiApplication>

namespace vexlo {

// The application's life cycle: one process with one window, which quits when that window
// closes.
class AppDelegate : public QGuiApplication {
    Q_OBJECT
public:
    AppDelegate(int &argc, char **argv);

    // Closing the last window ends the application.
    static constexpr bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
};

} // namespace vexlo
