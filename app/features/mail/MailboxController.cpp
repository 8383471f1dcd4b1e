/*
 * Runs the message list of one folder. The constructor starts the poll timer and defers start(),
 * which reads the cache and requests the first page together. firstPage and loadMore both go
 * through fetchPage, which turns errors into a stored failure and fills missing flags through
 * withKnownFlags. The serial counters m_pageSerial, m_appliedSerial and m_moreSerial decide which
 * late answer may still change the state, and failed() turns a failure into state.error. The
 * Q_INVOKABLE wrappers start the coroutines detached, logging under lcMail.
 */
#include "features/mail/MailboxController.h"

#include "core/api/VexloApi.h"
#include "core/cache/MailStore.h"
#include "core/state/Detached.h"
#include "features/mail/MailLog.h"
#include "features/mail/MailRowFlags.h"
#include "features/mail/ParseAll.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace vexlo {

namespace {

// What a row of a page says of the two flags a list shows, as far as it says anything.
bool reportsBothFlags(const QJsonObject &row)
{
    // Checks presence, not value: an optional<bool> holding false still converts to true, so a row
    // that sends "is_unread": false counts as reporting that flag.
    return MailRowFlags::flag(row, MailRowFlags::unreadKey) && MailRowFlags::flag(row, MailRowFlags::starredKey);
}

} // namespace

MailboxController::MailboxController(QString folderId, MailServices services, QObject *parent)
    : StateNotifier(MailboxState{}, parent), m_folderId(FolderKinds::listKey(folderId)),
      m_services(std::move(services)), m_pollTimer(new QTimer(this))
{
    m_pollTimer->setInterval(pollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { poll(); });
    m_pollTimer->start();
    // A zero-delay single shot runs start() after control returns to the event loop, not inside
    // the constructor.
    QTimer::singleShot(0, this, [this] { start(); });
}

MailboxController::~MailboxController() = default;

MailboxController::Guard MailboxController::guard()
{
    return Guard(this, [this] { return m_services.generation(); });
}

QCoro::Task<MailboxController::FetchedPage> MailboxController::fetchPage(int page, int perPage, MailFilter filter)
{
    const Guard g = guard();
    const MailServices services = m_services;
    const QString folder = m_folderId;
    FetchedPage fetched;
    try {
        VexloApi *api = services.api();
        // A missing API becomes a stored failure through the catch below, like any other error.
        if (!api)
            throw ApiError::unexpected(services.strings());
        fetched.raw = co_await api->messagesRaw(folder, page, perPage, mailFilterQuery(filter));
        // The caller drops the answer of a list that is gone.
        if (!g.alive())
            co_return fetched;
        fetched.raw.items = co_await withKnownFlags(fetched.raw.items, cacheKeyOf(fetched.raw.meta));
        fetched.rows = parseAll<MessageSummary>(fetched.raw.items);
    } catch (...) {
        fetched.failure = std::current_exception();
    }
    co_return fetched;
}

QCoro::Task<QList<QJsonObject>> MailboxController::withKnownFlags(QList<QJsonObject> raw, QString key)
{
    // Quick path: when every row reports both flags, no flags are filled in and the cache is never
    // opened.
    if (std::all_of(raw.cbegin(), raw.cend(), reportsBothFlags))
        co_return raw;
    // What is known, by uid: the list first, then the cache for rows the list does not hold.
    QHash<qint64, QJsonObject> known;
    // The current list is read first, and cached rows only fill uids the list does not hold, so
    // the list's values win over the cache.
    for (const MessageSummary &row : state().items)
        known.insert(row.uid(), QJsonObject{{MailRowFlags::unreadKey, row.isUnread()},
                                            {MailRowFlags::starredKey, row.isStarred()}});
    // The cache is opened only if some row has a uid, lacks a flag and is not listed. Example:
    // page uids 10 and 11, with 10 listed and 11 missing "is_starred", asks the cache.
    const bool askCache = std::any_of(raw.cbegin(), raw.cend(), [&known](const QJsonObject &row) {
        const std::optional<qint64> uid = MailRowFlags::uid(row);
        return uid && !reportsBothFlags(row) && !known.contains(*uid);
    });
    const std::optional<QString> account = m_services.account();
    if (askCache && account) {
        QFuture<MailStore *> opening = m_services.store();
        MailStore *store = co_await opening;
        QList<QJsonObject> cached;
        // When the store cannot be opened, cached stays empty and unlisted rows keep their gaps.
        if (store)
            cached = co_await store->messages(*account, key, MailStore::pruneKeepRows);
        for (const QJsonObject &row : cached) {
            const std::optional<qint64> uid = MailRowFlags::uid(row);
            // reported() carries only the flags the cached row has, so a known entry can lack one
            // of the two.
            if (uid && !known.contains(*uid))
                known.insert(*uid, MailRowFlags::reported(row));
        }
    }
    for (QJsonObject &row : raw) {
        const std::optional<qint64> uid = MailRowFlags::uid(row);
        const auto knownFlags = uid ? known.constFind(*uid) : known.constEnd();
        if (knownFlags == known.constEnd())
            continue;
        for (const QString &flag : {MailRowFlags::unreadKey, MailRowFlags::starredKey}) {
            // Only a flag the row leaves out is filled; one the server sent, even false, is kept.
            // Row 11 with "is_unread": true and cached starred true gains "is_starred": true.
            if (!MailRowFlags::flag(row, flag) && knownFlags->contains(flag))
                row.insert(flag, knownFlags->value(flag));
        }
    }
    co_return raw;
}

QCoro::Task<> MailboxController::start()
{
    const Guard g = guard();
    // Both tasks are created before either is awaited, so the cache read and the first-page
    // request overlap.
    QCoro::Task<QList<MessageSummary>> cached = readCache();
    QCoro::Task<> loading = load();
    const QList<MessageSummary> rows = co_await std::move(cached);
    if (g.alive() && !rows.isEmpty()) {
        const MailboxState &now = state();
        // Cached rows stand in until a server page replaces them: a first load that failed
        // before the cache answered (no network) leaves its error beside them.
        if (m_appliedSerial == 0 && now.items.isEmpty() && now.filter == MailFilter::all) {
            MailboxState next = now;
            next.items = rows;
            // Cached rows replace the loading state, so they show instead of a spinner.
            next.loading = false;
            next.fromCache = true;
            setState(next);
        }
    }
    co_await std::move(loading);
}

QCoro::Task<QList<MessageSummary>> MailboxController::readCache()
{
    const std::optional<QString> account = m_services.account();
    // Without an active mailbox there is no cache account, so nothing is read.
    if (!account)
        co_return QList<MessageSummary>();
    const QFuture<MailStore *> opening = m_services.store();
    const QString folder = m_folderId;
    MailStore *store = co_await opening;
    if (!store)
        co_return QList<MessageSummary>();
    const QList<QJsonObject> raw = co_await store->messages(*account, folder, cachedRowsShown);
    try {
        // Unreadable cached rows are logged and dropped, so start goes on with the server page
        // only.
        co_return parseAll<MessageSummary>(raw);
    } catch (const std::exception &error) {
        qCWarning(lcMail) << "cached rows unreadable:" << error.what();
        co_return QList<MessageSummary>();
    }
}

QCoro::Task<> MailboxController::load(std::optional<MailFilter> filter)
{
    const MailFilter wanted = filter.value_or(state().filter);
    MailboxState next = state();
    // A reload with the same filter keeps its rows visible without the loading mark; the mark
    // shows only for an empty list or a new filter.
    next.loading = next.items.isEmpty() || wanted != next.filter;
    if (wanted != next.filter) {
        // A page of the previous filter may no longer be appended.
        ++m_moreSerial;
        next.loadingMore = false;
    }
    next.filter = wanted;
    next.error.reset();
    next.selected.clear();
    setState(next);
    co_await firstPage(wanted, true);
}

QCoro::Task<> MailboxController::refresh()
{
    co_await firstPage(state().filter, false);
}

bool MailboxController::takesPage(quint64 serial, MailFilter filter) const
{
    // If requests 3 and 4 are running and 4 is applied first, m_appliedSerial becomes 4 and the
    // answer to 3 is refused. An answer for a filter switched away from is refused too.
    return filter == state().filter && serial > m_appliedSerial;
}

QCoro::Task<> MailboxController::firstPage(MailFilter filter, bool isLoad)
{
    const Guard g = guard();
    // The serial is taken before the await, so a later call always holds a higher one.
    const quint64 serial = ++m_pageSerial;
    const MailServices services = m_services;

    const FetchedPage fetched = co_await fetchPage(1, firstPageSize, filter);
    // An answer of an earlier session, or one overtaken by a newer page 1 or another filter.
    if (!g.alive() || !takesPage(serial, filter))
        co_return;
    if (fetched.failure) {
        failed(fetched.failure, isLoad, false);
        co_return;
    }

    m_appliedSerial = serial;
    ++m_changeEpoch;
    MailboxState next = state();
    // Rows still being moved out stay hidden even when the server still lists them.
    next.items = withoutLeaving(fetched.rows);
    next.meta = fetched.raw.meta;
    next.loading = false;
    next.fromCache = false;
    next.error.reset();
    setState(next);
    // Only refresh, not load, tells the folder list to reload its counts.
    if (!isLoad)
        services.foldersChanged();
    if (filter == MailFilter::all)
        co_await persistPage(fetched.raw.items, fetched.raw.meta, true);
}

QCoro::Task<> MailboxController::loadMore()
{
    const MailboxState now = state();
    // Only one further page at a time, none while page 1 loads, none past the last page.
    if (now.loadingMore || now.loading || !now.hasMore())
        co_return;
    const Guard g = guard();
    const quint64 serial = ++m_moreSerial;
    const MailFilter filter = now.filter;
    const qint64 after = now.meta->page();
    MailboxState loading = now;
    loading.loadingMore = true;
    setState(loading);

    // The per-page size comes from the last page's meta, so page numbers line up with the rows
    // already shown.
    const FetchedPage fetched =
        co_await fetchPage(int(after + 1), int(now.meta->perPage()), filter);
    if (!g.alive() || serial != m_moreSerial)
        co_return;
    if (fetched.failure) {
        failed(fetched.failure, false, true);
        co_return;
    }

    MailboxState next = state();
    next.loadingMore = false;
    // A page continues the list only while the list still ends at the page it followed.
    if (next.filter != filter || !next.meta || next.meta->page() != after) {
        setState(next);
        co_return;
    }
    QSet<qint64> listed;
    listed.reserve(next.items.size());
    for (const MessageSummary &row : std::as_const(next.items))
        listed.insert(row.uid());
    next.items.reserve(next.items.size() + fetched.rows.size());
    for (const MessageSummary &row : fetched.rows) {
        // New mail can shift rows between pages, so uids already listed, or being moved out, are
        // skipped.
        if (!listed.contains(row.uid()) && !m_leaving.contains(row.uid()))
            next.items.append(row);
    }
    // The new meta makes the next loadMore ask for the page after this one.
    next.meta = fetched.raw.meta;
    setState(next);
    if (filter == MailFilter::all)
        co_await persistPage(fetched.raw.items, fetched.raw.meta, false);
}

void MailboxController::failed(const std::exception_ptr &failure, bool isLoad, bool isMore)
{
    MailboxState next = state();
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        next.error = error;
    } catch (const std::exception &error) {
        qCWarning(lcMail) << "list page:" << error.what();
        next.error = ApiError::unexpected(m_services.strings());
    }
    // Only the mark of the request that failed is cleared; rows and the other mark stay.
    if (isLoad)
        next.loading = false;
    if (isMore)
        next.loadingMore = false;
    setState(next);
}

QCoro::Task<> MailboxController::setFilter(MailFilter filter)
{
    if (filter == state().filter)
        co_return;
    co_await load(filter);
}

void MailboxController::toggleSelect(qint64 uid)
{
    MailboxState next = state();
    // removeOne returns false when the uid was not selected, so the uid is added; a second call
    // removes it again.
    if (!next.selected.removeOne(uid))
        next.selected.append(uid);
    setState(next);
}

void MailboxController::clearSelection()
{
    // Skips setState when the selection is already empty.
    if (state().selected.isEmpty())
        return;
    MailboxState next = state();
    next.selected.clear();
    setState(next);
}

void MailboxController::reload() { detached(load(), lcMail, "load:"); }
void MailboxController::refreshNow() { detached(refresh(), lcMail, "refresh:"); }
void MailboxController::loadNextPage() { detached(loadMore(), lcMail, "next page:"); }

void MailboxController::pickFilter(int filter)
{
    // Integers outside the range from all to attachments are ignored.
    if (filter < int(MailFilter::all) || filter > int(MailFilter::attachments))
        return;
    detached(setFilter(MailFilter(filter)), lcMail, "filter:");
}

void MailboxController::markUnread(qint64 uid, bool unread) { detached(setUnread(uid, unread), lcMail, "flag change:"); }
void MailboxController::archive(const QList<qint64> &uids) { detached(bulk(uids), lcMail, "archive:"); }

void MailboxController::moveTo(const QList<qint64> &uids, const QString &target)
{
    // Awaits the move and discards its optional rows, so the move can run as a detached
    // QCoro::Task<>.
    auto run = [](QCoro::Task<std::optional<QList<MessageSummary>>> moving) -> QCoro::Task<> {
        co_await std::move(moving);
    };
    detached(run(moveMany(uids, target)), lcMail, "move:");
}

} // namespace vexlo
