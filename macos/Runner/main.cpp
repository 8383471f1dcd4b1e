#include "AppDelegate.h"
#include "MainWindow.h"
#include "plugins/LinuxPlatform.h"

int main(int argc, char *argv[])
{
    vexlo::AppDelegate delegate(argc, argv);
    // The user's standard preferences, for the whole process.
    vexlo::SettingsPreferences defaults;
    vexlo::MainWindow window;
    if (!window.awakeFromNib(vexlo::HostSystem::current(defaults)))
        return 1;
    window.show();
    return delegate.exec();
}
