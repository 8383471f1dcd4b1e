/*
 * Exposes the application's state to QML as one singleton. The constructor forwards each watched
 * notifier's change signal to the property signal QML listens to. Every getter reads its notifier
 * from the container again and keeps no copy. install() must run before any QML engine resolves
 * App, because create() hands out the installed instance. The owner helpers turn the session held
 * by AuthController into PageOwner keys for pushed pages.
 */
#include "AppFacade.h"

#include "core/auth/PageOwner.h"
#include "core/navigation/Navigator.h"
#include "core/platform/Platform.h"
#include "core/platform/SystemAppearance.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/AppColorsScope.h"
#include "core/update/AppVersion.h"
#include "core/update/DesktopUpdateCheck.h"
#include "core/update/UpdateInstallController.h"

#include <QQmlEngine>


namespace vexlo {

namespace {
// The instance create() gives every engine. install() sets it, and nothing here owns it.
AppFacade *installed = nullptr;
}

AppFacade::AppFacade(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    connect(container.read(lProvider), &LNotifier::stateChanged, this, &AppFacade::lChanged);
    // cChanged also serves appTheme, which reads the same colours scope, so both properties
    // re-read on one signal.
    connect(container.read(appColorsScopeProvider), &AppColorsScope::colorsChanged, this,
            &AppFacade::cChanged);
    // With no system appearance, nothing ever emits reduceMotionChanged and reduceMotion() stays
    // false.
    if (SystemAppearance *appearance = container.platform().appearance)
        connect(appearance, &SystemAppearance::changed, this, &AppFacade::reduceMotionChanged);
    connect(container.read(desktopUpdateProvider), &DesktopUpdateCheck::stateChanged, this,
            &AppFacade::desktopUpdateChanged);
    connect(container.read(updateInstallProvider), &UpdateInstallController::stateChanged, this,
            &AppFacade::updateInstallChanged);
    connect(container.read(appVersionProvider), &AppVersion::stateChanged, this,
            &AppFacade::appVersionChanged);
}

void AppFacade::install(AppFacade *facade) { installed = facade; }

AppFacade *AppFacade::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT_X(installed, "AppFacade::create", "install a facade before loading QML");
    // C++ ownership keeps a QML engine from deleting the facade, since the same instance is handed
    // to every engine that asks.
    QQmlEngine::setObjectOwnership(installed, QQmlEngine::CppOwnership);
    return installed;
}

L AppFacade::l() const { return m_container.read(lProvider)->state(); }

AuthController *AppFacade::auth() const { return m_container.read(authControllerProvider); }

QString AppFacade::ownerKey(const QString &kind) const
{
    const AuthState &session = auth()->state();
    // Only the exact text "company" selects the company session; an empty kind or any other kind
    // gives the active identity.
    const std::optional<PageOwner> owner = kind == QLatin1String("company")
                                               ? PageOwner::company(session)
                                               : PageOwner::active(session);
    return owner ? owner->key() : QString();
}

bool AppFacade::ownerAlive(const QString &key) const
{
    return PageOwner::find(auth()->state(), key).has_value();
}

bool AppFacade::ownerActive(const QString &key) const
{
    const std::optional<PageOwner> owner = PageOwner::active(auth()->state());
    // An empty key counts as inactive before any comparison with the active owner.
    return !key.isEmpty() && owner && owner->key() == key;
}

QString AppFacade::composeOwnerKey(const QVariant &args) const
{
    // Arguments that do not convert to ComposeArgs, or that name no owner, fall back to ownerKey()
    // with its default kind.
    if (args.canConvert<ComposeArgs>() && !args.value<ComposeArgs>().owner.isEmpty())
        return args.value<ComposeArgs>().owner;
    return ownerKey();
}

LocaleController *AppFacade::locale() const { return m_container.read(localeProvider); }

ThemeController *AppFacade::theme() const { return m_container.read(themeModeProvider); }

Navigator *AppFacade::navigator() const { return m_container.read(navigatorProvider); }

SnackHost *AppFacade::snacks() const { return m_container.read(snackHostProvider); }
FilePicker *AppFacade::filePicker() const { return m_container.read(filePickerProvider); }
PaymentWebView *AppFacade::payments() const { return m_container.read(paymentWebViewProvider); }

AppColors AppFacade::c() const { return m_container.read(appColorsScopeProvider)->c(); }

AppTheme AppFacade::appTheme() const { return m_container.read(appColorsScopeProvider)->theme(); }

bool AppFacade::reduceMotion() const
{
    const SystemAppearance *appearance = m_container.platform().appearance;
    return appearance && appearance->reduceMotion();
}

QVariant AppFacade::desktopUpdate() const
{
    return m_container.read(desktopUpdateProvider)->updateValue();
}

UpdateInstallState AppFacade::updateInstall() const
{
    return m_container.read(updateInstallProvider)->state();
}

QString AppFacade::appVersion() const { return m_container.read(appVersionProvider)->text(); }

void AppFacade::runUpdate(const QVariant &update)
{
    // The metatype must match exactly, so a QVariant holding anything else, including the
    // undefined value desktopUpdate() gives, is ignored.
    if (update.metaType() != QMetaType::fromType<DesktopUpdate>())
        return;
    m_container.read(updateInstallProvider)->run(update.value<DesktopUpdate>());
}

void AppFacade::setStarted(bool started)
{
    // Setting the same value emits nothing, so bindings on started re-evaluate only on a real
    // change.
    if (started == m_started)
        return;
    m_started = started;
    emit startedChanged();
}

} // namespace vexlo
