/*
 * Owns the session's list of scheduled messages. refresh() fetches it, drops an answer superseded
 * by a newer call or from another session, then publishes either the list, arming the single-shot
 * timer from it, or the failure beside the last list. The timer's timeout starts another refresh,
 * so each fetch arms the next. cancel, reschedule and sendNow share finishChange(), which calls
 * the API, reports stale mail folders and ends with a refresh.
 */
#include "features/scheduled/ScheduledController.h"

#include "core/api/VexloApi.h"
#include "core/api/models/QmlValue.h"
#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/notify/MailChanges.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"
#include "features/scheduled/SendTimes.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace vexlo {

Q_LOGGING_CATEGORY(lcScheduled, "vexlo.scheduled")

namespace {

// dueMargin is added to the earliest send time and shortestTick and longestTick clamp the result;
// staleAfter bounds refreshIfStale().
constexpr std::chrono::seconds staleAfter{60};
constexpr std::chrono::seconds dueMargin{75};
constexpr std::chrono::seconds shortestTick{30};
constexpr std::chrono::seconds longestTick{600};

// The failure as the list shows it: a server's refusal as it is, anything else (a malformed
// answer) as "Failed".
ApiError listError(std::exception_ptr failure, const L &strings)
{
    try {
        // Rethrowing lets the catch clauses test the held type; only an ApiError not marked
        // converted is kept, every other failure becomes the generic "Failed" error.
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        if (!error.isConverted())
            return error;
    } catch (const std::exception &error) {
        qCWarning(lcScheduled) << "scheduled list:" << error.what();
    } catch (...) {
    }
    return ApiError(ApiErrorKind::unknown, strings.errorStateFailed());
}

} // namespace

ScheduledController::ScheduledController(Services services, QObject *parent)
    : StateNotifier(ScheduledList{}, parent), m_services(std::move(services)), m_tick(new QTimer(this))
{
    // Single-shot: it fires once per arming, and armTick() sets a fresh delay from each list.
    m_tick->setSingleShot(true);
    connect(m_tick, &QTimer::timeout, this, &ScheduledController::startRefresh);
    startRefresh();
}

QVariantList ScheduledController::messages() const
{
    return qmlvalue::list(state().value.value_or(QList<ScheduledMessage>()));
}

QString ScheduledController::errorMessage() const
{
    return state().error ? state().error->message() : QString();
}

VexloApi &ScheduledController::api() const
{
    VexloApi *api = m_services.api();
    // The throw happens inside the try blocks of refresh() and finishChange(), so a missing API is
    // handled like a failed request.
    if (!api)
        throw ApiError::unexpected(m_services.strings());
    return *api;
}

void ScheduledController::startRefresh()
{
    [](QPointer<ScheduledController> self) -> QCoro::Task<> {
        // refresh() catches every failure itself.
        co_await self->refresh();
    }(this);
}

QCoro::Task<> ScheduledController::refresh()
{
    ++m_request;
    // Only the answer to the latest refresh, in the session it was asked in.
    const AnswerGuard live(this, [this] { return m_services.generation(); }, &m_request);
    std::exception_ptr failure;
    QList<ScheduledMessage> list;
    try {
        QCoro::Task<QList<ScheduledMessage>> fetching = api().scheduled();
        list = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    // live is false once a newer refresh began or the session changed; then neither state nor
    // timer is touched.
    if (!live)
        co_return;
    if (failure) {
        // Armed again from the last list known, so one failure does not end the refreshing.
        if (live->state().value)
            live->armTick(*live->state().value);
        // The old value travels with the error, so the list model shows a banner over it instead
        // of the error screen.
        live->setState(ScheduledList::failed(listError(failure, live->m_services.strings()),
                                             live->state().value));
        co_return;
    }
    // Only a successful fetch moves m_lastFetch, so staleness is measured from the last good list.
    live->m_lastFetch = live->m_services.clock.now();
    live->armTick(list);
    live->setState(ScheduledList::of(list));
}

QCoro::Task<> ScheduledController::refreshIfStale()
{
    if (state().loading)
        co_return;
    // Example: a fetch 59 seconds ago is skipped, one 60 seconds ago is redone.
    if (m_lastFetch && m_lastFetch->secsTo(m_services.clock.now()) < staleAfter.count())
        co_return;
    co_await refresh();
}

std::optional<std::chrono::seconds> ScheduledController::tickDelay(const QList<ScheduledMessage> &list,
                                                                   const QDateTime &now)
{
    std::optional<QDateTime> earliest;
    for (const ScheduledMessage &message : list) {
        // Only pending or sending messages with a send time count.
        if (!(message.isPending() || message.isSending()) || !message.sendAt())
            continue;
        if (!earliest || *message.sendAt() < *earliest)
            earliest = message.sendAt();
    }
    if (!earliest)
        return std::nullopt;
    // Example: the earliest due in 100 s gives 175 s; one due 200 s ago gives -125 s, raised to 30
    // s; one due in an hour gives 3675 s, cut to 600 s.
    const std::chrono::seconds delay = std::chrono::seconds(now.secsTo(*earliest)) + dueMargin;
    return std::clamp(delay, shortestTick, longestTick);
}

std::optional<std::chrono::milliseconds> ScheduledController::armedDelay() const
{
    if (!m_tick->isActive())
        return std::nullopt;
    return m_tick->intervalAsDuration();
}

void ScheduledController::armTick(const QList<ScheduledMessage> &list)
{
    // Stopping first leaves no timer from an older list when nothing is due now.
    m_tick->stop();
    if (const auto delay = tickDelay(list, m_services.clock.now()))
        m_tick->start(*delay);
}

QCoro::Task<ScheduledMessage> ScheduledController::cancel(qint64 id)
{
    return finishChange([id](VexloApi &api) { return api.cancelScheduled(id); }, false);
}

QCoro::Task<ScheduledMessage> ScheduledController::reschedule(qint64 id, QDateTime sendAt)
{
    const QString at = SendTimes::isoWithOffset(sendAt);
    return finishChange([id, at](VexloApi &api) { return api.reschedule(id, at); }, false);
}

QCoro::Task<ScheduledMessage> ScheduledController::sendNow(qint64 id)
{
    return finishChange([id](VexloApi &api) { return api.sendScheduledNow(id); }, true);
}

QCoro::Task<ScheduledMessage> ScheduledController::finishChange(
    std::function<QCoro::Task<ScheduledMessage>(VexloApi &)> change, bool reloadSent)
{
    // In the session the change was made in.
    const AnswerGuard live(this, [this] { return m_services.generation(); });
    // Read before the await, so the final error still has texts when the controller is gone by
    // then.
    const L strings = m_services.strings();
    std::exception_ptr failure;
    ScheduledMessage answer;
    try {
        QCoro::Task<ScheduledMessage> step = change(api());
        answer = co_await std::move(step);
    } catch (...) {
        failure = std::current_exception();
    }
    // The lists are reloaded whether the change went through or not, but not for another
    // account than the one the change was made in.
    if (live) {
        // The sent folder is marked stale only after a successful send; syncAfterChange() marks
        // the drafts and folder list either way.
        if (!failure && reloadSent && live->m_services.mailChanged)
            live->m_services.mailChanged({QStringLiteral("sent")}, false);
        co_await live->syncAfterChange();
    }
    if (failure)
        throw ApiError::of(failure, strings);
    co_return answer;
}

QCoro::Task<> ScheduledController::syncAfterChange()
{
    if (m_services.mailChanged)
        m_services.mailChanged({QStringLiteral("drafts")}, true);
    co_await refresh();
}

bool isScheduledFolder(const QString &id) { return id == QLatin1String("@scheduled"); }

const Provider<ScheduledController> scheduledProvider{
    [](ProviderContainer &container) {
        // The strings, generation and mailChanged services fall back to an empty L, 0 or nothing
        // once the container is gone.
        QPointer<ProviderContainer> owner(&container);
        return new ScheduledController(ScheduledController::Services{
            [owner]() { return owner->read(apiProvider); },
            *container.platform().clock,
            [owner] { return owner ? owner->read(lProvider)->state() : L(); },
            [owner] { return owner ? owner->sessionGeneration() : 0; },
            [owner](const QStringList &folders, bool folderList) {
                if (owner)
                    owner->read(mailChangesProvider)->changed(folders, folderList);
            },
        });
    },
    ProviderScope::session};

} // namespace vexlo
