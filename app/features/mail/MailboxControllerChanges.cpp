// Changes the user makes to the list: shown at once, sent to the server, mirrored into the
// cache once the server accepted them, and undone when it refuses.
#include "features/mail/MailboxController.h"

#include "core/api/VexloApi.h"
#include "core/cache/MailStore.h"
#include "core/state/StartedState.h"
#include "features/mail/MailLog.h"
#include "features/mail/MailRowFlags.h"

#include <QSet>

#include <algorithm>

namespace vexlo {

namespace {

// Newest first; a row without a date after one with a date; without dates the higher uid first.
bool byDateDesc(const MessageSummary &a, const MessageSummary &b)
{
    if (a.date() && b.date())
        return *a.date() > *b.date();
    // Reached only when at least one date is missing; if just one is, the optionals differ and the
    // dated row sorts first.
    if (a.date() != b.date())
        return a.date().has_value();
    // Only two undated rows get here; two rows with the same date compare equal above, and
    // stable_sort keeps their order.
    return a.uid() > b.uid();
}

// Cache write that nobody waits on: it waits for the store to open and does nothing if that
// resolves to null. The arguments are coroutine parameters, so they live in the frame across the
// wait.
QCoro::Task<> patchCached(QFuture<MailStore *> opening, QString account, QString folder, qint64 uid,
                          QJsonObject patch)
{
    MailStore *store = co_await opening;
    if (store)
        co_await store->patchMessage(account, folder, uid, patch);
}

// Same pattern as patchCached for deleting rows; the uid list is held in the coroutine frame while
// the store opens.
QCoro::Task<> removeCached(QFuture<MailStore *> opening, QString account, QString folder, QList<qint64> uids)
{
    MailStore *store = co_await opening;
    if (store)
        co_await store->removeMessages(account, folder, uids);
}

} // namespace

// Marks uids as changed here until the server answers, so that a poll answer or a page sent
// before the change cannot undo it.
class MailboxController::PendingChange {
public:
    using Table = QHash<qint64, int> MailboxController::*;

    // Each uid's count rises once per change in flight, so two overlapping changes to one uid keep
    // it marked until both have finished. The epoch bump lets a poll that started earlier see that
    // the rows changed and drop its flag answer.
    PendingChange(MailboxController *owner, QList<qint64> uids, Table table)
        : m_owner(owner), m_uids(std::move(uids)), m_table(table)
    {
        for (qint64 uid : std::as_const(m_uids))
            ++(owner->*m_table)[uid];
        ++owner->m_changeEpoch;
    }
    ~PendingChange()
    {
        // The owner can be destroyed while the coroutine that holds this mark is waiting; the
        // QPointer then reads null and the tables are not touched.
        if (!m_owner)
            return;
        QHash<qint64, int> &table = m_owner.data()->*m_table;
        for (qint64 uid : std::as_const(m_uids)) {
            auto it = table.find(uid);
            // Erased at zero rather than kept at a zero count, so contains() on the table means a
            // change is still in flight, which is what the poll and withoutLeaving test.
            if (it != table.end() && --it.value() <= 0)
                table.erase(it);
        }
    }
    PendingChange(const PendingChange &) = delete;
    PendingChange &operator=(const PendingChange &) = delete;

private:
    QPointer<MailboxController> m_owner;
    QList<qint64> m_uids;
    Table m_table;
};

// Drops rows whose uid is in m_leaving; with nothing leaving, the input is returned as it is
// without building a new list.
QList<MessageSummary> MailboxController::withoutLeaving(const QList<MessageSummary> &rows) const
{
    if (m_leaving.isEmpty())
        return rows;
    QList<MessageSummary> staying;
    for (const MessageSummary &row : rows) {
        if (!m_leaving.contains(row.uid()))
            staying.append(row);
    }
    return staying;
}

// Linear scan of the shown rows; nullopt when the uid is not listed, which the callers here treat
// as nothing to change.
std::optional<MessageSummary> MailboxController::find(qint64 uid) const
{
    for (const MessageSummary &row : state().items) {
        if (row.uid() == uid)
            return row;
    }
    return std::nullopt;
}

// Sets a new state only when some row's flag really differs, so setting the same value twice emits
// no change.
void MailboxController::patchUnread(qint64 uid, bool unread)
{
    MailboxState next = state();
    bool changed = false;
    for (MessageSummary &row : next.items) {
        if (row.uid() == uid && row.isUnread() != unread) {
            row = row.copyWith(unread);
            changed = true;
        }
    }
    if (changed)
        setState(next);
}

void MailboxController::setError(const ApiError &error)
{
    MailboxState next = state();
    next.error = error;
    setState(next);
}

// The cache key comes from the row's own folder, so the row must still be listed; if it is gone or
// no account is set, nothing is written.
void MailboxController::mirror(qint64 uid, QJsonObject patch)
{
    const std::optional<QString> account = m_services.account();
    const std::optional<MessageSummary> row = find(uid);
    if (!account || !row)
        return;
    patchCached(m_services.store(), *account, FolderKinds::listKey(row->folderId()), uid, std::move(patch));
}

void MailboxController::mirrorRemove(const QList<MessageSummary> &rows)
{
    const std::optional<QString> account = m_services.account();
    if (!account || rows.isEmpty())
        return;
    QList<qint64> uids;
    for (const MessageSummary &row : rows)
        uids.append(row.uid());
    // All uids are removed under the cache key of the first row's folder.
    removeCached(m_services.store(), *account, FolderKinds::listKey(rows.first().folderId()), uids);
}

// Splits the shown rows into removed and kept and lowers the paging total by the number of uids
// given, clamped at zero. For example, a total of 10 with 3 uids gives 7 and lowered 3, and a
// total of 2 with 3 uids gives 0 and lowered 2. Removed uids also leave the selection. The removed
// rows come back in list order for a later restoreRows.
QList<MessageSummary> MailboxController::removeRows(const QList<qint64> &uids, qint64 *lowered)
{
    const QSet<qint64> dropped(uids.cbegin(), uids.cend());
    MailboxState next = state();
    QList<MessageSummary> removed;
    QList<MessageSummary> kept;
    kept.reserve(next.items.size());
    for (const MessageSummary &row : std::as_const(next.items))
        (dropped.contains(row.uid()) ? removed : kept).append(row);
    next.items = kept;
    *lowered = 0;
    if (next.meta) {
        const qint64 total = std::max<qint64>(0, next.meta->total() - dropped.size());
        *lowered = next.meta->total() - total;
        next.meta = next.meta->withTotal(total);
    }
    next.selected.removeIf([&dropped](qint64 uid) { return dropped.contains(uid); });
    setState(next);
    return removed;
}

void MailboxController::restoreRows(const QList<MessageSummary> &rows, qint64 lowered, quint64 appliedSerial)
{
    MailboxState next = state();
    QSet<qint64> listed;
    for (const MessageSummary &row : std::as_const(next.items))
        listed.insert(row.uid());
    QList<MessageSummary> restored;
    for (const MessageSummary &row : rows) {
        // A page that arrived meanwhile may list them again already.
        if (!listed.contains(row.uid()))
            restored.append(row);
    }
    restored.append(next.items);
    // Rows already listed again are skipped; the rest are merged with the current rows and
    // stable-sorted newest first, so they land where their dates put them rather than at the top.
    std::stable_sort(restored.begin(), restored.end(), byDateDesc);
    next.items = restored;
    // The total the removal lowered, unless a newer page brought the server's own.
    if (next.meta && appliedSerial == m_appliedSerial)
        next.meta = next.meta->withTotal(next.meta->total() + lowered);
    setState(next);
}

// Returns at once for an unlisted uid or a flag already at that value; otherwise the row changes
// before the request is sent.
QCoro::Task<> MailboxController::setUnread(qint64 uid, bool unread)
{
    const std::optional<MessageSummary> row = find(uid);
    if (!row || row->isUnread() == unread)
        co_return;
    const Guard g = guard();
    const MailServices services = m_services;
    const PendingChange pending(this, {uid}, &MailboxController::m_pending);
    patchUnread(uid, unread);
    // Undone everywhere the change went unless the server accepts it: the row, and the cached
    // row in case a write reached it meanwhile.
    StartedState change(g, [this, uid, unread] {
        patchUnread(uid, !unread);
        mirror(uid, QJsonObject{{MailRowFlags::unreadKey, !unread}});
    });

    std::optional<ApiError> refused;
    try {
        VexloApi *api = services.api();
        // A missing API is thrown as an ApiError so that it takes the same refusal path as a
        // server error.
        if (!api)
            throw ApiError::unexpected(services.strings());
        co_await api->setFlags(uid, row->folderId(), unread);
    } catch (const ApiError &error) {
        refused = error;
    }
    // With the guard gone, nothing further is shown or written; the pending mark still clears when
    // the frame ends, through its QPointer check.
    if (!g)
        co_return;
    if (refused) {
        change.end();
        setError(*refused);
        co_return;
    }
    // The cache gets the new value only after the server accepted it, and the folder list is then
    // told that its counts changed.
    change.keep();
    mirror(uid, QJsonObject{{MailRowFlags::unreadKey, unread}});
    services.foldersChanged();
}

// Changes the row and its cached copy without a server request; the epoch bump makes a poll answer
// already on its way discard its flags instead of restoring the old unread value.
void MailboxController::markReadLocally(qint64 uid)
{
    const std::optional<MessageSummary> row = find(uid);
    if (!row)
        return;
    ++m_changeEpoch;
    patchUnread(uid, false);
    mirror(uid, QJsonObject{{MailRowFlags::unreadKey, false}});
}

QCoro::Task<bool> MailboxController::moveOut(QList<qint64> uids, std::optional<QString> target,
                                             QList<MessageSummary> *moved, std::optional<QJsonObject> *answer)
{
    // The source folder is taken from the first uid still listed, and all uids are sent as coming
    // from that folder; with none listed, false is returned and no request is made.
    QString source;
    for (qint64 uid : std::as_const(uids)) {
        if (const std::optional<MessageSummary> row = find(uid)) {
            source = row->folderId();
            break;
        }
    }
    if (uids.isEmpty() || source.isNull())
        co_return false;

    const Guard g = guard();
    const MailServices services = m_services;
    // Captured before the removal, so restoreRows can tell whether a page applied meanwhile
    // already carries the server's total.
    const quint64 applied = m_appliedSerial;
    // A page asked for before the server moved them would bring them back meanwhile.
    const PendingChange pending(this, uids, &MailboxController::m_leaving);
    qint64 lowered = 0;
    const QList<MessageSummary> removed = removeRows(uids, &lowered);
    // Everything the removal touched comes back unless the server accepts: the rows (newest
    // first) and the total. The cache still holds them: it is only written once accepted.
    StartedState removal(g, [this, removed, lowered, applied] { restoreRows(removed, lowered, applied); });
    std::optional<QJsonObject> reply;

    std::optional<ApiError> refused;
    try {
        VexloApi *api = services.api();
        if (!api)
            throw ApiError::unexpected(services.strings());
        // Without a target, the rows go through the bulk archive action instead of a move.
        if (target)
            reply = co_await api->move(source, uids, *target);
        else
            reply = co_await api->bulk(source, uids, QStringLiteral("archive"));
    } catch (const ApiError &error) {
        refused = error;
    }
    if (!g)
        co_return false;
    if (refused) {
        removal.end();
        setError(*refused);
        co_return false;
    }
    removal.keep();
    mirrorRemove(removed);
    services.foldersChanged();
    *moved = removed;
    if (answer)
        *answer = reply;
    co_return true;
}

QCoro::Task<std::optional<QList<MessageSummary>>> MailboxController::moveMany(QList<qint64> uids, QString target)
{
    QList<MessageSummary> moved;
    const bool done = co_await moveOut(std::move(uids), std::optional<QString>(std::move(target)), &moved);
    if (!done)
        co_return std::nullopt;
    co_return moved;
}

QCoro::Task<std::optional<QList<MessageSummary>>> MailboxController::moveToKind(QList<qint64> uids, FolderKind kind)
{
    // Resolves the folder for the kind from the current folder list, then moves as moveMany does.
    const QString target = FolderKinds::target(m_services.folders(), kind);
    co_return co_await moveMany(std::move(uids), target);
}

QCoro::Task<> MailboxController::bulk(QList<qint64> uids)
{
    QList<MessageSummary> moved;
    // The result is dropped; a refusal is already shown through setError inside moveOut.
    co_await moveOut(std::move(uids), std::nullopt, &moved);
}

} // namespace vexlo
