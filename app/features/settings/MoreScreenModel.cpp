/*
 * Gathers the non-preference facts the settings hub shows, reading them on demand through the
 * facade: the two-step status through a watch on its provider, the session state, the API client's
 * base URL and the build version. setApp rewires the watch and the connections. Every source
 * funnels into the single changed signal, so each property is reread whenever any of them moves.
 */
#include "features/settings/MoreScreenModel.h"

#include "core/auth/ApiProviders.h"
#include "core/config/Env.h"
#include "core/platform/Platform.h"
#include "core/platform/UrlOpener.h"

namespace vexlo {

MoreScreenModel::MoreScreenModel(QObject *parent) : QObject(parent) {}

MoreScreenModel::~MoreScreenModel() = default;

QString MoreScreenModel::shownVersion(const QString &versionText)
{
    // Example: "1.4.2+87" gives "1.4.2"; text without a "+" comes back whole.
    return versionText.section(QLatin1Char('+'), 0, 0);
}

void MoreScreenModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app) {
        disconnect(m_app, nullptr, this, nullptr);
        disconnect(m_app->auth(), nullptr, this, nullptr);
    }
    m_app = app;
    // The watch is reset before the null check, so a null facade leaves no watch and
    // twoFactorValue returns empty.
    m_twoFactor.reset();
    if (m_app) {
        m_twoFactor = std::make_unique<ProviderWatch<TwoFactorNotifier>>(m_app->container(), twoFactorProvider, this,
                                                                         [this] { emit changed(); });
        // Session state feeds deletable and signOutEnabled, and a language change retranslates
        // twoFactorValue.
        connect(m_app->auth(), &Notifier::stateChanged, this, &MoreScreenModel::changed);
        connect(m_app, &AppFacade::lChanged, this, &MoreScreenModel::changed);
    }
    emit appChanged();
    emit changed();
}

QString MoreScreenModel::twoFactorValue() const
{
    const TwoFactorNotifier *status = m_twoFactor ? m_twoFactor->current() : nullptr;
    // No notifier yet, a read in progress, or a failed read all give the empty value.
    if (!status || status->state().loading || !status->state().hasValue())
        return QString();
    const L l = m_app->l();
    return status->state().value->enabled() ? l.moreOn() : l.secOff();
}

bool MoreScreenModel::deletable() const
{
    if (!m_app)
        return false;
    const AuthState &session = m_app->auth()->state();
    // Example: a manager viewing a member's mailbox has an active email but is in manager view, so
    // the result is false.
    return session.activeEmail().has_value() && !session.isManagerView();
}

bool MoreScreenModel::signOutEnabled() const { return m_app && !m_app->auth()->state().busy(); }

QString MoreScreenModel::serverHost() const
{
    // This notifies only on appChanged, so it is read once per facade.
    return m_app ? m_app->container().read(apiClientProvider)->baseUrl().host() : QString();
}

QString MoreScreenModel::version() const { return shownVersion(Env::version()); }

void MoreScreenModel::refreshTwoFactor()
{
    // Invalidating the provider makes the status be read again; the watch's callback reports the
    // result through changed.
    if (m_app)
        m_app->container().invalidate(twoFactorProvider);
}

void MoreScreenModel::openPrivacyPolicy() const
{
    UrlOpener *urls = m_app ? m_app->container().platform().urls : nullptr;
    if (!urls)
        return;
    // Only the path is replaced; scheme and host come from the configured site origin.
    QUrl page = Env::siteOrigin();
    page.setPath(QStringLiteral("/mexfilik.html"));
    urls->openUrl(page);
}

} // namespace vexlo
