/*
 * Turns the two-step status and the session list into what the security page binds to, and closes
 * sessions. setApp builds one ShownValue per provider on the app's container, and each ShownValue
 * emits its own signal. The getters map each AsyncValue into state strings, texts and row maps.
 * revoke and revokeOthers start close(), which calls the API and shows a refusal in the snack bar.
 * On success, close() invalidates sessionsProvider, guarded against the model dying and against
 * the session changing meanwhile.
 */
#include "features/settings/SecurityScreenModel.h"

#include "core/auth/ApiProviders.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/widgets/SnackHost.h"
#include "features/settings/SessionRow.h"

namespace vexlo {

namespace {

// Loading is checked first, and a state that is neither loading nor holding a value counts as
// "error", with or without an error object.
template <class T>
QString stateOf(const AsyncValue<T> &value)
{
    if (value.loading)
        return QStringLiteral("loading");
    return value.hasValue() ? QStringLiteral("value") : QStringLiteral("error");
}

} // namespace

SecurityScreenModel::SecurityScreenModel(QObject *parent) : QObject(parent) {}

SecurityScreenModel::~SecurityScreenModel() = default;

void SecurityScreenModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    m_status.reset();
    m_sessions.reset();
    if (m_app) {
        ProviderContainer &container = m_app->container();
        m_status = std::make_unique<ShownValue<TwoFactorNotifier, TwoFactorStatus>>(
            container, twoFactorProvider, this, [this] { emit cardChanged(); });
        m_sessions = std::make_unique<ShownValue<SessionsNotifier, QList<QJsonObject>>>(
            container, sessionsProvider, this, [this] { emit sessionsChanged(); });
        connect(m_app, &AppFacade::lChanged, this, &SecurityScreenModel::cardChanged);
        connect(m_app, &AppFacade::lChanged, this, &SecurityScreenModel::sessionsChanged);
    }
    emit appChanged();
    emit cardChanged();
    emit sessionsChanged();
}

L SecurityScreenModel::strings() const { return m_app ? m_app->l() : L(); }

QString SecurityScreenModel::cardState() const
{
    // Before an app is set there is no ShownValue, and that reads as loading rather than error.
    return m_status ? stateOf(m_status->value()) : QStringLiteral("loading");
}

QString SecurityScreenModel::cardIcon() const
{
    const bool on = m_status && m_status->value().hasValue() && m_status->value().value->enabled();
    return on ? QStringLiteral("verified_user") : QStringLiteral("shield");
}

QString SecurityScreenModel::cardTone() const
{
    const QString state = cardState();
    if (state == QLatin1String("error"))
        return QStringLiteral("danger");
    // The tone is derived from cardIcon, so the colour and the icon always agree: "verified_user"
    // gives "success", a loaded status that is off gives "tertiary".
    return cardIcon() == QLatin1String("verified_user") ? QStringLiteral("success") : QStringLiteral("tertiary");
}

QString SecurityScreenModel::cardSubtitle() const
{
    const L l = strings();
    if (!m_status || m_status->value().loading)
        return l.secChecking();
    const AsyncValue<TwoFactorStatus> &status = m_status->value();
    // A failure that carries an error object shows its message; one without it shows the generic
    // text.
    if (!status.hasValue())
        return status.error ? status.error->message() : l.secStatusFailed();
    if (status.value->enabled())
        return l.secActiveWithCodes(status.value->recoveryCodesRemaining());
    return status.value->pending() ? l.secUnfinished() : l.secOff();
}

QString SecurityScreenModel::sessionsState() const
{
    return m_sessions ? stateOf(m_sessions->value()) : QStringLiteral("loading");
}

QString SecurityScreenModel::sessionsError() const
{
    if (!m_sessions || !m_sessions->value().error)
        return QString();
    return m_sessions->value().error->message();
}

QVariantList SecurityScreenModel::sessions() const
{
    QVariantList rows;
    if (!m_sessions || !m_sessions->value().hasValue() || !m_app)
        return rows;
    const Clock *clock = m_app->container().platform().clock;
    // The platform's clock is preferred, with the system time when there is none; now is taken
    // once, so every row's age is measured from the same instant.
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
    const L l = strings();
    for (const QJsonObject &session : *m_sessions->value().value)
        rows.append(SessionRow::of(session, l, now).toMap());
    return rows;
}

bool SecurityScreenModel::othersShown() const
{
    // The action shows only for more than one row; zero or one row, or a list not yet read, hides
    // it.
    return m_sessions && m_sessions->value().hasValue() && m_sessions->value().value->size() > 1;
}

// The task starts at once and is not awaited; close() guards its own continuation.
void SecurityScreenModel::revoke(const QString &id) { revoked(id); }

void SecurityScreenModel::revokeOthers() { othersRevoked(); }

QCoro::Task<> SecurityScreenModel::revoked(QString id)
{
    return close([id](VexloApi *api) { return api->revokeSession(id); });
}

QCoro::Task<> SecurityScreenModel::othersRevoked()
{
    return close([](VexloApi *api) { return api->revokeOtherSessions(); });
}

QCoro::Task<> SecurityScreenModel::close(std::function<QCoro::Task<void>(VexloApi *)> call)
{
    if (!m_app)
        co_return;
    // live tells whether this model still exists after the await, the container is a QPointer for
    // the same reason, and generation marks the session the request belongs to.
    const AnswerGuard live(this);
    QPointer<ProviderContainer> container(&m_app->container());
    const quint64 generation = container->sessionGeneration();
    VexloApi *api = container->read(apiProvider);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = call(api);
        co_await std::move(request);
    } catch (const ApiError &error) {
        // Only an ApiError becomes a notice, through its message.
        failure = error.message();
    }
    if (failure) {
        // The notice needs both the model and its app, so a page that closed meanwhile shows
        // nothing.
        if (live && live->m_app)
            live->m_app->snacks()->notice(*failure);
        co_return;
    }
    // The list is read again also when the page has closed meanwhile, but never in another
    // session's name.
    if (container && container->sessionGeneration() == generation)
        container->invalidate(sessionsProvider);
}

void SecurityScreenModel::refreshStatus()
{
    if (m_app)
        m_app->container().invalidate(twoFactorProvider);
}

} // namespace vexlo
