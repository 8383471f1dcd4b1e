/*
 * Keeps one MailStore per absolute database file for the whole process and runs every cache
 * operation as a job on that store's database thread. openFile registers the store and posts the
 * open and schema check first, so every later job queues behind it. Each public coroutine posts
 * one job that captures its arguments by value, works on rows keyed by account, folder and uid,
 * and awaits the result. A failing job yields its fallback (empty list, none or false) instead of
 * an error, and writes touching several rows run inside one transaction.
 */
#include "core/cache/MailStore.h"

#include "core/cache/DbError.h"
#include "core/cache/DbLog.h"
#include "core/cache/DbThread.h"
#include "core/cache/DbTransaction.h"
#include "core/cache/MailCacheRow.h"
#include "core/cache/MailCacheSchema.h"
#include "core/platform/Clock.h"
#include "core/platform/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

namespace vexlo {

namespace {

// Keeps the store alive together with its opening future, so a later open of the same file hands
// back the same future.
struct OpenedStore {
    std::shared_ptr<MailStore> store;
    QFuture<MailStore *> outcome;
};

// Every store opened in this process, by absolute file path. Stores are never closed while
// the process runs; the threads are ended as the application object goes away.
QHash<QString, OpenedStore> &openedStores()
{
    // Allocated once and never deleted, so the map is still usable whenever closeAllStores runs.
    static auto *stores = new QHash<QString, OpenedStore>();
    return *stores;
}

void closeAllStores()
{
    // The moved-out map is destroyed at the end of this function, and each store's DbThread then
    // finishes its queued jobs and ends its thread.
    auto dropped = std::move(openedStores());
    openedStores().clear();
}


QList<QJsonObject> readObjects(QSqlQuery &query)
{
    QList<QJsonObject> objects;
    // decode throws on a bad stored row; the whole read then fails and the caller gets the
    // fallback.
    while (query.next())
        objects.append(MailCacheRow::decode(query.value(0).toString()));
    return objects;
}

// "?,?,?" for `count` bound values.
QString placeholders(qsizetype count)
{
    QString text;
    text.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i)
        text.append(i == 0 ? QLatin1String("?") : QLatin1String(",?"));
    return text;
}

} // namespace

QFuture<MailStore *> MailStore::open(const Paths &paths, const Clock *clock)
{
    const QString folder = paths.appSupport();
    if (folder.isEmpty()) {
        qCWarning(lcDb) << "mail cache: no application-support folder";
        // Nothing is registered, so a later call with a folder can still open the store.
        return QtFuture::makeReadyFuture<MailStore *>(nullptr);
    }
    return openFile(QDir(folder).filePath(fileName), clock);
}

QFuture<MailStore *> MailStore::openFile(const QString &file, const Clock *clock)
{
    // Cleaned absolute path, so "data/../data/cache.db" and its absolute form share one store.
    const QString key = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    auto &stores = openedStores();
    const auto known = stores.constFind(key);
    if (known != stores.cend())
        return known->outcome;
    if (stores.isEmpty())
        qAddPostRoutine(closeAllStores);

    std::shared_ptr<MailStore> store(new MailStore(key, clock));
    MailStore *opened = store.get();
    // The raw pointer stays valid because the map owns the store. As the first job on the new
    // thread, the open precedes all others.
    QFuture<MailStore *> outcome = store->m_db->post<MailStore *>("open", nullptr, [opened](DbWorker &db) {
        db.open();
        MailCacheSchema::ensure(db);
        return opened;
    });
    stores.insert(key, OpenedStore{std::move(store), outcome});
    return outcome;
}

void MailStore::awaitOpenings()
{
    // Blocks the calling thread until every opening has settled.
    for (OpenedStore &opened : openedStores())
        opened.outcome.waitForFinished();
}

MailStore::MailStore(const QString &file, const Clock *clock) : m_clock(clock)
{
    // Connection names are process-wide in Qt SQL, so the counter gives each store its own: ".1",
    // ".2" and so on.
    static int opened = 0;
    m_db = std::make_unique<DbThread>(file, QStringLiteral("vexlo.mailcache.%1").arg(++opened));
}

MailStore::~MailStore() = default;

qint64 MailStore::nowMs() const
{
    // With no clock supplied, system time is used.
    return m_clock ? m_clock->now().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

QCoro::Task<QList<QJsonObject>> MailStore::folders(QString account)
{
    // Failure and an account with no folders both give an empty list.
    auto result = m_db->post<QList<QJsonObject>>("folders", {}, [account](DbWorker &db) {
        QSqlQuery query = db.run(QStringLiteral("SELECT json FROM folders WHERE account = ? ORDER BY position"),
                                 {account});
        return readObjects(query);
    });
    co_return co_await result;
}

QCoro::Task<> MailStore::putFolders(QString account, QList<QJsonObject> folders)
{
    auto done = m_db->post<bool>("putFolders", false, [account, folders](DbWorker &db) {
        DbTransaction transaction(db);
        // The account's whole list is replaced, and the list index becomes the stored position so
        // reads keep the given order.
        db.run(QStringLiteral("DELETE FROM folders WHERE account = ?"), {account});
        QSqlQuery insert = db.prepare(
            QStringLiteral("INSERT INTO folders (account, id, position, json) VALUES (?, ?, ?, ?)"));
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const QJsonObject &folder = folders.at(i);
            // Two folders without "id" both get empty text and collide on the key. The throw then
            // rolls back, keeping the previous list.
            db.exec(insert, {account, MailCacheRow::folderIdOf(folder), qint64(i), MailCacheRow::encode(folder)});
        }
        transaction.commit();
        return true;
    });
    co_await done;
}

QCoro::Task<QList<QJsonObject>> MailStore::messages(QString account, QString folder, int limit)
{
    auto result = m_db->post<QList<QJsonObject>>("messages", {}, [account, folder, limit](DbWorker &db) {
        QSqlQuery query = db.run(QStringLiteral("SELECT json FROM messages WHERE account = ? AND folder = ? "
                                                "ORDER BY date_ms DESC, uid DESC LIMIT ?"),
                                 {account, folder, qMax(limit, 0)});
        return readObjects(query);
    });
    co_return co_await result;
}

QCoro::Task<> MailStore::putMessages(QString account, QString folder, QList<QJsonObject> rows)
{
    auto done = m_db->post<bool>("putMessages", false, [account, folder, rows](DbWorker &db) {
        DbTransaction transaction(db);
        // A row with the same account, folder and uid is overwritten. Rows whose uid could not be
        // read all share uid 0 and overwrite each other.
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT OR REPLACE INTO messages "
                                                     "(account, folder, uid, date_ms, json) VALUES (?, ?, ?, ?, ?)"));
        for (const QJsonObject &row : rows) {
            db.exec(insert, {account, folder, MailCacheRow::uidOf(row), MailCacheRow::dateMsOf(row),
                             MailCacheRow::encode(row)});
        }
        transaction.commit();
        return true;
    });
    co_await done;
}

QCoro::Task<QSet<qint64>> MailStore::uids(QString account, QString folder)
{
    auto result = m_db->post<QSet<qint64>>("uids", {}, [account, folder](DbWorker &db) {
        QSqlQuery query =
            db.run(QStringLiteral("SELECT uid FROM messages WHERE account = ? AND folder = ?"), {account, folder});
        QSet<qint64> uids;
        while (query.next())
            uids.insert(query.value(0).toLongLong());
        return uids;
    });
    co_return co_await result;
}

QCoro::Task<> MailStore::patchMessage(QString account, QString folder, qint64 uid, QJsonObject patch)
{
    auto done = m_db->post<bool>("patchMessage", false, [account, folder, uid, patch](DbWorker &db) {
        DbTransaction transaction(db);
        QSqlQuery read = db.run(
            QStringLiteral("SELECT json FROM messages WHERE account = ? AND folder = ? AND uid = ?"),
            {account, folder, uid});
        // A message not in the cache is left alone and the job still succeeds; the unused
        // transaction rolls back.
        if (!read.next())
            return true;
        QJsonObject row = MailCacheRow::decode(read.value(0).toString());
        // Releases the read before the update on the same connection.
        read.finish();
        // Shallow merge: each top-level key of the patch replaces the stored one, and a nested
        // object is replaced whole.
        for (auto it = patch.constBegin(); it != patch.constEnd(); ++it)
            row.insert(it.key(), it.value());
        db.run(QStringLiteral("UPDATE messages SET json = ? WHERE account = ? AND folder = ? AND uid = ?"),
               {MailCacheRow::encode(row), account, folder, uid});
        transaction.commit();
        return true;
    });
    co_await done;
}

QCoro::Task<> MailStore::removeMessages(QString account, QString folder, QList<qint64> uids)
{
    // An empty list returns without posting a job.
    if (uids.isEmpty())
        co_return;
    auto done = m_db->post<bool>("removeMessages", false, [account, folder, uids](DbWorker &db) {
        DbTransaction transaction(db);
        // Each chunk binds two fixed values plus up to removeChunk uids, which bounds the size of
        // one statement.
        for (qsizetype start = 0; start < uids.size(); start += removeChunk) {
            const QList<qint64> chunk = uids.mid(start, removeChunk);
            QVariantList values{account, folder};
            for (qint64 uid : chunk)
                values.append(uid);
            const QString in = placeholders(chunk.size());
            db.run(QStringLiteral("DELETE FROM messages WHERE account = ? AND folder = ? AND uid IN (%1)").arg(in),
                   values);
            // Bodies of the removed messages go too, chunk by chunk.
            db.run(QStringLiteral("DELETE FROM bodies WHERE account = ? AND folder = ? AND uid IN (%1)").arg(in),
                   values);
        }
        transaction.commit();
        return true;
    });
    co_await done;
}

QCoro::Task<> MailStore::putBody(QString account, QString folder, qint64 uid, QJsonObject message)
{
    // The time is taken when putBody is called, not when the job later runs.
    const qint64 fetchedMs = nowMs();
    auto done = m_db->post<bool>("putBody", false, [account, folder, uid, message, fetchedMs](DbWorker &db) {
        // A single statement is atomic by itself, so no transaction is opened.
        db.run(QStringLiteral("INSERT OR REPLACE INTO bodies (account, folder, uid, fetched_ms, json) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {account, folder, uid, fetchedMs, MailCacheRow::encode(message)});
        return true;
    });
    co_await done;
}

QCoro::Task<std::optional<QJsonObject>> MailStore::body(QString account, QString folder, qint64 uid)
{
    auto result = m_db->post<std::optional<QJsonObject>>(
        "body", std::nullopt, [account, folder, uid](DbWorker &db) -> std::optional<QJsonObject> {
            QSqlQuery query = db.run(
                QStringLiteral("SELECT json FROM bodies WHERE account = ? AND folder = ? AND uid = ?"),
                {account, folder, uid});
            // No stored body gives none, the same as a failed read.
            if (!query.next())
                return std::nullopt;
            return MailCacheRow::decode(query.value(0).toString());
        });
    co_return co_await result;
}

QCoro::Task<bool> MailStore::hasBody(QString account, QString folder, qint64 uid)
{
    auto result = m_db->post<bool>("hasBody", false, [account, folder, uid](DbWorker &db) {
        QSqlQuery query = db.run(
            QStringLiteral("SELECT 1 FROM bodies WHERE account = ? AND folder = ? AND uid = ? LIMIT 1"),
            {account, folder, uid});
        return query.next();
    });
    co_return co_await result;
}

QCoro::Task<> MailStore::prune(QString account, QString folder)
{
    auto done = m_db->post<bool>("prune", false, [account, folder](DbWorker &db) {
        DbTransaction transaction(db);
        // Keeps the newest pruneKeepRows messages of the folder. LIMIT -1 OFFSET n selects every
        // row after the first n, so those older rows are deleted.
        db.run(QStringLiteral("DELETE FROM messages WHERE account = ? AND folder = ? AND uid IN ("
                              "SELECT uid FROM messages WHERE account = ? AND folder = ? "
                              "ORDER BY date_ms DESC, uid DESC LIMIT -1 OFFSET ?)"),
               {account, folder, account, folder, pruneKeepRows});
        // Bodies are pruned per account across all folders by fetch time, and rowid picks each row
        // without its composite key.
        db.run(QStringLiteral("DELETE FROM bodies WHERE rowid IN ("
                              "SELECT rowid FROM bodies WHERE account = ? "
                              "ORDER BY fetched_ms DESC LIMIT -1 OFFSET ?)"),
               {account, pruneKeepBodies});
        transaction.commit();
        return true;
    });
    co_await done;
}

QCoro::Task<> MailStore::clearAccount(QString account)
{
    auto done = m_db->post<bool>("clearAccount", false, [account](DbWorker &db) {
        DbTransaction transaction(db);
        // All three tables are cleared in one transaction, so either all of the account's rows go
        // or none do.
        db.run(QStringLiteral("DELETE FROM folders WHERE account = ?"), {account});
        db.run(QStringLiteral("DELETE FROM messages WHERE account = ?"), {account});
        db.run(QStringLiteral("DELETE FROM bodies WHERE account = ?"), {account});
        transaction.commit();
        return true;
    });
    co_await done;
}

QCoro::Task<> MailStore::setStatementObserver(DbWorker::Observer observer)
{
    auto done = m_db->post<bool>("setStatementObserver", false, [observer](DbWorker &db) {
        // Set on the database thread in queue order, so the observer sees only statements of jobs
        // posted after this one.
        db.setObserver(observer);
        return true;
    });
    co_await done;
}

} // namespace vexlo
