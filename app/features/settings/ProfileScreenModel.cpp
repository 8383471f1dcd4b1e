/*
 * Derives the profile tab's flags and texts from the app's authentication state and from the
 * two-step status provider. setApp rewires everything: it drops the old connections and the old
 * ShownValue, builds a new ShownValue on the new app's container, and forwards authentication and
 * language changes as sessionChanged and twoFactorChanged. Every getter reads live state and
 * yields false or an empty string when no app is set.
 */
#include "features/settings/ProfileScreenModel.h"

#include "core/auth/AuthController.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

ProfileScreenModel::ProfileScreenModel(QObject *parent) : QObject(parent) {}

ProfileScreenModel::~ProfileScreenModel() = default;

void ProfileScreenModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app) {
        // Both the app and its auth controller may be connected to this object, and a replaced app
        // must no longer fire this model's signals.
        disconnect(m_app, nullptr, this, nullptr);
        disconnect(m_app->auth(), nullptr, this, nullptr);
    }
    m_app = app;
    // The watch is reset even when the new app is null, so no watch outlives the app whose
    // container it follows.
    m_twoFactor.reset();
    if (m_app) {
        m_twoFactor = std::make_unique<ShownValue<TwoFactorNotifier, TwoFactorStatus>>(
            m_app->container(), twoFactorProvider, this, [this] { emit twoFactorChanged(); });
        connect(m_app->auth(), &AuthController::stateChanged, this, &ProfileScreenModel::sessionChanged);
        // Language changes re-emit both signals because managerSubtitle and twoFactorValue hold
        // translated words.
        connect(m_app, &AppFacade::lChanged, this, &ProfileScreenModel::sessionChanged);
        connect(m_app, &AppFacade::lChanged, this, &ProfileScreenModel::twoFactorChanged);
    }
    // All three signals fire after every switch, including a switch to null, so bindings read the
    // new state at once.
    emit appChanged();
    emit sessionChanged();
    emit twoFactorChanged();
}

const AuthState *ProfileScreenModel::session() const { return m_app ? &m_app->auth()->state() : nullptr; }

bool ProfileScreenModel::mailboxUser() const
{
    const AuthState *state = session();
    return state && state->activeEmail().has_value();
}

bool ProfileScreenModel::companyShown() const
{
    const AuthState *state = session();
    return state && state->company().has_value();
}

bool ProfileScreenModel::managerSession() const
{
    const AuthState *state = session();
    return state && state->hasManagerSession();
}

bool ProfileScreenModel::mailboxDeletable() const
{
    const AuthState *state = session();
    // mailboxUser() has already checked session() for null, so state is non-null whenever the
    // right-hand side runs.
    return mailboxUser() && !state->isManagerView();
}

bool ProfileScreenModel::signOutReady() const
{
    const AuthState *state = session();
    return state && !state->busy();
}

QString ProfileScreenModel::managerSubtitle() const
{
    const AuthState *state = session();
    if (!state || !state->company())
        return QString();
    return state->company()->label() + QStringLiteral(" · ") + m_app->l().dashManager();
}

QString ProfileScreenModel::twoFactorValue() const
{
    if (!m_twoFactor || !m_app)
        return QString();
    const AsyncValue<TwoFactorStatus> &status = m_twoFactor->value();
    // While the provider reads again in the same session, ShownValue keeps reporting the earlier
    // answer, so "On" or "Off" stays put.
    if (status.loading || !status.hasValue())
        return QString();
    const L l = m_app->l();
    return status.value->enabled() ? l.moreOn() : l.secOff();
}

void ProfileScreenModel::signOutOfCorvane()
{
    if (m_app)
        detached(m_app->auth()->logoutCompany(), lcAuth, "ending the company session");
}

void ProfileScreenModel::twoFactorClosed()
{
    // The provider reads again, and twoFactorChanged follows through the ShownValue callback once
    // the answer arrives.
    if (m_app)
        m_app->container().invalidate(twoFactorProvider);
}

} // namespace vexlo
