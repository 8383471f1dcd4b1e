#include "AppDelegate.h"
#include "MainWindow.h"
#include "plugins/LinuxPlatform.h"

#include "main.h"

int main(int argc, char *argv[])
{
    vexlo::AppDelegate delegate(argc, argv);
    vexlo::LinuxPlatform platform;
    vexlo::MainWindow window;
    if (vexlo::main(window, platform.services()) != 0)
        return 1;
    window.present();
    return delegate.exec();
}
