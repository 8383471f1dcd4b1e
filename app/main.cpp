#include "main.h"

#include "AppFacade.h"
#include "core/config/Env.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppTypography.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>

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
    return window.status() == QQuickView::Ready ? 0 : 1;
}

} // namespace vexlo
