#pragma once

#include "core/cache/DbWorker.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vexlo {

class Clock;
class DbThread;
class Paths;

// The local cache of mail for every signed-in mailbox: the folder list, the rows of each
// folder and the bodies of opened or prefetched messages, kept as the JSON objects the mail
// service returned (callers read them back with Folder/MessageSummary/MessageDetail::parse).
// One SQLite file holds all accounts; each row carries its account key (the mailbox address
// exactly as the session holds it) and, for rows and bodies, the folder key the caller gives.
//
// The cache is never the only copy of anything: an operation that fails is logged under
// "vexlo.db" and gives its empty result (reads) or changes nothing (writes). No operation
// throws. Each write is one transaction: a write that fails part-way leaves nothing of itself
// behind. The disk work runs on a thread of its own; results come back on the event loop.
class MailStore {
public:
    static inline const QString fileName = QStringLiteral("vexlo_mail_cache.db");
    static constexpr int pruneKeepRows = 1000;   // per account and folder
    static constexpr int pruneKeepBodies = 3000; // per account
    static constexpr int removeChunk = 500;      // uids bound by one deletion

    // The process's one store of "vexlo_mail_cache.db" in the application-support folder.
    // The first call starts the opening; every later call gets the same outcome, success or
    // failure (none), until the process ends. `clock` stamps stored bodies (the system time
    // when none) and must outlive the process's use of the store. Call on the main thread.
    static QFuture<MailStore *> open(const Paths &paths, const Clock *clock = nullptr);
    // The same for a database file of any path: one store, one connection, per file.
    static QFuture<MailStore *> openFile(const QString &file, const Clock *clock = nullptr);
    // Blocks until every store of the process has finished opening, well or not. An opening
    // runs on the store's own thread and makes the file's folder when it is missing, so whoever
    // removes such a folder waits here first, or the folder is made again behind them.
    static void awaitOpenings();

    MailStore(const MailStore &) = delete;
    MailStore &operator=(const MailStore &) = delete;
    ~MailStore();

    // The account's folder objects in the order last stored.
    QCoro::Task<QList<QJsonObject>> folders(QString account);
    // Replaces the account's folder list in one transaction. Two folders of the same id make
    // the whole write fail, and the previous list stays.
    QCoro::Task<> putFolders(QString account, QList<QJsonObject> folders);

    // At most `limit` row objects of the folder, newest first (by date, then by uid).
    QCoro::Task<QList<QJsonObject>> messages(QString account, QString folder, int limit);
    // Inserts or replaces one row per object, in one transaction.
    QCoro::Task<> putMessages(QString account, QString folder, QList<QJsonObject> rows);
    QCoro::Task<QSet<qint64>> uids(QString account, QString folder);
    // Sets each key of `patch` in the stored row object, when the row is stored (read and
    // write in one transaction).
    QCoro::Task<> patchMessage(QString account, QString folder, qint64 uid, QJsonObject patch);
    // Deletes those rows and their bodies, at most removeChunk uids per statement, all in one
    // transaction.
    QCoro::Task<> removeMessages(QString account, QString folder, QList<qint64> uids);

    // Inserts or replaces the message's body, stamped with the current time.
    QCoro::Task<> putBody(QString account, QString folder, qint64 uid, QJsonObject message);
    QCoro::Task<std::optional<QJsonObject>> body(QString account, QString folder, qint64 uid);
    QCoro::Task<bool> hasBody(QString account, QString folder, qint64 uid);

    // Keeps the folder's pruneKeepRows newest rows and the account's pruneKeepBodies most
    // recently stored bodies; deletes the rest, in one transaction.
    QCoro::Task<> prune(QString account, QString folder);
    // Deletes every folder, row and body of the account, in one transaction.
    QCoro::Task<> clearAccount(QString account);

    // Shows every statement the store executes from now on, on the database thread.
    QCoro::Task<> setStatementObserver(DbWorker::Observer observer);

private:
    MailStore(const QString &file, const Clock *clock);

    qint64 nowMs() const;

    std::unique_ptr<DbThread> m_db;
    const Clock *m_clock = nullptr;
};

} // namespace vexlo
