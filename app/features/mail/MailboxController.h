#pragma once

#include "core/api/Paged.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "features/mail/FolderKinds.h"
#include "features/mail/MailServices.h"
#include "features/mail/MailboxState.h"
#include "features/mail/MovedMessages.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

class QTimer;

namespace vexlo {

class MailStore;

// The message list of one folder: the cached rows at once, the first page from the server,
// further pages on demand, a poll every 30 seconds for new mail and changed flags, the mirror
// of every page and change into the mail cache with the background fetch of bodies, the list
// filter, the selection, and read, move and archive changes shown before the server confirms
// them and undone when it refuses.
//
// Answers that arrive late are dropped: every continuation checks that the controller still
// lives, that the session is the one it started in, and, for pages, that no newer request of
// the list or another filter has taken over.
class MailboxController : public StateNotifier<MailboxState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from the application")
    Q_PROPERTY(vexlo::MailboxState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString folderId READ folderId CONSTANT)
public:
    static constexpr int firstPageSize = 40;
    static constexpr int cachedRowsShown = 120;
    static constexpr int pollIntervalMs = 30'000;
    static constexpr int pollWindow = 60;
    static constexpr int prefetchRows = 30;
    static constexpr int prefetchParallel = 2;

    // Starts right after the current event (cache read and first page together) and polls
    // every 30 seconds from then on.
    MailboxController(QString folderId, MailServices services, QObject *parent = nullptr);
    ~MailboxController() override;

    // The folder the list belongs to (the family's key, FolderKinds::listKey of the id it
    // was opened with).
    const QString &folderId() const { return m_folderId; }
    const QTimer &pollTimer() const { return *m_pollTimer; }

    // Page 1 with the given filter (default: the current one). Clears the error and the
    // selection; the rows stay visible unless the list is empty or the filter changes.
    QCoro::Task<> load(std::optional<MailFilter> filter = std::nullopt);
    // Page 1 again with the current filter; the rows stay visible until it arrives.
    QCoro::Task<> refresh();
    // The next page, appended; nothing while a load runs or on the last page.
    QCoro::Task<> loadMore();
    // Loads page 1 with the filter when it differs from the current one.
    QCoro::Task<> setFilter(MailFilter filter);
    // One pass of the poll, as the 30-second timer runs it.
    QCoro::Task<> poll();

    // Marks a listed message read or unread at once and on the server; undone when the
    // server refuses (the refusal becomes the error). Other failures are thrown.
    QCoro::Task<> setUnread(qint64 uid, bool unread);
    // Shows a listed message as read, in the list and the cache, without asking the server.
    void markReadLocally(qint64 uid);
    // Moves messages of the list to the target folder: they leave the list at once and come
    // back, newest first, when the server refuses. The moved rows, or none when no given uid
    // is listed or the server refused.
    QCoro::Task<std::optional<QList<MessageSummary>>> moveMany(QList<qint64> uids, QString target);
    // The same, to the system folder of that kind (found by its slug in the folder list).
    QCoro::Task<std::optional<QList<MessageSummary>>> moveToKind(QList<qint64> uids, FolderKind kind);
    // Archives messages of the list with the server's bulk action, undone when refused.
    QCoro::Task<> bulk(QList<qint64> uids);
    // Moves messages as moveMany does and also gives the server's answer, which reports the
    // uids the messages have in the target.
    QCoro::Task<std::optional<MovedMessages>> moveReporting(QList<qint64> uids, QString target);
    // Undoes a move made by moveReporting: asks the server to move the message that has
    // `uidThere` in `from` back to the row's folder. When the server accepts, the row shows
    // again (newest first) under the uid the answer reports for it here, or, without one, the
    // first page is loaded again; a refusal becomes the error. Whether the server accepted.
    QCoro::Task<bool> moveBack(MessageSummary row, QString from, qint64 uidThere);
    // Archives as bulk does; whether the server accepted.
    QCoro::Task<bool> bulkAccepted(QList<qint64> uids);

    Q_INVOKABLE void toggleSelect(qint64 uid);
    Q_INVOKABLE void clearSelection();

    // For screens: the operations above started without waiting.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void refreshNow();
    Q_INVOKABLE void loadNextPage();
    Q_INVOKABLE void pickFilter(int filter);
    Q_INVOKABLE void markUnread(qint64 uid, bool unread);
    Q_INVOKABLE void archive(const QList<qint64> &uids);
    Q_INVOKABLE void moveTo(const QList<qint64> &uids, const QString &target);

private:
    // What a continuation checks before it touches the controller: alive, not disposed, in
    // the session it started in.
    using Guard = AnswerGuard<MailboxController>;
    // Clears a running mark when the step ends by any path.
    class RunningMark;
    // Keeps the poll off rows whose change the server has not answered yet.
    class PendingChange;

    Guard guard();

    // One page of the list as asked for: the raw rows for the cache, the parsed rows for the
    // list, or the failure.
    struct FetchedPage {
        Paged<QJsonObject> raw;
        QList<MessageSummary> rows;
        std::exception_ptr failure;
    };
    QCoro::Task<FetchedPage> fetchPage(int page, int perPage, MailFilter filter);
    // Rows of a page that leave out "is_unread" or "is_starred" keep what the list, else the
    // cache under `key`, knows of that flag: a server that omits flags clears no marks.
    QCoro::Task<QList<QJsonObject>> withKnownFlags(QList<QJsonObject> raw, QString key);

    QCoro::Task<> start();
    QCoro::Task<> firstPage(MailFilter filter, bool isLoad);
    bool takesPage(quint64 serial, MailFilter filter) const;
    void failed(const std::exception_ptr &failure, bool isLoad, bool isMore);
    QCoro::Task<QList<MessageSummary>> readCache();

    // Cache mirror, best effort (MailboxControllerCache.cpp).
    QCoro::Task<> persistPage(QList<QJsonObject> raw, std::optional<PageMeta> meta, bool first);
    static QCoro::Task<> reconcile(Guard g, MailServices services, MailStore *store, QString account, QString key);
    QCoro::Task<> prefetchBodies(MailStore *store, QString account, QString key);
    QCoro::Task<> runPoll();
    // The key the rows are cached under: the folder id the page meta reports, else the list's.
    QString cacheKey() const;
    QString cacheKeyOf(const std::optional<PageMeta> &meta) const;

    // Local changes (MailboxControllerChanges.cpp).
    std::optional<MessageSummary> find(qint64 uid) const;
    // The rows without those being moved out.
    QList<MessageSummary> withoutLeaving(const QList<MessageSummary> &rows) const;
    void patchUnread(qint64 uid, bool unread);
    // Drops the rows, lowers the total and the selection; the rows that were listed.
    QList<MessageSummary> removeRows(const QList<qint64> &uids, qint64 *lowered);
    void restoreRows(const QList<MessageSummary> &rows, qint64 lowered, quint64 appliedSerial);
    void mirror(qint64 uid, QJsonObject patch);
    void mirrorRemove(const QList<MessageSummary> &rows);
    void setError(const ApiError &error);
    QCoro::Task<bool> moveOut(QList<qint64> uids, std::optional<QString> target,
                              QList<MessageSummary> *moved, std::optional<QJsonObject> *answer = nullptr);

    QString m_folderId;
    MailServices m_services;
    QTimer *m_pollTimer = nullptr;

    quint64 m_pageSerial = 0;    // the last page-1 request started
    quint64 m_appliedSerial = 0; // the last page-1 answer shown
    quint64 m_moreSerial = 0;    // the last further page requested
    quint64 m_changeEpoch = 0;   // grows when rows are replaced or changed locally
    QHash<qint64, int> m_pending; // uids with a flag change the server has not answered
    QHash<qint64, int> m_leaving; // uids being moved out, until the server answers
    qint64 m_refreshedFor = 0;   // the newest server uid a poll has loaded page 1 for
    bool m_polling = false;
    bool m_prefetching = false;
};

extern const Family<MailboxController, QString> mailboxProvider;

} // namespace vexlo
