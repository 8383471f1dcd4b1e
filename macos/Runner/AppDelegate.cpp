/*
 * Names the application, gives it the build's version and desktop file name, and makes it quit
 * when its last window closes.
 */
#include "AppDelegate.h"

#include "BuildConfig.h"

namespace vexlo {

AppDelegate::AppDelegate(int &argc, char **argv) : QGuiApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Vexlo"));
    setOrganizationName(QStringLiteral("Vexlo"));
    setApplicationVersion(QString::fromLatin1(build::version));
    setDesktopFileName(QStringLiteral("vexlo"));
    setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

} // namespace vexlo
