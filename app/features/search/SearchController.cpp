/*
 * Runs message search for the session. Typing is debounced into run, which fetches page 1, and
 * loadMore appends later pages while skipping keys already listed. Each request carries a Tag with
 * the session generation, the request counter, the query and the scope. Each nextRequest bumps the
 * counter, and a Guard built from the controller, generation and counter is tested after every
 * await. This drops the answers of older requests, as the comment in loadMore states. Services
 * come from the provider container through lambdas holding a QPointer, so a destroyed container
 * yields generation 0 and default strings.
 */
#include "features/search/SearchController.h"

#include "AppFacade.h"
#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"

#include <QSet>

#include <stdexcept>

namespace vexlo {

// One controller per session scope, built with the services read from its container.
const Provider<SearchController> searchProvider{
    [](ProviderContainer &container) { return new SearchController(SearchController::servicesOf(container)); },
    ProviderScope::session};

// With empty Services, query throws the unexpected error until attach supplies real services.
SearchController::SearchController(QObject *parent) : SearchController(Services{}, parent) {}

SearchController::SearchController(Services services, QObject *parent)
    : StateNotifier(SearchState(), parent), m_services(std::move(services)), m_timer(this)
{
    // Single-shot: debounceTick restarts the timer itself when the deadline is not yet reached.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SearchController::debounceTick);
}

SearchController::Services SearchController::servicesOf(ProviderContainer &container)
{
    QPointer<ProviderContainer> owner(&container);
    return Services{
        container.read(apiProvider),
        container.platform().clock,
        [owner] { return owner ? owner->sessionGeneration() : quint64(0); },
        [owner] { return owner ? owner->read(lProvider)->state() : L(); },
    };
}

void SearchController::attach(AppFacade *app)
{
    if (!app)
        return;
    m_services = servicesOf(app->container());
    // The previous connection is dropped first, so attaching again does not clear twice per key
    // change.
    disconnect(m_session);
    m_session = connect(&app->container(), &ProviderContainer::sessionKeyChanged, this, &SearchController::clear);
}

// Length is counted after trimming, so "  ab  " counts as 2.
bool SearchController::longEnough(const QString &text) { return text.trimmed().size() >= minQueryLength; }

// --- Requests ----------------------------------------------------------------------------------

quint64 SearchController::generation() const { return m_services.generation ? m_services.generation() : 0; }

SearchController::Tag SearchController::currentTag() const
{
    return Tag{generation(), m_requests, state().q(), state().scope()};
}

SearchController::Tag SearchController::nextRequest()
{
    // The counter goes up before the tag is read, so the tag holds the new count.
    ++m_requests;
    return currentTag();
}

SearchController::Guard SearchController::guard()
{
    return Guard(this, [this] { return generation(); }, &m_requests);
}

QCoro::Task<Paged<MessageSummary>> SearchController::query(Tag tag, int page) const
{
    QPointer<VexloApi> api = m_services.api;
    // Throwing inside the coroutine stores the error in the task. It rethrows at the caller's
    // co_await, where run and loadMore record it as the state's error.
    if (!api)
        throw unexpected();
    const QString text = tag.q.trimmed();
    // Every folder is searched; a narrowed scope adds its one flag.
    const bool attachments = tag.scope == SearchScope::attachments;
    const bool unread = tag.scope == SearchScope::unread;
    const bool starred = tag.scope == SearchScope::starred;
    QCoro::Task<Paged<MessageSummary>> fetching =
        api->search(text, QString(), attachments, unread, starred, QStringLiteral("all"), page);
    Paged<MessageSummary> result = co_await std::move(fetching);
    co_return result;
}

ApiError SearchController::unexpected() const
{
    return ApiError::unexpected(m_services.strings ? m_services.strings() : L());
}

// --- Operations --------------------------------------------------------------------------------

void SearchController::onQueryChanged(const QString &text)
{
    // Every keystroke invalidates requests in flight, even before the debounce fires.
    nextRequest();
    cancelDebounce();
    if (longEnough(text)) {
        setState(state().copyWith({.q = text}));
        // The deadline uses the injected clock. debounceTick compares it with now, so the timer
        // alone does not decide when run starts.
        m_deadline = now().addMSecs(debounceMs);
        m_timer.start(debounceMs);
        return;
    }
    // What was asked for a longer query is dropped, so nothing is loading any more.
    setState(state().copyWith({.items = QList<MessageSummary>(),
                               .loading = false,
                               .loadingMore = false,
                               .q = text,
                               .ran = false,
                               .clearError = true,
                               .clearMeta = true}));
}

QCoro::Task<> SearchController::run()
{
    if (!longEnough(state().q()))
        co_return;
    cancelDebounce();
    // The tag copies the query and scope now, so later edits do not change this request.
    const Tag tag = nextRequest();
    const Guard live = guard();
    setState(state().copyWith({.loading = true, .loadingMore = false, .clearError = true}));
    try {
        QCoro::Task<Paged<MessageSummary>> fetching = query(tag, 1);
        const Paged<MessageSummary> page = co_await std::move(fetching);
        // After a clear, a new query or a scope change, the answer is dropped here.
        if (!live)
            co_return;
        live->setState(live->state().copyWith({.items = page.items,
                                               .loading = false,
                                               .meta = page.meta,
                                               .ran = true,
                                               .clearMeta = !page.meta}));
    } catch (const ApiError &error) {
        if (live)
            live->setState(live->state().copyWith({.error = error, .loading = false, .ran = true}));
    } catch (...) {
        if (live)
            live->setState(live->state().copyWith({.error = live->unexpected(), .loading = false, .ran = true}));
    }
}

QCoro::Task<> SearchController::loadMore()
{
    const std::optional<PageMeta> &meta = state().meta();
    // Nothing to do while any load runs, without meta, or on the last page, for example page 3 of
    // 3.
    if (state().loading() || state().loadingMore() || !meta || meta->page() >= meta->lastPage())
        co_return;
    // The page belongs to the current request: a new run or query drops it.
    const Tag tag = currentTag();
    const Guard live = guard();
    const int next = int(meta->page()) + 1;
    setState(state().copyWith({.loadingMore = true}));
    try {
        QCoro::Task<Paged<MessageSummary>> fetching = query(tag, next);
        const Paged<MessageSummary> page = co_await std::move(fetching);
        if (!live)
            co_return;
        // Items are read again after the await. Keys already listed, including repeats within the
        // new page, are skipped, and order is kept.
        QList<MessageSummary> items = live->state().items();
        QSet<QString> listed;
        for (const MessageSummary &item : items)
            listed.insert(item.key());
        for (const MessageSummary &item : page.items) {
            if (!listed.contains(item.key())) {
                listed.insert(item.key());
                items.append(item);
            }
        }
        live->setState(live->state().copyWith(
            {.items = items, .loadingMore = false, .meta = page.meta, .clearMeta = !page.meta}));
    } catch (const ApiError &error) {
        // A failed page keeps the items and meta, so more can try the same page again.
        if (live)
            live->setState(live->state().copyWith({.error = error, .loadingMore = false}));
    } catch (...) {
        if (live)
            live->setState(live->state().copyWith({.error = live->unexpected(), .loadingMore = false}));
    }
}

QCoro::Task<> SearchController::setScope(SearchScope scope)
{
    if (scope == state().scope())
        co_return;
    nextRequest();
    // Bumping the counter drops an answer for the old scope, and the loading flags are cleared.
    // With a short query the old items stay.
    setState(state().copyWith({.loading = false, .loadingMore = false, .scope = scope}));
    if (longEnough(state().q()))
        co_await run();
}

QCoro::Task<> SearchController::start(QString text, SearchScope scope)
{
    cancelDebounce();
    nextRequest();
    // The state is set before run so run reads the new text. run bumps the counter once more.
    setState(state().copyWith({.q = text, .scope = scope}));
    co_await run();
}

void SearchController::clear()
{
    cancelDebounce();
    nextRequest();
    setState(SearchState());
}

// --- From QML ----------------------------------------------------------------------------------

void SearchController::submit() { run(); }

// The returned task is started and not awaited; its state updates are the only result.
void SearchController::more() { loadMore(); }

void SearchController::pickScope(SearchScope scope) { setScope(scope); }

void SearchController::begin(const QString &text, SearchScope scope) { start(text, scope); }

// --- Debounce ----------------------------------------------------------------------------------

QDateTime SearchController::now() const
{
    // The fallback is UTC. Only differences from the deadline are used.
    return m_services.clock ? m_services.clock->now() : QDateTime::currentDateTimeUtc();
}

void SearchController::cancelDebounce()
{
    m_timer.stop();
    m_deadline.reset();
}

void SearchController::debounceTick()
{
    // No run starts after a clear or once the controller is disposed.
    if (!m_deadline || isDisposed())
        return;
    // The timer may fire before the injected clock reaches the deadline. With 120 ms left it waits
    // min(120, debounceMs) again.
    const qint64 left = now().msecsTo(*m_deadline);
    if (left > 0) {
        m_timer.start(int(std::min<qint64>(left, debounceMs)));
        return;
    }
    // The deadline is cleared first, so a late tick cannot start a second run.
    cancelDebounce();
    run();
}

} // namespace vexlo
