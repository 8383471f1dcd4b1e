#include "main.h"

#include "AppFacade.h"
#include "core/config/Env.h"
#include "core/notify/MailWatcher.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppTypography.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QTimer>

namespace vexlo {

namespace {
void recordVersion(const AppInfo *info)
{
    if (!info)
        return;
    const QString version = info->version();
    const QString build = info->buildNumber();
    if (!version.isEmpty() && !build.isEmpty())
        Env::setVersion(version + QLatin1Char('+') + build);
    Env::setOsVersion(info->osVersion());
}
} // namespace

int main(QQuickView &window, Platform &platform)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    recordVersion(platform.appInfo);
    AppTypography::registerFonts();

    // One container for the life of the process.
    auto *container = new ProviderContainer(platform, QCoreApplication::instance());
    auto *facade = new AppFacade(*container, container);
    AppFacade::install(facade);

    window.engine()->addImportPath(QStringLiteral("qrc:/"));
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.setTitle(QStringLiteral("Vexlo"));
    window.setSource(QUrl(QStringLiteral("qrc:/Vexlo/Main.qml")));

    // A check of notifications and sounds on this machine, asked for from the environment.
    if (qgetenv("VEXLO_SELFTEST") == "1") {
        QTimer::singleShot(3000, container, [container] {
            container->read(mailWatcherProvider)->selfTest();
        });
    }
    return window.status() == QQuickView::Ready ? 0 : 1;
}

} // namespace vexlo
