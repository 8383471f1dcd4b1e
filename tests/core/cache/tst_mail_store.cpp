/*
 * Tests MailStore, the on-disk mail cache that gives one store per file path and runs its SQL on a
 * worker thread, returning each read and write as a future the tests await. init gives every test
 * a fresh temporary folder and a store opened in it. CacheFile opens the same file directly to
 * count rows, read the schema, insert bodies in bulk or plant triggers that make a statement fail.
 * Message rows, bodies and folder lists are keyed by account and folder, and the cases cover date
 * order, limits, replacing and patching, removal in chunks of 500, pruning to 1,000 rows and 3,000
 * bodies, and rollback on failure. Further cases check owner-only permissions, opening failures
 * kept per path, and statement failures that are logged and swallowed; StatementLog records each
 * statement as the worker runs it.
 */
#include "core/cache/MailStore.h"
#include "support/Await.h"
#include "support/ModelFixture.h"
#include "support/TestPlatform.h"
#include "tst_mail_store_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <random>

using namespace vexlo;
using vexlo::test::await;
using vexlo::test::CacheFile;
using vexlo::test::summary;

namespace {

// The account and folder keys most cases write under.
const QString me = QStringLiteral("me@vexlo.app");
const QString inbox = QStringLiteral("INBOX");

// The uid of each row in list order; a non-integer uid reads as 0 through toInteger.
QList<qint64> uidsOf(const QList<QJsonObject> &rows)
{
    QList<qint64> uids;
    for (const QJsonObject &row : rows)
        uids.append(row.value(QLatin1String("uid")).toInteger());
    return uids;
}

QStringList idsOf(const QList<QJsonObject> &folders)
{
    QStringList ids;
    for (const QJsonObject &folder : folders)
        ids.append(folder.value(QLatin1String("id")).toString());
    return ids;
}

QJsonObject folder(const QString &id, const QString &name)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

QJsonObject message(qint64 uid, const QString &body)
{
    return QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("body_plain"), body}};
}

// `count` rows with uids 1..count, uid n dated n minutes after a fixed instant.
QList<QJsonObject> datedRows(int count, int firstUid = 1)
{
    // With the default first uid, uid 1 is one minute after the start and uid 500 is 500 minutes
    // after, so a higher uid is always newer.
    const QDateTime start(QDate(2024, 3, 8), QTime(8, 0), Qt::UTC);
    QList<QJsonObject> rows;
    for (int uid = firstUid; uid < firstUid + count; ++uid)
        rows.append(summary(uid, start.addSecs(60 * uid).toString(Qt::ISODate)));
    return rows;
}

// Every statement the store runs, as seen from its database thread.
struct StatementLog {
    struct Entry {
        QString sql;
        int bound = 0;
    };
    // The observer runs on the database thread while the test thread reads, so every access takes
    // this mutex.
    QMutex mutex;
    QList<Entry> entries;

    DbWorker::Observer observer()
    {
        // bound is the number of values bound to the statement; in the removal test it is the
        // chunk size plus two.
        return [this](const QString &sql, int bound) {
            QMutexLocker lock(&mutex);
            entries.append({sql, bound});
        };
    }
    qsizetype size()
    {
        QMutexLocker lock(&mutex);
        return entries.size();
    }
    QList<Entry> deletions()
    {
        QMutexLocker lock(&mutex);
        QList<Entry> found;
        for (const Entry &entry : entries) {
            // Only DELETE statements are kept, so other statements around a removal do not disturb
            // the expected pattern.
            if (entry.sql.startsWith(QLatin1String("DELETE")))
                found.append(entry);
        }
        return found;
    }
};

} // namespace

class MailStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openCreatesTheSchema();
    void openGivesOneStorePerFile();
    void openKeepsAnExistingFile();
    void testFoldersLeaveNothingBehind();

    void storedUid_data();
    void storedUid();
    void listingOrder();
    void limitGivesTheNewestRows();
    void putMessagesReplacesWholeRows();

    void patchMergesIntoTheStoredRow();
    void patchOfAMissingRowCreatesNothing();

    void removeWorksInChunksOf500_data();
    void removeWorksInChunksOf500();
    void removeOfNothingRunsNoStatement();

    void pruneRows_data();
    void pruneRows();
    void pruneBodiesKeepsTheNewest3000();

    void bodies();
    void bodyIsStampedWithTheClock();

    void putFoldersReplacesTheList();
    void duplicateFolderIdsKeepThePreviousList();

    void clearAccountLeavesOtherAccounts();
    void hostileAccountAndFolderRoundTripHarmlessly();
    void emptyKeysAreStoredAsText();

    void writeFailingPartWayLeavesNothing_data();
    void writeFailingPartWayLeavesNothing();
    void folderIsMadeForTheOwnerOnly();

    void failedOpeningIsKeptForTheProcess_data();
    void failedOpeningIsKeptForTheProcess();
    void failingStatementsAreIgnored();
    void unreadableStoredValuesReadAsEmpty();

private:
    // The store's file name inside this test's temporary folder.
    QString dbPath() const { return m_dir->filePath(MailStore::fileName); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Only forgotten in cleanup and never deleted here, since the store belongs to its file for
    // the process.
    MailStore *m_store = nullptr;
};

// A fixed local time zone makes a date with no time, read as local midnight, fall on a known
// instant.
void MailStoreTest::initTestCase() { test::useLocalTimeZone("Asia/Baku"); }

void MailStoreTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Each test uses a new folder, so the store opened here is a new one with an empty file.
    m_store = await(MailStore::openFile(dbPath()));
    QVERIFY(m_store);
}

void MailStoreTest::cleanup()
{
    m_store = nullptr;
    // Dropping the temporary folder deletes the file with it after every test.
    m_dir.reset();
}

void MailStoreTest::openCreatesTheSchema()
{
    CacheFile file(dbPath());
    // A new file is stamped with schema version 1.
    QCOMPARE(file.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    QCOMPARE(file.schemaNames(),
             QStringList({"bodies", "bodies_age", "folders", "messages", "messages_order"}));
    // The cache holds mail: nobody but the owner may read the file.
    QCOMPARE(QFile::permissions(dbPath()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void MailStoreTest::openGivesOneStorePerFile()
{
    // A spelling with . and .. that resolves to the same file gives back the same store, so paths
    // are compared in a normalised form.
    const QString sameFileOtherSpelling = m_dir->path() + QStringLiteral("/./sub/../") + MailStore::fileName;
    QCOMPARE(await(MailStore::openFile(sameFileOtherSpelling)), m_store);

    test::FakePaths paths;
    MailStore *fromPaths = await(MailStore::open(paths));
    QVERIFY(fromPaths);
    // A different folder gives a different store, and opening through the same paths again returns
    // that one.
    QVERIFY(fromPaths != m_store);
    QVERIFY(QFile::exists(QDir(paths.appSupport()).filePath(QStringLiteral("vexlo_mail_cache.db"))));
    QCOMPARE(await(MailStore::open(paths)), fromPaths);
}

void MailStoreTest::openKeepsAnExistingFile()
{
    await(m_store->putMessages(me, inbox, {summary(7)}));
    await(m_store->putFolders(me, {folder("INBOX", "Inbox")}));

    // A later start of the application finds the file as it was left.
    QTemporaryDir later;
    const QString copy = later.filePath(MailStore::fileName);
    // Copying the file gives a path no store was opened for yet, so this open really reads what is
    // on disk.
    QVERIFY(QFile::copy(dbPath(), copy));
    MailStore *reopened = await(MailStore::openFile(copy));
    QVERIFY(reopened);
    QCOMPARE(uidsOf(await(reopened->messages(me, inbox, 10))), QList<qint64>{7});
    QCOMPARE(idsOf(await(reopened->folders(me))), QStringList{"INBOX"});
}

// A store opens on a thread of its own and makes its folder when it is missing: a test's
// folder, removed while a store under it was still opening, was made again and left behind.
void MailStoreTest::testFoldersLeaveNothingBehind()
{
    QStringList left;
    // Twenty tries, since the race shows up only some of the time.
    for (int i = 0; i < 20; ++i) {
        QString root;
        QFuture<MailStore *> opening;
        {
            test::FakePaths paths;
            root = QFileInfo(paths.appSupport()).absolutePath();
            // The opening starts and the FakePaths goes out of scope, taking its folder away,
            // before the opening is awaited.
            opening = MailStore::open(paths);
        }
        opening.waitForFinished();
        // A folder still present after the opening finished was made again by the store. It is
        // recorded and removed so the next try starts clean.
        if (QFileInfo::exists(root)) {
            left.append(root);
            QDir(root).removeRecursively();
        }
    }
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

void MailStoreTest::storedUid_data()
{
    // The uid is given as raw JSON text and turned into a value for the summary; the last row
    // gives no text, for a summary without a uid.
    QTest::addColumn<QByteArray>("uid");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("integer") << QByteArray("412") << qint64(412);
    QTest::newRow("text 412") << QByteArray("\"412\"") << qint64(412);
    QTest::newRow("text with blanks") << QByteArray("\" 412 \"") << qint64(412);
    QTest::newRow("real with nothing after the point") << QByteArray("412.0") << qint64(412);
    // 412.5 is not a whole number, so it stores 0, as do non-numeric text, a flag, null and an
    // absent uid.
    QTest::newRow("real with a fraction") << QByteArray("412.5") << qint64(0);
    QTest::newRow("text not a number") << QByteArray("\"abc\"") << qint64(0);
    QTest::newRow("flag") << QByteArray("true") << qint64(0);
    QTest::newRow("null") << QByteArray("null") << qint64(0);
    QTest::newRow("absent") << QByteArray() << qint64(0);
}

void MailStoreTest::storedUid()
{
    QFETCH(QByteArray, uid);
    QFETCH(qint64, stored);

    const QJsonObject row = summary(test::jsonValue(uid));
    await(m_store->putMessages(me, inbox, {row}));

    // uids reads the stored uid column, so one row gives a set of one.
    QCOMPARE(await(m_store->uids(me, inbox)), QSet<qint64>{stored});
    // The object comes back exactly as it was given, whatever its uid.
    QCOMPARE(await(m_store->messages(me, inbox, 10)), QList<QJsonObject>{row});
}

void MailStoreTest::listingOrder()
{
    await(m_store->putMessages(me, inbox,
                               {
                                   summary(5, "2024-03-08T10:00:00Z"),
                                   summary(100),                            // no date
                                   summary(9, "2024-03-08T12:00:00+02:00"), // the same instant as uid 5
                                   summary(200, "yesterday"),               // not a date
                                   summary(1, "2024-03-09"),                // a date alone: local midnight
                                   summary(300, "2024-03-08T09:59:59.999Z"),
                                   summary(301, ""),
                               }));

    // Newest date first. uid 1, local midnight of the next day, leads; 9 and 5 share an instant
    // and the higher uid comes first; 300 is one millisecond older. 301, 200 and 100 have no
    // usable date and follow by descending uid.
    QCOMPARE(uidsOf(await(m_store->messages(me, inbox, 50))), QList<qint64>({1, 9, 5, 300, 301, 200, 100}));

    CacheFile file(dbPath());
    QCOMPARE(file.value("SELECT date_ms FROM messages WHERE uid = 5").toLongLong(),
             QDateTime(QDate(2024, 3, 8), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    // Empty text, a word and no date at all each leave date_ms at 0.
    QCOMPARE(file.count("messages", "date_ms = 0"), 3);
}

void MailStoreTest::limitGivesTheNewestRows()
{
    QList<QJsonObject> rows = datedRows(500);
    // A fixed seed keeps the shuffle the same on every run, so the insert order does not already
    // match the expected order.
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    await(m_store->putMessages(me, inbox, rows));

    QList<qint64> newest;
    for (qint64 uid = 500; uid > 380; --uid)
        newest.append(uid);
    // A limit of 120 gives uids 500 down to 381, the newest by date, newest first.
    QCOMPARE(uidsOf(await(m_store->messages(me, inbox, 120))), newest);
    QCOMPARE(await(m_store->messages(me, inbox, 1000)).size(), 500);
    // A zero limit gives no rows, and another folder or account gives none either.
    QCOMPARE(await(m_store->messages(me, inbox, 0)).size(), 0);
    QCOMPARE(await(m_store->messages(me, QStringLiteral("Sent"), 120)).size(), 0);
    QCOMPARE(await(m_store->messages(QStringLiteral("other@vexlo.app"), inbox, 120)).size(), 0);
}

void MailStoreTest::putMessagesReplacesWholeRows()
{
    await(m_store->putMessages(me, inbox, {summary(7, "2024-03-08T10:00:00Z", "old")}));
    await(m_store->putMessages(me, QStringLiteral("Sent"), {summary(7, "2024-03-08T10:00:00Z", "elsewhere")}));
    // The replacement has no date, so replacing the whole row resets date_ms to 0 rather than
    // keeping the old date.
    const QJsonObject replacement = summary(7, QJsonValue(QJsonValue::Undefined), "new");
    await(m_store->putMessages(me, inbox, {replacement}));

    QCOMPARE(await(m_store->messages(me, inbox, 10)), QList<QJsonObject>{replacement});
    CacheFile file(dbPath());
    QCOMPARE(file.count("messages", "folder = 'INBOX'"), 1);
    QCOMPARE(file.value("SELECT date_ms FROM messages WHERE folder = 'INBOX'").toLongLong(), 0);
    // The same uid in Sent is a separate row and keeps its own subject.
    QCOMPARE(await(m_store->messages(me, QStringLiteral("Sent"), 10)).value(0).value("subject").toString(),
             QStringLiteral("elsewhere"));
}

void MailStoreTest::patchMergesIntoTheStoredRow()
{
    await(m_store->putMessages(me, inbox, {summary(7, "2024-03-08T10:00:00Z")}));
    CacheFile file(dbPath());
    // date_ms as the full put stored it, for comparison after the patch.
    const qint64 dateMs = file.value("SELECT date_ms FROM messages WHERE uid = 7").toLongLong();

    // The patch changes the JSON date text as well as the flags.
    await(m_store->patchMessage(me, inbox, 7,
                                QJsonObject{{"is_unread", false},
                                            {"is_starred", true},
                                            {"date", "2030-01-01T00:00:00Z"}}));

    const QJsonObject row = await(m_store->messages(me, inbox, 10)).value(0);
    QCOMPARE(row.value("is_unread"), QJsonValue(false)); // overwritten
    QCOMPARE(row.value("is_starred"), QJsonValue(true)); // added
    QCOMPARE(row.value("subject"), QJsonValue("Hello")); // kept
    QCOMPARE(row.value("date"), QJsonValue("2030-01-01T00:00:00Z"));
    // A patch merges keys into the stored JSON but leaves date_ms alone, so the row keeps its
    // place in the listing even though its date text changed.
    QCOMPARE(file.value("SELECT date_ms FROM messages WHERE uid = 7").toLongLong(), dateMs);
}

void MailStoreTest::patchOfAMissingRowCreatesNothing()
{
    await(m_store->putMessages(me, inbox, {summary(7)}));
    // A uid that is not stored, and the stored uid in another folder, each make the patch change
    // nothing.
    await(m_store->patchMessage(me, inbox, 8, QJsonObject{{"is_unread", false}}));
    await(m_store->patchMessage(me, QStringLiteral("Sent"), 7, QJsonObject{{"is_unread", false}}));

    QCOMPARE(await(m_store->uids(me, inbox)), QSet<qint64>{7});
    QCOMPARE(CacheFile(dbPath()).count("messages"), 1);
    // The row's is_unread is still true: neither patch reached it.
    QCOMPARE(await(m_store->messages(me, inbox, 1)).value(0).value("is_unread"), QJsonValue(true));
}

void MailStoreTest::removeWorksInChunksOf500_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("chunks");
    // The bound count is two fixed values plus the chunk's uids, with chunks of 500, 500 and 234
    // for 1,234 uids.
    QTest::newRow("1,234 uids") << 1234 << QList<int>{500, 500, 234};
    QTest::newRow("exactly 500") << 500 << QList<int>{500};
    QTest::newRow("one") << 1 << QList<int>{1};
}

void MailStoreTest::removeWorksInChunksOf500()
{
    QFETCH(int, count);
    QFETCH(QList<int>, chunks);

    // One row more than is removed, so the highest uid, count + 1, must survive.
    const QList<QJsonObject> rows = datedRows(count + 1);
    await(m_store->putMessages(me, inbox, rows));
    // The same rows and bodies in Sent must not be touched by a removal in the inbox.
    await(m_store->putMessages(me, QStringLiteral("Sent"), rows));
    QList<QVariantList> bodies;
    for (int uid = 1; uid <= count + 1; ++uid) {
        bodies.append({me, inbox, uid, 1, "{}"});
        bodies.append({me, "Sent", uid, 1, "{}"});
    }
    CacheFile file(dbPath());
    // Bodies go straight into the file, one per uid and folder, with fetched_ms 1.
    file.execMany("INSERT INTO bodies (account, folder, uid, fetched_ms, json) VALUES (?, ?, ?, ?, ?)", bodies);

    QList<qint64> doomed;
    // The uids count down from count to 1, leaving out only the highest.
    for (int uid = count; uid >= 1; --uid)
        doomed.append(uid);
    StatementLog log;
    // The observer is set after the setup writes, so only the removal's statements are logged.
    await(m_store->setStatementObserver(log.observer()));
    await(m_store->removeMessages(me, inbox, doomed));

    // One deletion of rows, then one of bodies, per chunk; each binds the account, the folder
    // and the chunk's uids.
    const auto deletions = log.deletions();
    QCOMPARE(deletions.size(), chunks.size() * 2);
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        QVERIFY(deletions.at(2 * i).sql.startsWith(QLatin1String("DELETE FROM messages")));
        QVERIFY(deletions.at(2 * i + 1).sql.startsWith(QLatin1String("DELETE FROM bodies")));
        // For 1,234 uids this means 502, 502 and 236 bound values.
        QCOMPARE(deletions.at(2 * i).bound, chunks.at(i) + 2);
        QCOMPARE(deletions.at(2 * i + 1).bound, chunks.at(i) + 2);
    }

    const qint64 kept = count + 1;
    QCOMPARE(await(m_store->uids(me, inbox)), QSet<qint64>{kept});
    QCOMPARE(file.count("bodies", "folder = 'INBOX'"), 1);
    QVERIFY(await(m_store->hasBody(me, inbox, kept)));
    QCOMPARE(await(m_store->uids(me, QStringLiteral("Sent"))).size(), count + 1);
    // Sent keeps all count + 1 rows and bodies.
    QCOMPARE(file.count("bodies", "folder = 'Sent'"), count + 1);
}

void MailStoreTest::removeOfNothingRunsNoStatement()
{
    await(m_store->putMessages(me, inbox, {summary(7)}));
    StatementLog log;
    await(m_store->setStatementObserver(log.observer()));
    await(m_store->removeMessages(me, inbox, {}));
    await(m_store->uids(me, inbox)); // runs after anything the removal could have posted
    QVERIFY(log.deletions().isEmpty());
    QCOMPARE(await(m_store->uids(me, inbox)), QSet<qint64>{7});
}

void MailStoreTest::pruneRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("left");
    QTest::newRow("999 rows") << 999 << 999;
    QTest::newRow("1000 rows") << 1000 << 1000;
    // The cap is 1,000 rows per account and folder: at 1,001 exactly one row goes, and at 1,500
    // five hundred go.
    QTest::newRow("1001 rows: the oldest goes") << 1001 << 1000;
    QTest::newRow("1500 rows") << 1500 << 1000;
}

void MailStoreTest::pruneRows()
{
    QFETCH(int, count);
    QFETCH(int, left);

    // The oldest row is the one without a date; the others are dated by uid.
    QList<QJsonObject> rows = datedRows(count - 1, 2);
    rows.append(summary(9999));
    await(m_store->putMessages(me, inbox, rows));
    await(m_store->putMessages(me, QStringLiteral("Sent"), rows));
    await(m_store->putMessages(QStringLiteral("other@vexlo.app"), inbox, rows));

    await(m_store->prune(me, inbox));

    const QSet<qint64> kept = await(m_store->uids(me, inbox));
    QCOMPARE(kept.size(), left);
    // 9999 survives only when nothing was pruned.
    QCOMPARE(kept.contains(9999), left == count);
    // The newest rows stay.
    QVERIFY(kept.contains(count));
    // The highest dated uid equals count, so it heads the listing.
    QCOMPARE(uidsOf(await(m_store->messages(me, inbox, 1))), QList<qint64>{count});
    // Other folders and accounts are not touched.
    QCOMPARE(await(m_store->uids(me, QStringLiteral("Sent"))).size(), count);
    QCOMPARE(await(m_store->uids(QStringLiteral("other@vexlo.app"), inbox)).size(), count);
}

void MailStoreTest::pruneBodiesKeepsTheNewest3000()
{
    QList<QVariantList> bodies;
    // 3,001 bodies for the account, odd i in the inbox and even i in Sent. fetched_ms rises with
    // i, so i = 1 is the one fetched first.
    for (int i = 1; i <= 3001; ++i)
        bodies.append({me, i % 2 ? inbox : QStringLiteral("Sent"), i, 1000 + i, "{}"});
    for (int i = 1; i <= 5; ++i)
        bodies.append({QStringLiteral("other@vexlo.app"), inbox, i, i, "{}"});
    CacheFile file(dbPath());
    file.execMany("INSERT INTO bodies (account, folder, uid, fetched_ms, json) VALUES (?, ?, ?, ?, ?)", bodies);

    // Bodies are trimmed across the account's folders, whichever folder is pruned.
    await(m_store->prune(me, QStringLiteral("Archive")));

    // 3,001 becomes 3,000: only the body fetched first goes, inbox uid 1, although the pruned
    // folder holds none of the account's bodies.
    QCOMPARE(file.count("bodies", "account = ?", {me}), 3000);
    QVERIFY(!await(m_store->hasBody(me, inbox, 1)));       // stored first
    QVERIFY(await(m_store->hasBody(me, QStringLiteral("Sent"), 2)));
    QCOMPARE(file.count("bodies", "account = ?", {"other@vexlo.app"}), 5);

    // Pruning again with 3,000 left removes nothing.
    await(m_store->prune(me, inbox));
    QCOMPARE(file.count("bodies", "account = ?", {me}), 3000);
}

void MailStoreTest::bodies()
{
    // A missing body reads as nullopt, and hasBody gives false.
    QVERIFY(!await(m_store->body(me, inbox, 7)).has_value());
    QVERIFY(!await(m_store->hasBody(me, inbox, 7)));

    await(m_store->putBody(me, inbox, 7, message(7, "first")));
    // A second put with the same key replaces the body, leaving one row in the table.
    await(m_store->putBody(me, inbox, 7, message(7, "second")));
    QCOMPARE(await(m_store->body(me, inbox, 7)), std::optional<QJsonObject>(message(7, "second")));
    QVERIFY(await(m_store->hasBody(me, inbox, 7)));
    QCOMPARE(CacheFile(dbPath()).count("bodies"), 1);

    // Bodies are not tied to rows, and are keyed by account, folder and uid.
    QVERIFY(await(m_store->uids(me, inbox)).isEmpty());
    QVERIFY(!await(m_store->hasBody(me, QStringLiteral("Sent"), 7)));
    QVERIFY(!await(m_store->hasBody(QStringLiteral("other@vexlo.app"), inbox, 7)));
}

void MailStoreTest::bodyIsStampedWithTheClock()
{
    // Given a FakeClock, the store stamps fetched_ms from the test's clock.
    test::FakeClock clock;
    QTemporaryDir dir;
    MailStore *store = await(MailStore::openFile(dir.filePath(MailStore::fileName), &clock));
    QVERIFY(store);

    await(store->putBody(me, inbox, 7, message(7, "first")));
    // 5,000 ms pass between the two puts, so uid 7's stamp is 5,000 ms before uid 8's.
    clock.advance(5000);
    await(store->putBody(me, inbox, 8, message(8, "second")));

    CacheFile file(dir.filePath(MailStore::fileName));
    QCOMPARE(file.value("SELECT fetched_ms FROM bodies WHERE uid = 8").toLongLong(),
             clock.current.toMSecsSinceEpoch());
    QCOMPARE(file.value("SELECT fetched_ms FROM bodies WHERE uid = 7").toLongLong(),
             clock.current.toMSecsSinceEpoch() - 5000);
}

void MailStoreTest::putFoldersReplacesTheList()
{
    await(m_store->putFolders(me, {folder("INBOX", "Inbox"), folder("Sent", "Sent"), folder("Trash", "Trash")}));
    // Another account's list, which must survive the rewrite of this one.
    await(m_store->putFolders(QStringLiteral("other@vexlo.app"), {folder("INBOX", "Gələnlər")}));
    const QList<QJsonObject> list{folder("Trash", "Trash"), folder("INBOX", "Inbox"),
                                  QJsonObject{{"id", 12}, {"name", "Projects"}}, QJsonObject{{"name", "No id"}}};
    await(m_store->putFolders(me, list));

    // folders returns the list in the order it was given.
    QCOMPARE(await(m_store->folders(me)), list);
    QCOMPARE(idsOf(await(m_store->folders(QStringLiteral("other@vexlo.app")))), QStringList{"INBOX"});
    CacheFile file(dbPath());
    // position is the index in the list: the numeric id is stored as the text "12" at 2, and the
    // missing id as empty text at 3.
    QCOMPARE(file.value("SELECT position FROM folders WHERE account = ? AND id = '12'", {me}).toInt(), 2);
    QCOMPARE(file.value("SELECT position FROM folders WHERE account = ? AND id = ''", {me}).toInt(), 3);

    // An empty list clears the account's folders.
    await(m_store->putFolders(me, {}));
    QVERIFY(await(m_store->folders(me)).isEmpty());
}

void MailStoreTest::duplicateFolderIdsKeepThePreviousList()
{
    const QList<QJsonObject> previous{folder("INBOX", "Inbox"), folder("Sent", "Sent")};
    await(m_store->putFolders(me, previous));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mail cache: putFolders failed"));
    // A repeated id makes the write fail. It is logged, and the previous list stays whole, with no
    // part of the new one written.
    await(m_store->putFolders(me, {folder("Trash", "Trash"), folder("INBOX", "Inbox"), folder("INBOX", "Again")}));
    QCOMPARE(await(m_store->folders(me)), previous);

    // Two folders without an id share the empty id.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mail cache: putFolders failed"));
    await(m_store->putFolders(me, {QJsonObject{{"name", "A"}}, QJsonObject{{"name", "B"}}}));
    QCOMPARE(await(m_store->folders(me)), previous);
}

void MailStoreTest::clearAccountLeavesOtherAccounts()
{
    const QString other = QStringLiteral("Me@vexlo.app"); // another key: keys keep their case
    for (const QString &account : QStringList{me, other}) {
        await(m_store->putFolders(account, {folder("INBOX", "Inbox")}));
        await(m_store->putMessages(account, inbox, datedRows(3)));
        await(m_store->putBody(account, inbox, 1, message(1, "body")));
    }

    // Only the exact key is cleared, across all three tables.
    await(m_store->clearAccount(me));

    CacheFile file(dbPath());
    for (const QString &table : QStringList{"folders", "messages", "bodies"}) {
        QCOMPARE(file.count(table, "account = ?", {me}), 0);
        QVERIFY(file.count(table, "account = ?", {other}) > 0);
    }
    QCOMPARE(await(m_store->uids(other, inbox)), QSet<qint64>({1, 2, 3}));
    QVERIFY(await(m_store->hasBody(other, inbox, 1)));
    QCOMPARE(idsOf(await(m_store->folders(other))), QStringList{"INBOX"});
}

void MailStoreTest::hostileAccountAndFolderRoundTripHarmlessly()
{
    const QString hostile = QStringLiteral("a'); DROP TABLE messages;--");
    const QString hostileFolder = QStringLiteral("x' OR '1'='1");
    const QString neighbour = QStringLiteral("a");
    const QString neighbourFolder = QStringLiteral("x");
    CacheFile file(dbPath());
    // The schema is read first, to show that no call adds or drops any part of it.
    const QStringList schema = file.schemaNames();

    for (const QString &account : QStringList{hostile, neighbour}) {
        await(m_store->putFolders(account, {folder(hostileFolder, "Odd"), folder(neighbourFolder, "Plain")}));
        for (const QString &folderKey : QStringList{hostileFolder, neighbourFolder}) {
            // Each account gets the same two folders, three rows in each folder and one body in
            // each folder.
            await(m_store->putMessages(account, folderKey, datedRows(3)));
            await(m_store->putBody(account, folderKey, 1, message(1, hostile)));
        }
    }

    QCOMPARE(file.schemaNames(), schema);
    // Two accounts, two folders and three rows each make 12.
    QCOMPARE(file.count("messages"), 12);
    QCOMPARE(file.count("messages", "account = ? AND folder = ?", {hostile, hostileFolder}), 3);
    QCOMPARE(idsOf(await(m_store->folders(hostile))), QStringList({hostileFolder, neighbourFolder}));
    // Rows come back newest first: 3, 2, 1.
    QCOMPARE(uidsOf(await(m_store->messages(hostile, hostileFolder, 10))), QList<qint64>({3, 2, 1}));
    QCOMPARE(await(m_store->body(hostile, hostileFolder, 1)), std::optional<QJsonObject>(message(1, hostile)));

    await(m_store->patchMessage(hostile, hostileFolder, 2, QJsonObject{{"is_unread", false}}));
    await(m_store->removeMessages(hostile, hostileFolder, {1}));
    await(m_store->prune(hostile, hostileFolder));
    // The removal took uid 1 with its body, and prune left 2 and 3, being far below its cap.
    QCOMPARE(await(m_store->uids(hostile, hostileFolder)), QSet<qint64>({2, 3}));
    QVERIFY(!await(m_store->hasBody(hostile, hostileFolder, 1)));
    // Only the patched row has is_unread false in its stored JSON.
    QCOMPARE(file.count("messages", "json LIKE '%is_unread\":false%'"), 1);

    await(m_store->clearAccount(hostile));
    QCOMPARE(file.schemaNames(), schema);
    QCOMPARE(file.count("messages", "account = ?", {hostile}), 0);
    QCOMPARE(file.count("folders", "account = ?", {hostile}), 0);
    QCOMPARE(file.count("bodies", "account = ?", {hostile}), 0);
    // The neighbour whose keys a spliced condition would have matched keeps everything.
    QCOMPARE(file.count("messages", "account = ?", {neighbour}), 6);
    // The neighbour keeps one body per folder, two in all.
    QCOMPARE(file.count("bodies", "account = ?", {neighbour}), 2);
    QCOMPARE(file.count("folders", "account = ?", {neighbour}), 2);
}

void MailStoreTest::emptyKeysAreStoredAsText()
{
    // A folder key taken from an empty server value arrives as a null text.
    await(m_store->putMessages(QString(), QString(), {summary(1)}));
    await(m_store->putBody(QString(), QString(), 1, message(1, "body")));

    // Null texts used for writing and empty texts used for reading find the same rows.
    QCOMPARE(await(m_store->uids(QStringLiteral(""), QStringLiteral(""))), QSet<qint64>{1});
    QVERIFY(await(m_store->hasBody(QStringLiteral(""), QStringLiteral(""), 1)));
    // In the file the keys are empty text, not SQL NULL, so the equality matches.
    QCOMPARE(CacheFile(dbPath()).count("messages", "account = '' AND folder = ''"), 1);
}

void MailStoreTest::writeFailingPartWayLeavesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("trigger"); // breaks a statement after the first has run
    QTest::addColumn<int>("statements"); // executed up to and with the failing one

    // FAIL keeps what the statement changed before it failed: only a transaction undoes it.
    QTest::newRow("patch: the update fails after writing the row")
        << "patchMessage" << "AFTER UPDATE ON messages BEGIN SELECT RAISE(FAIL, 'injected'); END" << 2;
    QTest::newRow("remove: the bodies of the third chunk fail")
        << "removeMessages"
        << "BEFORE DELETE ON bodies WHEN old.uid > 1000 BEGIN SELECT RAISE(ABORT, 'injected'); END" << 6;
    QTest::newRow("prune: the bodies fail after the rows went")
        << "prune" << "BEFORE DELETE ON bodies BEGIN SELECT RAISE(ABORT, 'injected'); END" << 2;
    QTest::newRow("clear: the bodies fail after the folders and rows went")
        << "clearAccount" << "BEFORE DELETE ON bodies BEGIN SELECT RAISE(ABORT, 'injected'); END" << 3;
}

void MailStoreTest::writeFailingPartWayLeavesNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, trigger);
    QFETCH(int, statements);

    // Enough of everything that each operation has rows to delete: 1,300 rows in the inbox
    // (prune keeps 1,000) and 3,100 bodies (prune keeps 3,000).
    await(m_store->putFolders(me, {folder("INBOX", "Inbox"), folder("Sent", "Sent")}));
    await(m_store->putMessages(me, inbox, datedRows(1300)));
    CacheFile file(dbPath());
    QList<QVariantList> bodies;
    for (int uid = 1; uid <= 1300; ++uid)
        bodies.append({me, inbox, uid, uid, "{}"});
    // Sent bodies are all fetched after the inbox ones, so the body prune, keeping 3,000 of 3,100,
    // would take the 100 oldest inbox bodies.
    for (int uid = 1; uid <= 1800; ++uid)
        bodies.append({me, "Sent", uid, 1300 + uid, "{}"});
    file.execMany("INSERT INTO bodies (account, folder, uid, fetched_ms, json) VALUES (?, ?, ?, ?, ?)", bodies);
    // Takes each table's rows, listed by the given columns, to compare whole contents before and
    // after.
    const auto contents = [&file] {
        return QList<QStringList>{file.rows("folders", "account, position"),
                                  file.rows("messages", "account, folder, uid"),
                                  file.rows("bodies", "account, folder, uid")};
    };
    const QList<QStringList> before = contents();
    // The trigger is made after the setup and the snapshot, so only the operation under test trips
    // it.
    file.exec("CREATE TRIGGER injected " + trigger);

    StatementLog log;
    await(m_store->setStatementObserver(log.observer()));
    // Each operation logs its own name with the trigger's message; QtTest fails the case if that
    // warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mail cache: " + operation + " failed: .*injected"));
    if (operation == QLatin1String("patchMessage")) {
        await(m_store->patchMessage(me, inbox, 7, QJsonObject{{"is_unread", false}, {"is_starred", true}}));
    } else if (operation == QLatin1String("removeMessages")) {
        QList<qint64> doomed;
        for (int uid = 1; uid <= 1234; ++uid)
            doomed.append(uid);
        await(m_store->removeMessages(me, inbox, doomed));
    } else if (operation == QLatin1String("prune")) {
        await(m_store->prune(me, inbox));
    } else {
        await(m_store->clearAccount(me));
    }

    // The count shows the failure came part way, after earlier statements had already changed
    // rows.
    QCOMPARE(log.size(), statements);
    const QList<QStringList> after = contents();
    for (qsizetype table = 0; table < before.size(); ++table) {
        QCOMPARE(after.at(table).size(), before.at(table).size());
        // Every table is as before, so the work of the statements that did run was undone too.
        QCOMPARE(after.at(table), before.at(table));
    }
    // The store goes on working once the obstacle is gone.
    file.exec("DROP TRIGGER injected");
    await(m_store->clearAccount(me));
    // After clearing, all three tables are empty, which shows clearAccount works again.
    QCOMPARE(file.count("messages") + file.count("bodies") + file.count("folders"), 0);
}

void MailStoreTest::folderIsMadeForTheOwnerOnly()
{
    // A nested folder that does not exist yet, which the opening must create.
    const QString folder = m_dir->filePath(QStringLiteral("support/app.vexlo.mail"));
    QVERIFY(await(MailStore::openFile(QDir(folder).filePath(MailStore::fileName))));
    const QFile::Permissions forUser = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // As with the file, the user bits are masked off; the folder must carry only owner read, write
    // and search.
    QCOMPARE(QFileInfo(folder).permissions() & ~forUser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void MailStoreTest::failedOpeningIsKeptForTheProcess_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a database") << QString("garbage");
    QTest::newRow("a folder in place of the file") << QString("folder");
}

void MailStoreTest::failedOpeningIsKeptForTheProcess()
{
    QFETCH(QString, damage);

    QTemporaryDir dir;
    const QString path = dir.filePath(MailStore::fileName);
    if (damage == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4,096 bytes of one repeated character make a file that is not a database.
        file.write(QByteArray(4096, 'x'));
    } else {
        // A directory in place of the file makes the path impossible to open as a file.
        QVERIFY(QDir(dir.path()).mkdir(MailStore::fileName));
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mail cache: open failed"));
    QCOMPARE(await(MailStore::openFile(path)), nullptr);

    // Mending the file does not help before the next start of the application.
    QVERIFY(QFile::remove(path) || QDir(path).removeRecursively());
    // The failed result is kept for the path, so a second open gives null again.
    QCOMPARE(await(MailStore::openFile(path)), nullptr);
}

void MailStoreTest::failingStatementsAreIgnored()
{
    await(m_store->putMessages(me, inbox, datedRows(3)));
    await(m_store->putBody(me, inbox, 1, message(1, "body")));
    CacheFile file(dbPath());
    // Dropping the messages table under the open store makes every statement on it fail.
    file.exec("DROP TABLE messages");

    const QRegularExpression failed("mail cache: \\w+ failed");
    // Six warnings are expected, one per call below: two reads, then the put, the patch, the
    // removal and the prune.
    for (int i = 0; i < 6; ++i)
        QTest::ignoreMessage(QtWarningMsg, failed);

    // Reads come back empty and writes are dropped; nothing reaches the caller.
    QVERIFY(await(m_store->messages(me, inbox, 120)).isEmpty());
    QVERIFY(await(m_store->uids(me, inbox)).isEmpty());
    await(m_store->putMessages(me, inbox, datedRows(3)));
    await(m_store->patchMessage(me, inbox, 1, QJsonObject{{"is_unread", false}}));
    await(m_store->removeMessages(me, inbox, {1}));
    await(m_store->prune(me, inbox));

    // The bodies were not reached by the failed removal; the other tables still work.
    QVERIFY(await(m_store->hasBody(me, inbox, 1)));
    await(m_store->putFolders(me, {folder("INBOX", "Inbox")}));
    QCOMPARE(idsOf(await(m_store->folders(me))), QStringList{"INBOX"});
}

void MailStoreTest::unreadableStoredValuesReadAsEmpty()
{
    await(m_store->putMessages(me, inbox, datedRows(2)));
    CacheFile file(dbPath());
    // A JSON array where an object is expected, a body that is not JSON and a folder stored as a
    // JSON string each fail to parse.
    file.exec("UPDATE messages SET json = '[1, 2]' WHERE uid = 1");
    file.exec("INSERT INTO bodies (account, folder, uid, fetched_ms, json) VALUES (?, ?, 5, 1, 'not json')",
              {me, inbox});
    file.exec("INSERT INTO folders (account, id, position, json) VALUES (?, 'x', 0, '\"text\"')", {me});

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mail cache: messages failed"));
    QVERIFY(await(m_store->messages(me, inbox, 10)).isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mail cache: body failed"));
    QVERIFY(!await(m_store->body(me, inbox, 5)).has_value());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mail cache: folders failed"));
    QVERIFY(await(m_store->folders(me)).isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("mail cache: patchMessage failed"));
    // The patch must read the stored JSON to merge into it, so the bad row makes it fail too.
    await(m_store->patchMessage(me, inbox, 1, QJsonObject{{"is_unread", false}}));

    // Only the unreadable value is in the way: the row beside it is still readable by uid.
    QCOMPARE(await(m_store->uids(me, inbox)), QSet<qint64>({1, 2}));
    // The unreadable body still counts for hasBody.
    QVERIFY(await(m_store->hasBody(me, inbox, 5)));
}

QTEST_GUILESS_MAIN(MailStoreTest)
#include "tst_mail_store.moc"
