#include "main.h"

#include "AppFacade.h"
#include "RootSwitch.h"
#include "core/auth/AuthController.h"
#include "core/cache/MailStoreNotifier.h"
#include "core/config/Env.h"
#include "core/i18n/QtTranslations.h"
#include "core/notify/MailWatcher.h"
#include "core/platform/AppInfo.h"
#include "core/platform/MacSandboxMigration.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "core/storage/SecureStore.h"
#include "core/theme/AppColorsScope.h"
#include "core/theme/AppPalette.h"
#include "core/theme/AppTypography.h"
#include "core/theme/ThemeController.h"
#include "core/theme/WindowMaterial.h"

#include <QCoreApplication>
#include <QGuiApplication>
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

// Dates and numbers are formatted in the language the screens are shown in, and Qt's own texts
// (the fallback file dialog's) are in it too where Qt ships it.
void followShownLanguage(AppFacade *facade, QQmlEngine &engine)
{
    auto *qtTexts = new QtTranslations(QString(), facade);
    const auto apply = [facade, qtTexts, &engine] {
        QLocale::setDefault(QLocale(facade->l().localeName()));
        qtTexts->show(facade->l().localeName());
        engine.retranslate();
    };
    apply();
    QObject::connect(facade, &AppFacade::lChanged, facade, apply);
}

// The window is cleared in the palette's background, so no frame is ever painted in another
// colour (before the first screen, or behind a screen that is being replaced).
void paintBackground(QQuickWindow &window, ProviderContainer &container)
{
    container.read(themeModeProvider)->load();
    AppColorsScope *scope = container.read(appColorsScopeProvider);
    // What Qt draws in the window's palette (the fallback file dialog) takes ours as well.
    const auto apply = [&window, scope] {
        window.setColor(scope->c().background);
        QGuiApplication::setPalette(qtPaletteOf(scope->c()));
    };
    apply();
    QObject::connect(scope, &AppColorsScope::colorsChanged, &window, apply);
}

// The steps that wait (the old sandbox folder, the vault's take-over) run behind the splash;
// the session is read only once they are done. `platform` is the host's, which lives for the
// whole process: the container keeps referring to it after this coroutine has ended, so it
// must never be a copy held in the coroutine.
QCoro::Task<> start(QPointer<AppFacade> facade, Platform *platform)
{
    try {
        if (platform->paths && platform->processes) {
            const MacSandboxMigration migration(*platform->paths, *platform->processes);
            co_await migration.migrateFromMacSandbox();
        }
        // The cache's file opens on its own thread while the vault and the screens are read.
        if (facade)
            facade->container().read(mailStoreProvider);
        recordVersion(platform->appInfo);
        co_await takeOverKeychainAfterUpdate(platform->keychain);
    } catch (const std::exception &error) {
        qCWarning(lcStart) << "start-up step failed:" << error.what();
    }
    if (!facade)
        co_return;
    // The session's vault read starts now, while the root's first session screen is built.
    facade->container().read(authControllerProvider);
    facade->setStarted(true);

    // A check of notifications and sounds on this machine, asked for from the environment.
    if (qgetenv("VEXLO_SELFTEST") == "1") {
        ProviderContainer *container = &facade->container();
        QTimer::singleShot(3000, container, [container] {
            container->read(mailWatcherProvider)->selfTest();
        });
    }
}

// Qt Quick packs small images (the icons of buttons) into one shared texture sized after the
// window, 2048 × 1024 for a window of 1280 × 800, and allocates it whole for the first icon: 8 MiB
// for a few icons of 24 pixels. A square of 512 holds every icon the screens show; a larger image
// gets a texture of its own, as it would anyway, so nothing drawn changes. Values given in the
// environment still win.
void limitImageAtlas()
{
    for (const char *name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "512");
    }
}

} // namespace

int main(QQuickView &window, Platform &platform)
{
    if (QQuickStyle::name() != QLatin1String("Material"))
        QQuickStyle::setStyle(QStringLiteral("Material"));
    limitImageAtlas();
    AppTypography::registerFonts();

    // One container for the life of the process.
    auto *container = new ProviderContainer(platform, QCoreApplication::instance());
    auto *facade = new AppFacade(*container, container);
    AppFacade::install(facade);
    followShownLanguage(facade, *window.engine());
    paintBackground(window, *container);

    // The root shows the splash from the window's first frame until the start-up steps are done.
    facade->setStarted(false);
    window.engine()->addImportPath(QStringLiteral("qrc:/"));
    applyWindowMaterial(window);
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.setTitle(QStringLiteral("Vexlo"));
    window.setSource(QUrl(QStringLiteral("qrc:/Vexlo/VexloApp.qml")));
    if (window.status() != QQuickView::Ready) {
        qCCritical(lcStart) << "the root screen did not load";
        return 1;
    }
    // The screens of the session are read while the first frame is drawn.
    RootSwitch::readScreensAhead(*window.engine());
    start(facade, &platform);
    return 0;
}

} // namespace vexlo
