#pragma once

#include <QGuiApplication>

namespace vexlo {

// The application's life cycle: one process, which quits when its last window closes.
class AppDelegate : public QGuiApplication {
    Q_OBJECT
public:
    AppDelegate(int &argc, char **argv);
};

} // namespace vexlo
