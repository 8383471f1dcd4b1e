/*
 * Checks the mailbox providers held in a ProviderContainer. Each folder's MailboxController is
 * shared by every reader and by every spelling of the inbox. A session-key change empties the
 * model showing a list, and refreshes or scheduled mail changes drop the folder list and reload
 * held lists. One 30-second period sends only the poll and watcher requests that the server's
 * state calls for. Each test builds a Scene, scripts fake replies, reads providers, and then
 * checks controller state and the requests the fake service recorded.
 */
#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/cache/MailStore.h"
#include "core/cache/MailStoreNotifier.h"
#include "core/notify/MailWatcher.h"
#include "core/notify/NotificationTap.h"
#include "core/notify/NotifyPrefs.h"
#include "core/notify/SoundFx.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/CurrentFolderNotifier.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailListModel.h"
#include "features/mail/MailboxController.h"
#include "core/notify/MailChanges.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/ServiceOverrides.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;
using namespace std::chrono_literals;
using vexlo::test::await;
using vexlo::test::FakeReply;
using vexlo::test::RecordedRequest;

namespace {

// Builds one INBOX row. The date is a fixed base plus uid seconds, so a higher uid is always
// newer: uid 3 is three seconds after the base and uid 1 is one second after it.
QJsonObject mailRow(qint64 uid)
{
    return QJsonObject{{"uid", uid},
                       {"folder_id", "INBOX"},
                       {"subject", QStringLiteral("Subject %1").arg(uid)},
                       {"date", QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(uid).toString(Qt::ISODate)}};
}

// Wraps the rows in a single-page reply whose meta reports page 1 of 1 with a total equal to the
// row count, so page({3, 2, 1}) describes a three-message folder in one page.
FakeReply page(const QList<qint64> &uids)
{
    QJsonArray rows;
    for (qint64 uid : uids)
        rows.append(mailRow(uid));
    return FakeReply::data(rows, QJsonObject{{"page", 1}, {"per_page", 40}, {"total", rows.size()}, {"last_page", 1},
                                             {"folder_id", "INBOX"}});
}

// The application's providers over the fake mail service and the cache in the test's
// application-support folder, signed in as me@vexlo.app.
struct Scene {
    Scene()
    {
        test::useService(container, service.origin());
        service.on("GET", "/api/v1/settings", FakeReply::data(QJsonObject{}));
        service.on("GET", "/api/v1/folders",
                   FakeReply::data(QJsonArray{QJsonObject{{"id", "INBOX"}, {"slug", "inbox"}}}));
        container.read(cacheAccountProvider)->setAccount(QStringLiteral("me@vexlo.app"));
    }
    // Counts GETs under the versioned prefix, so callers pass "/folders" rather than the full
    // path.
    int count(const QString &path) const { return service.count("GET", QStringLiteral("/api/v1") + path); }
    // Reads the provider family keyed by folderId; reading the same key again gives back the same
    // controller, as the tests check.
    MailboxController *list(const QString &folderId) { return container.read(mailboxProvider, folderId); }

    test::TestPlatform platform;
    // Built from the platform's services, so platform must stay declared above container: members
    // are constructed in declaration order.
    ProviderContainer container{platform.services()};
    // Constructed after container; only the constructor body's useService call ties the two
    // together.
    test::FakeService service;
};

} // namespace

class MailboxProvidersTest : public QObject {
    Q_OBJECT
private slots:
    void anotherSessionRebuildsEveryListEmpty();
    void refreshLoadsTheFolderListAgain();
    void currentFolderStartsAtTheInbox();
    void everySpellingOfTheInboxIsOneList();
    void thirtySecondsAskWhatTheWatcherAndThePollNeed_data();
    void thirtySecondsAskWhatTheWatcherAndThePollNeed();
    void scheduledChangesReloadTheListsShown_data();
    void scheduledChangesReloadTheListsShown();
};

void MailboxProvidersTest::anotherSessionRebuildsEveryListEmpty()
{
    Scene scene;
    scene.service.on("GET", "/api/v1/messages", page({3, 2, 1}));
    MailboxController *inbox = scene.container.read(mailboxProvider, QStringLiteral("INBOX"));
    // A second read with the same key returns the cached controller, not a new one.
    QCOMPARE(scene.container.read(mailboxProvider, QStringLiteral("INBOX")), inbox);
    MailListModel model;
    model.setController(inbox);
    // The first page arrives asynchronously, so QTRY polls until its three rows reach the model.
    QTRY_COMPARE(model.count(), 3);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // The next mailbox's first page is slow; the previous list must not show meanwhile.
    FakeReply slow = page({9});
    // The delay keeps the next session's controller loading while the test inspects it.
    slow.delay = 200ms;
    scene.service.on("GET", "/api/v1/messages", slow);
    // QPointer turns null if the old controller is deleted, so the check below accepts deletion or
    // a disposed controller.
    QPointer<MailboxController> old(inbox);
    scene.container.setSessionKey(scene.container.sessionKey() + 1);
    QVERIFY(!old || old->isDisposed());
    QCOMPARE(model.count(), 0); // the ended session's rows leave the screen
    // The rows left the model without a modelReset signal, since the spy recorded none.
    QCOMPARE(reset.size(), 0);

    // The first read after the session change builds a new controller that starts empty and
    // loading, because its 200 ms page is still pending.
    MailboxController *next = scene.container.read(mailboxProvider, QStringLiteral("INBOX"));
    QVERIFY(next != old.data());
    QVERIFY(next->state().items.isEmpty());
    QVERIFY(next->state().loading);
    model.setController(next);
    QTRY_COMPARE(model.count(), 1);
    QCOMPARE(next->state().items.first().uid(), 9);
}

void MailboxProvidersTest::refreshLoadsTheFolderListAgain()
{
    Scene scene;
    scene.service.on("GET", "/api/v1/messages", page({2, 1}));
    FoldersNotifier *folders = scene.container.read(foldersProvider);
    QTRY_VERIFY(!folders->state().loading);
    QCOMPARE(folders->state().folders.first().id(), QStringLiteral("INBOX"));
    // Exactly one folders request has been made before the refresh.
    QCOMPARE(scene.count("/folders"), 1);

    MailboxController *inbox = scene.container.read(mailboxProvider, QStringLiteral("INBOX"));
    QTRY_VERIFY(!inbox->state().loading);
    await(inbox->refresh());
    // The counts changed on the server: the next reader gets a fresh list.
    QVERIFY(!scene.container.contains(foldersProvider));
    // Reading after the invalidation rebuilds the notifier, which fetches the folders a second
    // time.
    QTRY_VERIFY(!scene.container.read(foldersProvider)->state().loading);
    QCOMPARE(scene.count("/folders"), 2);
}

void MailboxProvidersTest::currentFolderStartsAtTheInbox()
{
    Scene scene;
    CurrentFolderNotifier *current = scene.container.read(currentFolderProvider);
    // The starting state is the lower-case slug, not the folder id.
    QCOMPARE(current->state(), QStringLiteral("inbox"));
    QSignalSpy changes(current, &Notifier::stateChanged);
    current->set(QStringLiteral("INBOX.Sent"));
    // Setting the same value twice emits stateChanged once, so an unchanged folder causes no
    // redraw.
    current->set(QStringLiteral("INBOX.Sent"));
    QCOMPARE(changes.size(), 1);
    // It outlives a change of session.
    scene.container.setSessionKey(scene.container.sessionKey() + 1);
    QCOMPARE(scene.container.read(currentFolderProvider)->state(), QStringLiteral("INBOX.Sent"));
}

void MailboxProvidersTest::everySpellingOfTheInboxIsOneList()
{
    Scene scene;
    scene.service.on("GET", "/api/v1/messages", page({3, 2, 1}));
    // "inbox" at start and on a notification tap, "INBOX" from the folder list.
    MailboxController *inbox = scene.list(QStringLiteral("inbox"));
    // Lower-case, upper-case and mixed-case names reach one controller, whose folderId is the
    // upper-case id.
    QCOMPARE(scene.list(QStringLiteral("INBOX")), inbox);
    QCOMPARE(scene.list(QStringLiteral("Inbox")), inbox);
    QCOMPARE(inbox->folderId(), QStringLiteral("INBOX"));
    QVERIFY(scene.list(QStringLiteral("INBOX.Sent")) != inbox);
    QTRY_COMPARE(inbox->state().items.size(), 3);
    // Two requests are made, one for each distinct list: the inbox and Sent.
    QTRY_COMPARE(scene.count("/messages"), 2);
    QStringList asked;
    for (const RecordedRequest &request : scene.service.requests()) {
        if (request.path == QStringLiteral("/api/v1/messages"))
            asked.append(request.query.queryItemValue("folder"));
    }
    // The two lists load concurrently, so the order is sorted before comparing.
    asked.sort();
    QCOMPARE(asked, (QStringList{"INBOX", "INBOX.Sent"}));

    // Invalidating one spelling ends the one list.
    QVERIFY(scene.container.contains(mailboxProvider, QStringLiteral("inbox")));
    scene.container.invalidate(mailboxProvider, QStringLiteral("inbox"));
    // Invalidating under "inbox" removes the entry that was read as "INBOX", while Sent's list
    // stays.
    QVERIFY(!scene.container.contains(mailboxProvider, QStringLiteral("INBOX")));
    QVERIFY(scene.container.contains(mailboxProvider, QStringLiteral("INBOX.Sent")));
}

void MailboxProvidersTest::scheduledChangesReloadTheListsShown_data()
{
    QTest::addColumn<QString>("asked");   // what a sent or undone message names
    QTest::addColumn<bool>("shown");      // the sent folder's list is held by a screen
    QTest::addColumn<bool>("reloaded");

    // By slug or by id, a held sent list is reloaded.
    QTest::newRow("by slug, shown") << "sent" << true << true;
    QTest::newRow("by id, shown") << "INBOX.Sent" << true << true;
    // When no screen holds the sent list, the change builds no controller and sends nothing.
    QTest::newRow("not shown: nothing is loaded") << "sent" << false << false;
}

// After a scheduled message is sent, undone or cancelled, the mail lists on screen are read
// again; the folder list is rebuilt.
void MailboxProvidersTest::scheduledChangesReloadTheListsShown()
{
    QFETCH(QString, asked);
    QFETCH(bool, shown);
    QFETCH(bool, reloaded);

    Scene scene;
    // Two folders are listed, so the slug "sent" can be matched to the id "INBOX.Sent".
    scene.service.on("GET", "/api/v1/folders",
                     FakeReply::data(QJsonArray{QJsonObject{{"id", "INBOX"}, {"slug", "inbox"}},
                                                QJsonObject{{"id", "INBOX.Sent"}, {"slug", "sent"}}}));
    scene.service.on("GET", "/api/v1/messages", page({2, 1}));
    // Waits for the folder list, so the slug lookup has data when the change arrives.
    QTRY_VERIFY(!scene.container.read(foldersProvider)->state().loading);
    // Reading the sent list keeps its controller in the container, which stands for a screen
    // holding it.
    if (shown) {
        MailboxController *sent = scene.list(QStringLiteral("INBOX.Sent"));
        QTRY_VERIFY(!sent->state().loading);
    }
    // Counts requests naming INBOX.Sent, either in the path or in the folder query.
    const auto sentRequests = [&scene] {
        int count = 0;
        for (const RecordedRequest &request : scene.service.requests()) {
            if (request.path.contains(QLatin1String("INBOX.Sent"))
                || request.query.queryItemValue("folder") == QLatin1String("INBOX.Sent"))
                ++count;
        }
        return count;
    };
    // The baseline excludes the sent list's first load.
    const int before = sentRequests();

    MailChangesNotifier *changes = scene.container.read(mailChangesProvider);
    changes->changed({asked});
    if (reloaded) {
        QTRY_VERIFY(sentRequests() > before);
    } else {
        // Waits 50 ms, then confirms nothing was asked and no controller was created.
        QTest::qWait(50);
        QCOMPARE(sentRequests(), before);
        QVERIFY(!scene.container.contains(mailboxProvider, QStringLiteral("INBOX.Sent")));
    }

    // Ensures the folders provider exists, so the next check shows the change removed it.
    scene.container.read(foldersProvider);
    // No folders and a true second argument; the folder list is expected to be dropped.
    changes->changed({}, true);
    QVERIFY(!scene.container.contains(foldersProvider));
}

void MailboxProvidersTest::thirtySecondsAskWhatTheWatcherAndThePollNeed_data()
{
    QTest::addColumn<QList<qint64>>("serverUids"); // what the service lists when the period ends
    QTest::addColumn<int>("pages");                // the list's page 1 asked again
    QTest::addColumn<int>("reconciles");           // the cache's uid window asked again

    // Same uids as before: only uid 3's unread flag differs, so no page or uid window is asked
    // again.
    QTest::newRow("a flag changed elsewhere") << QList<qint64>{3, 2, 1} << 0 << 0;
    // uid 4 is new: page 1 and the cache's uid window are each asked once.
    QTest::newRow("new mail") << QList<qint64>{4, 3, 2, 1} << 1 << 1;
}

void MailboxProvidersTest::thirtySecondsAskWhatTheWatcherAndThePollNeed()
{
    QFETCH(QList<qint64>, serverUids);
    QFETCH(int, pages);
    QFETCH(int, reconciles);

    Scene scene;
    scene.service.on("GET", "/api/v1/messages", page({3, 2, 1}));
    // Builds a uid listing and marks only the uid equal to unread as unread; passing 0 marks none,
    // since these uids start at 1.
    auto uidList = [](const QList<qint64> &uids, qint64 unread) {
        QJsonArray entries;
        for (qint64 uid : uids)
            entries.append(QJsonObject{{"uid", uid}, {"is_unread", uid == unread}, {"is_starred", false}});
        return FakeReply::data(entries);
    };
    scene.service.on("GET", "/api/v1/folders/INBOX/uids", uidList({3, 2, 1}, 0));

    // The mail shell's new-mail watcher of the one signed-in mailbox.
    NotifyPrefs prefs{scene.platform.preferences, {}};
    SoundFx sounds{prefs, &scene.platform.audio};
    NotificationTap tap{QString()};
    // Watches one mailbox with its token through the container's API client; the last lambda
    // supplies its strings.
    MailWatcher watcher{*scene.container.read(apiProvider),
                        [] { return QList<WatchedMailbox>{{"me@vexlo.app", "token-me"}}; },
                        prefs,
                        sounds,
                        &scene.platform.notifications,
                        scene.platform.preferences,
                        tap,
                        [] { return L(LEn()); }};

    // The shell opens the inbox as "inbox"; the folder list names it "INBOX".
    MailboxController *inbox = scene.list(QStringLiteral("inbox"));
    QTRY_COMPARE(inbox->state().items.size(), 3);
    QCOMPARE(scene.list(QStringLiteral("INBOX")), inbox);
    QTRY_COMPARE(scene.count("/folders/INBOX/uids"), 1); // the first page's reconcile
    watcher.start();
    // The watcher's first look ends with the mailbox's marker.
    QTRY_VERIFY(scene.platform.preferences.values.contains(QStringLiteral("vexlo.notify.seen.me@vexlo.app")));
    // One messages request is the list's first page and the other is the watcher's first look.
    QCOMPARE(scene.count("/messages"), 2);

    // Every 30-second timer there is runs once: the end of one period.
    const qsizetype before = scene.service.requests().size();
    scene.service.on("GET", "/api/v1/folders/INBOX/uids", uidList(serverUids, 3));
    scene.service.on("GET", "/api/v1/messages", page(serverUids));
    // A set of the timers from both spellings and the watcher; size 2 shows the two spellings
    // share one poll timer, so each timer fires once.
    QSet<QTimer *> timers{const_cast<QTimer *>(&scene.list(QStringLiteral("inbox"))->pollTimer()),
                          const_cast<QTimer *>(&scene.list(QStringLiteral("INBOX"))->pollTimer()),
                          watcher.findChild<QTimer *>()};
    QCOMPARE(timers.size(), 2);
    for (QTimer *timer : std::as_const(timers)) {
        QCOMPARE(timer->interval(), 30'000);
        // Emits timeout directly instead of waiting 30 seconds.
        QMetaObject::invokeMethod(timer, "timeout");
    }

    // Counts only the period's requests to the given path whose query key has the given value.
    auto sent = [&](const QString &path, const QString &key, const QString &value) {
        int found = 0;
        const QList<RecordedRequest> requests = scene.service.requests().mid(before);
        for (const RecordedRequest &request : requests) {
            if (request.path == QStringLiteral("/api/v1") + path && request.query.queryItemValue(key) == value)
                ++found;
        }
        return found;
    };
    // The list's poll (the newest 60 uids) and the watcher's look at the 10 newest, each once.
    QTRY_COMPARE(sent("/folders/INBOX/uids", "limit", "60"), 1);
    QTRY_COMPARE(sent("/messages", "per_page", "10"), 1);
    // With the same uids, uid 3 turns unread from the uid poll alone; with new mail the list grows
    // to four rows.
    if (pages == 0)
        QTRY_VERIFY(inbox->state().items.first().isUnread());
    else
        QTRY_COMPARE(inbox->state().items.size(), serverUids.size());
    // New mail: page 1 again and, for the cache, its window of uids.
    QTRY_COMPARE(sent("/folders/INBOX/uids", "limit", "1000"), reconciles);
    // Page 1 of the list asks per_page 40 with the folder id, while the watcher's single look asks
    // folder "inbox".
    QCOMPARE(sent("/messages", "per_page", "40"), pages);
    QCOMPARE(sent("/messages", "folder", "INBOX"), pages);
    QCOMPARE(sent("/messages", "folder", "inbox"), 1);
}

QTEST_MAIN(MailboxProvidersTest)
#include "tst_mailbox_providers.moc"
