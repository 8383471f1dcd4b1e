// The message list's mirror in the mail cache: storing pages, reconciling the cached rows with
// the server's list of uids, fetching bodies ahead, and the 30-second poll.
#include "features/mail/MailboxController.h"

#include "core/api/VexloApi.h"
#include "core/cache/MailStore.h"
#include "features/mail/MailLog.h"
#include "features/mail/MailRowFlags.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace vexlo {

class MailboxController::RunningMark {
public:
    RunningMark(MailboxController *owner, bool MailboxController::*flag) : m_owner(owner), m_flag(flag)
    {
        owner->*m_flag = true;
    }
    ~RunningMark()
    {
        if (m_owner)
            m_owner.data()->*m_flag = false;
    }
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;

private:
    QPointer<MailboxController> m_owner;
    bool MailboxController::*m_flag;
};

QString MailboxController::cacheKey() const { return cacheKeyOf(state().meta); }

QString MailboxController::cacheKeyOf(const std::optional<PageMeta> &meta) const
{
    return meta && meta->folderId() ? FolderKinds::listKey(*meta->folderId()) : m_folderId;
}

QCoro::Task<> MailboxController::persistPage(QList<QJsonObject> raw, std::optional<PageMeta> meta, bool first)
{
    const std::optional<QString> account = m_services.account();
    if (!account)
        co_return;
    const Guard g = guard();
    const MailServices services = m_services;
    const QString family = m_folderId;
    const QString key = cacheKeyOf(meta);

    QFuture<MailStore *> opening = services.store();
    MailStore *store = co_await opening;
    if (!store)
        co_return;
    co_await store->putMessages(*account, key, raw);
    if (key != family) {
        // The server keeps this folder under another id: the rows cached under ours are stale.
        const QSet<qint64> stale = co_await store->uids(*account, family);
        if (!stale.isEmpty())
            co_await store->removeMessages(*account, family, stale.values());
    }
    if (first && g.alive())
        co_await reconcile(g, services, store, *account, key);
    co_await store->prune(*account, key);
    if (g.alive())
        prefetchBodies(store, *account, key);
}

QCoro::Task<> MailboxController::reconcile(Guard g, MailServices services, MailStore *store, QString account,
                                           QString key)
{
    QList<QJsonObject> answer;
    try {
        VexloApi *api = services.api();
        if (!api)
            co_return;
        answer = co_await api->folderUids(key);
    } catch (const std::exception &error) {
        qCDebug(lcMail) << "reconcile: no uid list:" << error.what();
        co_return;
    }
    // The server's list is of no use once the controller or its session is gone.
    if (!g.alive() || answer.isEmpty())
        co_return;

    QHash<qint64, QJsonObject> listed;
    qint64 floor = 0;
    for (const QJsonObject &entry : std::as_const(answer)) {
        const std::optional<qint64> uid = MailRowFlags::uid(entry);
        if (!uid)
            continue;
        listed.insert(*uid, entry);
        floor = listed.size() == 1 ? *uid : std::min(floor, *uid);
    }
    if (listed.isEmpty())
        co_return;

    const QSet<qint64> cached = co_await store->uids(account, key);
    QList<qint64> gone;
    for (qint64 uid : cached) {
        // Rows below the floor are older than the server's window and stay.
        if (uid >= floor && !listed.contains(uid))
            gone.append(uid);
    }
    if (!gone.isEmpty())
        co_await store->removeMessages(account, key, gone);
    for (qint64 uid : cached) {
        const auto entry = listed.constFind(uid);
        if (entry == listed.constEnd())
            continue;
        const QJsonObject patch = MailRowFlags::reported(*entry);
        if (!patch.isEmpty())
            co_await store->patchMessage(account, key, uid, patch);
    }
}

QCoro::Task<> MailboxController::prefetchBodies(MailStore *store, QString account, QString key)
{
    if (m_prefetching)
        co_return;
    const RunningMark running(this, &MailboxController::m_prefetching);
    const Guard g = guard();
    const MailServices services = m_services;

    const QList<QJsonObject> rows = co_await store->messages(account, key, prefetchRows);
    if (!g.alive())
        co_return;
    bool remoteImages = false;
    try {
        remoteImages = co_await services.remoteImages();
    } catch (const std::exception &error) {
        qCDebug(lcMail) << "prefetch: remote-image setting unreadable:" << error.what();
        remoteImages = false;
    }
    if (!g.alive())
        co_return;

    auto fetchOne = [](Guard g, MailServices services, MailStore *store, QString account, QString key, qint64 uid,
                       bool remoteImages) -> QCoro::Task<> {
        const bool cached = co_await store->hasBody(account, key, uid);
        if (cached || !g.alive())
            co_return;
        try {
            VexloApi *api = services.api();
            if (!api)
                co_return;
            const QJsonObject message = co_await api->messageRaw(uid, key, true, false, remoteImages);
            co_await store->putBody(account, key, uid, message);
        } catch (const std::exception &error) {
            // The next pass tries again.
            qCDebug(lcMail) << "prefetch of one body failed:" << error.what();
        }
    };

    for (qsizetype first = 0; first < rows.size(); first += prefetchParallel) {
        std::vector<QCoro::Task<>> chunk;
        for (qsizetype i = first; i < std::min(rows.size(), first + prefetchParallel); ++i) {
            const std::optional<qint64> uid = MailRowFlags::uid(rows.at(i));
            if (uid)
                chunk.push_back(fetchOne(g, services, store, account, key, *uid, remoteImages));
        }
        for (QCoro::Task<> &task : chunk)
            co_await std::move(task);
        // Another session or mailbox: the rest is not this one's to fetch.
        if (!g.alive() || services.account() != std::optional<QString>(account))
            co_return;
    }
}

QCoro::Task<> MailboxController::poll()
{
    try {
        co_await runPoll();
    } catch (const std::exception &error) {
        qCDebug(lcMail) << "poll:" << error.what();
    }
}

QCoro::Task<> MailboxController::runPoll()
{
    const MailboxState &now = state();
    if (m_polling || now.loading || now.filter != MailFilter::all || now.items.isEmpty())
        co_return;
    const RunningMark running(this, &MailboxController::m_polling);
    const Guard g = guard();
    const MailServices services = m_services;
    const QString key = cacheKey();
    const quint64 epoch = m_changeEpoch;

    VexloApi *api = services.api();
    if (!api)
        co_return;
    const QList<QJsonObject> answer = co_await api->folderUids(key, pollWindow);
    if (!g.alive() || answer.isEmpty())
        co_return;

    QHash<qint64, QJsonObject> listed;
    qint64 newestServer = 0;
    for (const QJsonObject &entry : answer) {
        const std::optional<qint64> uid = MailRowFlags::uid(entry);
        if (!uid)
            continue;
        listed.insert(*uid, entry);
        newestServer = std::max(newestServer, *uid);
    }
    qint64 newestListed = 0;
    for (const MessageSummary &row : state().items)
        newestListed = std::max(newestListed, row.uid());
    // A uid above every listed one is new mail, unless page 1 has already been asked for it:
    // mail the server dates earlier than page 1's rows (moved in from another folder, say)
    // carries a higher uid yet never shows on page 1, and must not reload it every time.
    if (std::max(newestListed, m_refreshedFor) < newestServer) {
        const quint64 applied = m_appliedSerial;
        co_await refresh();
        if (g.alive() && m_appliedSerial != applied)
            m_refreshedFor = std::max(m_refreshedFor, newestServer);
        co_return;
    }
    // The rows were replaced, changed here or filtered while the answer was on its way.
    if (epoch != m_changeEpoch || state().filter != MailFilter::all)
        co_return;

    // Read first, copy only when a row changes: most polls change nothing.
    const QList<MessageSummary> &items = state().items;
    QList<qsizetype> changedAt;
    QList<MessageSummary> replacements;
    QList<MessageSummary> reported; // every listed row in the answer, as shown after the poll
    for (qsizetype i = 0; i < items.size(); ++i) {
        const MessageSummary &row = items.at(i);
        const auto entry = listed.constFind(row.uid());
        if (entry == listed.constEnd() || m_pending.contains(row.uid()) || m_leaving.contains(row.uid()))
            continue;
        // A flag the answer leaves out tells nothing: only reported flags change a row.
        const std::optional<bool> unread = MailRowFlags::flag(*entry, MailRowFlags::unreadKey);
        const std::optional<bool> starred = MailRowFlags::flag(*entry, MailRowFlags::starredKey);
        if ((unread && *unread != row.isUnread()) || (starred && *starred != row.isStarred())) {
            changedAt.append(i);
            replacements.append(row.copyWith(unread, starred));
            reported.append(replacements.last());
        } else {
            reported.append(row);
        }
    }
    if (changedAt.isEmpty())
        co_return;
    MailboxState next = state();
    for (qsizetype k = 0; k < changedAt.size(); ++k)
        next.items[changedAt.at(k)] = replacements.at(k);
    setState(next);
    services.foldersChanged();

    const std::optional<QString> account = services.account();
    if (!account)
        co_return;
    QFuture<MailStore *> opening = services.store();
    MailStore *store = co_await opening;
    if (!store)
        co_return;
    for (const MessageSummary &row : std::as_const(reported)) {
        const QJsonObject patch{{MailRowFlags::unreadKey, row.isUnread()}, {MailRowFlags::starredKey, row.isStarred()}};
        co_await store->patchMessage(*account, key, row.uid(), patch);
    }
}

} // namespace vexlo
