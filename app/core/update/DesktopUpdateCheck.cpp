/*
 * Runs the periodic check for a newer desktop build. The provider builds it with the mail origin
 * and the environment switch, then starts the first check. Each check increments a run counter,
 * aborts the reply still in flight, re-arms the single-shot timer and starts a fetch coroutine.
 * The coroutine publishes only if its run is still the current one and the offer differs from the
 * state. Disposal also increments the counter, so a late reply is dropped.
 */
#include "core/update/DesktopUpdateCheck.h"

#include "core/config/Env.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace vexlo {

Q_LOGGING_CATEGORY(lcUpdateCheck, "vexlo.update")

const Provider<DesktopUpdateCheck> desktopUpdateProvider{[](ProviderContainer &container) {
    DesktopUpdateCheck::Options options;
    options.origin = Env::mailOrigin();
    options.enabled = DesktopUpdateCheck::automaticChecksAllowed();
    auto *check = new DesktopUpdateCheck(container.platform().appInfo, options);
    // When checks are disabled, check() returns before it arms the timer, so no request is ever
    // made and no check repeats.
    check->check();
    return check;
}};

DesktopUpdateCheck::DesktopUpdateCheck(const AppInfo *appInfo, Options options, QObject *parent)
    : StateNotifier(std::nullopt, parent),
      m_appInfo(appInfo),
      m_options(std::move(options)),
      m_timer(new QTimer(this))
{
    // The timer is single-shot and re-armed at the start of each check, so the interval runs from
    // the start of one check to the start of the next.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DesktopUpdateCheck::check);
}

bool DesktopUpdateCheck::automaticChecksAllowed()
{
    // Only the exact text "1" disables checks; "true", "0" or an unset variable leave them on.
    return qgetenv(disableVariable) != "1";
}

QUrl DesktopUpdateCheck::manifestUrl() const
{
    // The origin's scheme, host and port are kept, and its path, query and fragment are replaced.
    // For example, an origin ending in "/mail?x=1" gives ".../desktop/version.json".
    QUrl url = m_options.origin;
    url.setPath(QString::fromLatin1(manifestPath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QVariant DesktopUpdateCheck::updateValue() const
{
    return state() ? QVariant::fromValue(*state()) : QVariant();
}

void DesktopUpdateCheck::check()
{
    if (isDisposed() || !m_options.enabled)
        return;
    // The earlier run's coroutine resumes after the abort below and finds that its run number is
    // no longer current.
    const quint64 run = ++m_run;
    // The earlier run sees that it is no longer current and publishes nothing.
    if (m_inFlight)
        m_inFlight->abort();
    m_timer->start(m_options.interval);
    fetch(run);
}

void DesktopUpdateCheck::onDispose()
{
    ++m_run;
    if (m_inFlight)
        m_inFlight->abort();
    m_inFlight = nullptr;
}

QCoro::Task<> DesktopUpdateCheck::fetch(quint64 run)
{
    // The object may be deleted while the coroutine waits, so after the await it is reached only
    // through this QPointer.
    const QPointer<DesktopUpdateCheck> self(this);
    try {
        const qint64 installed =
            DesktopUpdate::installedBuild(m_appInfo ? m_appInfo->buildNumber() : QString());

        // A client of its own: no token, none of the API client's settings.
        std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> network(
            new QNetworkAccessManager, [](QNetworkAccessManager *n) { n->deleteLater(); });
        QNetworkRequest request(manifestUrl());
        request.setRawHeader("Accept", "application/json");
        // The transfer timeout is given in milliseconds, 8000 by default.
        request.setTransferTimeout(int(m_options.timeout.count()));
        QNetworkReply *reply = network->get(request);
        m_inFlight = reply;

        co_await reply;

        // A superseded or disposed run returns here without touching m_inFlight, which then
        // belongs to the newer run.
        if (!self || !self->isCurrent(run))
            co_return;
        self->m_inFlight = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Any 2xx status passes, so 304 or 404 count as failures. The status is 0 when no HTTP
        // response arrived.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            qCDebug(lcUpdateCheck) << "update check failed:" << reply->error() << status;
            co_return;
        }
        const QByteArray body = reply->readAll();
        if (body.isEmpty())
            co_return;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            qCDebug(lcUpdateCheck) << "update manifest is not JSON";
            co_return;
        }
        // A document that is not an object is passed as an undefined value, which fromManifest
        // reports by throwing; the catch below then keeps the last result.
        std::optional<DesktopUpdate> offered =
            DesktopUpdate::fromManifest(document.isObject() ? QJsonValue(document.object())
                                                            : QJsonValue(),
                                        installed);
        // The comparison avoids a stateChanged when the same offer, or the same absence of one,
        // comes again.
        if (offered != self->state())
            self->setState(std::move(offered));
    } catch (const std::exception &error) {
        qCDebug(lcUpdateCheck) << "update check failed:" << error.what();
    } catch (...) {
        qCDebug(lcUpdateCheck) << "update check failed";
    }
}

} // namespace vexlo
