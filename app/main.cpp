#include "main.h"

#include "AppFacade.h"
#include "core/config/Env.h"
#include "core/notify/MailWatcher.h"
#include "core/platform/AppInfo.h"
#include "core/platform/MacSandboxMigration.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "core/storage/SecureStore.h"
#include "core/theme/AppTypography.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <exception>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcStart, "vexlo.ui")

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

// Dates and numbers are formatted in the language the screens are shown in.
void followShownLanguage(AppFacade *facade)
{
    const auto apply = [facade] { QLocale::setDefault(QLocale(facade->l().localeName())); };
    apply();
    QObject::connect(facade, &AppFacade::lChanged, facade, apply);
}

// The steps that wait (the old sandbox folder, the vault's take-over) run while the window
// already handles events; the root screen is loaded once they are done. `platform` is the
// host's, which lives for the whole process: the container keeps referring to it after this
// coroutine has ended, so it must never be a copy held in the coroutine.
QCoro::Task<> start(QPointer<QQuickView> window, Platform *platform)
{
    try {
        if (platform->paths && platform->processes) {
            const MacSandboxMigration migration(*platform->paths, *platform->processes);
            co_await migration.migrateFromMacSandbox();
        }
        recordVersion(platform->appInfo);
        co_await takeOverKeychainAfterUpdate(platform->keychain);
    } catch (const std::exception &error) {
        qCWarning(lcStart) << "start-up step failed:" << error.what();
    }
    if (!window)
        co_return;

    // One container for the life of the process.
    auto *container = new ProviderContainer(*platform, QCoreApplication::instance());
    auto *facade = new AppFacade(*container, container);
    AppFacade::install(facade);
    followShownLanguage(facade);

    window->setSource(QUrl(QStringLiteral("qrc:/Vexlo/Main.qml")));
    if (window->status() != QQuickView::Ready) {
        qCCritical(lcStart) << "the root screen did not load";
        QCoreApplication::exit(1);
        co_return;
    }

    // A check of notifications and sounds on this machine, asked for from the environment.
    if (qgetenv("VEXLO_SELFTEST") == "1") {
        QTimer::singleShot(3000, container, [container] {
            container->read(mailWatcherProvider)->selfTest();
        });
    }
}

} // namespace

int main(QQuickView &window, Platform &platform)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    AppTypography::registerFonts();

    window.engine()->addImportPath(QStringLiteral("qrc:/"));
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.setTitle(QStringLiteral("Vexlo"));
    start(&window, &platform);
    return 0;
}

} // namespace vexlo
