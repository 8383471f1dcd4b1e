#include "core/notify/MailWatcher.h"
#include "core/notify/NotificationTap.h"
#include "core/notify/NotifyPrefs.h"
#include "core/notify/SoundFx.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// One inbox message as the server lists it.
QJsonObject row(qint64 uid, bool unread, const QString &fromName, const QString &fromEmail,
                const QString &subject = QStringLiteral("Hello"))
{
    QJsonObject from{{"email", fromEmail}};
    if (!fromName.isNull())
        from.insert("name", fromName);
    return QJsonObject{{"uid", uid}, {"is_unread", unread}, {"subject", subject}, {"from", from}};
}

// The watcher over the fake service, with one inbox answer per mailbox token.
struct WatcherFixture {
    ApiFixture api;
    TestPlatform platform;
    NotifyPrefs prefs{platform.preferences, {}};
    SoundFx sounds{prefs, &platform.audio};
    NotificationTap tap{QString()};
    QList<WatchedMailbox> mailboxes{{"ali@firma.az", "token-ali"}, {"Vusal@Firma.az", "token-vusal"}};
    QHash<QString, QJsonArray> inbox;       // token -> rows
    QHash<QString, int> failing;            // token -> status
    MailWatcher watcher{api.api,  [this] { return mailboxes; }, prefs, sounds, &platform.notifications,
                        platform.preferences, tap, [] { return L(LEn()); }};

    WatcherFixture()
    {
        QCoreApplication::processEvents(); // the preferences' first read
        api.service.on("GET", "/api/v1/messages", [this](const RecordedRequest &request) {
            const QByteArray token = request.header("authorization").mid(7);
            if (failing.contains(QString::fromLatin1(token)))
                return FakeReply::empty(failing.value(QString::fromLatin1(token)));
            return FakeReply::data(inbox.value(QString::fromLatin1(token)));
        });
    }

    QVariant marker(const QString &address) const
    {
        return platform.preferences.values.value(QStringLiteral("vexlo.notify.seen.") + address);
    }
    void setMarker(const QString &address, qint64 uid)
    {
        platform.preferences.values.insert(QStringLiteral("vexlo.notify.seen.") + address, uid);
    }
    void pass() { await(watcher.check()); }
};

} // namespace

class MailWatcherTest : public QObject {
    Q_OBJECT
private slots:
    void firstLookOnlyStoresTheMarker();
    void oneNewMessage();
    void severalNewMessagesInOneMailbox();
    void twoMailboxesTwoNotificationsOneSound();
    void switches_data();
    void switches();
    void markerAboveNewestIsLowered();
    void failingMailboxLeavesTheOthersChecked();
    void failedNotificationStillMovesTheMarker();
    void overlappingCheckReturnsAtOnce();
    void tapPublishesTheAddress();
    void asksEachMailboxWithItsOwnToken();
    void startAndStop();
    void selfTestReport_data();
    void selfTestReport();
    void preferencesLoadAndStore();
};

void MailWatcherTest::firstLookOnlyStoresTheMarker()
{
    WatcherFixture f;
    f.mailboxes = {{"ali@firma.az", "token-ali"}};
    f.inbox["token-ali"] = QJsonArray{row(40, true, "Aysel", "aysel@x.az"), row(42, true, "Kamal", "k@x.az")};
    f.pass();
    QCOMPARE(f.marker("ali@firma.az").toLongLong(), 42);
    QVERIFY(f.platform.notifications.shown.isEmpty());
    QVERIFY(f.platform.audio.played.isEmpty());
}

void MailWatcherTest::oneNewMessage()
{
    WatcherFixture f;
    f.mailboxes = {{"ali@firma.az", "token-ali"}};
    f.setMarker("ali@firma.az", 41);
    f.inbox["token-ali"] = QJsonArray{row(41, true, "Old", "old@x.az"),
                                      row(42, true, "  Aysel Məmmədova ", "aysel@x.az", "  Hesabat  ")};
    f.pass();
    QCOMPARE(f.platform.notifications.shown.size(), 1);
    const SystemNotification shown = f.platform.notifications.shown.first();
    QCOMPARE(shown.title, QStringLiteral("Aysel Məmmədova"));
    QCOMPARE(shown.body, QStringLiteral("Hesabat"));
    QCOMPARE(shown.subtitle, QStringLiteral("ali@firma.az"));
    QCOMPARE(shown.payload, QStringLiteral("ali@firma.az"));
    QCOMPARE(shown.threadId, QStringLiteral("new_mail"));
    QCOMPARE(shown.id, 1);
    QCOMPARE(f.marker("ali@firma.az").toLongLong(), 42);
    QCOMPARE(f.platform.audio.played, QStringList{"assets/sounds/mail_in.wav"});

    // Without a name the address is the title; without a subject the body says so.
    f.inbox["token-ali"] = QJsonArray{row(43, true, QString(), "nobody@x.az", "   ")};
    f.pass();
    QCOMPARE(f.platform.notifications.shown.last().title, QStringLiteral("nobody@x.az"));
    QCOMPARE(f.platform.notifications.shown.last().body, QStringLiteral("(no subject)"));
    QCOMPARE(f.platform.notifications.shown.last().id, 2);
}

void MailWatcherTest::severalNewMessagesInOneMailbox()
{
    WatcherFixture f;
    f.mailboxes = {{"ali@firma.az", "token-ali"}};
    f.setMarker("ali@firma.az", 10);
    f.inbox["token-ali"] = QJsonArray{row(11, true, "Birinci", "b@x.az"), row(14, true, QString(), "dord@x.az"),
                                      row(12, true, "İkinci", "i@x.az"), row(13, false, "Read", "r@x.az"),
                                      row(15, true, "Beşinci", "5@x.az")};
    f.pass();
    QCOMPARE(f.platform.notifications.shown.size(), 1);
    const SystemNotification shown = f.platform.notifications.shown.first();
    QCOMPARE(shown.title, QStringLiteral("4 new messages"));
    // The three newest unread senders, newest first; the read one is not announced.
    QCOMPARE(shown.body, QStringLiteral("Beşinci, dord@x.az, İkinci"));
    QVERIFY(shown.subtitle.isEmpty());
    QCOMPARE(f.marker("ali@firma.az").toLongLong(), 15);
    QCOMPARE(f.platform.audio.played.size(), 1);
}

void MailWatcherTest::twoMailboxesTwoNotificationsOneSound()
{
    WatcherFixture f;
    f.setMarker("ali@firma.az", 1);
    f.setMarker("vusal@firma.az", 7); // markers are kept under the address in lower case
    f.inbox["token-ali"] = QJsonArray{row(2, true, "A", "a@x.az")};
    f.inbox["token-vusal"] = QJsonArray{row(8, true, "B", "b@x.az")};
    f.pass();
    QCOMPARE(f.platform.notifications.shown.size(), 2);
    QCOMPARE(f.platform.notifications.shown[0].payload, QStringLiteral("ali@firma.az"));
    QCOMPARE(f.platform.notifications.shown[1].payload, QStringLiteral("Vusal@Firma.az"));
    QCOMPARE(f.platform.audio.played.size(), 1);
    QCOMPARE(f.marker("vusal@firma.az").toLongLong(), 8);
}

void MailWatcherTest::switches_data()
{
    QTest::addColumn<bool>("notify");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<bool>("alreadyRead");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<int>("soundsPlayed");
    QTest::newRow("both on") << true << true << false << 1 << 1;
    QTest::newRow("notify off, sounds on: sound only") << false << true << false << 0 << 1;
    QTest::newRow("notify on, sounds off: notification only") << true << false << false << 1 << 0;
    QTest::newRow("both off: only the marker moves") << false << false << false << 0 << 0;
    QTest::newRow("already read: marker moves, nothing announced") << true << true << true << 0 << 0;
}

void MailWatcherTest::switches()
{
    QFETCH(bool, notify);
    QFETCH(bool, sounds);
    QFETCH(bool, alreadyRead);
    QFETCH(int, notifications);
    QFETCH(int, soundsPlayed);
    WatcherFixture f;
    await(f.prefs.setNotify(notify));
    await(f.prefs.setSounds(sounds));
    f.mailboxes = {{"ali@firma.az", "token-ali"}};
    f.setMarker("ali@firma.az", 5);
    f.inbox["token-ali"] = QJsonArray{row(6, !alreadyRead, "A", "a@x.az")};
    f.pass();
    QCOMPARE(f.platform.notifications.shown.size(), notifications);
    QCOMPARE(f.platform.audio.played.size(), soundsPlayed);
    QCOMPARE(f.marker("ali@firma.az").toLongLong(), 6);
}

void MailWatcherTest::markerAboveNewestIsLowered()
{
    WatcherFixture f;
    f.mailboxes = {{"ali@firma.az", "token-ali"}};
    f.setMarker("ali@firma.az", 900);
    f.inbox["token-ali"] = QJsonArray{row(12, true, "A", "a@x.az")};
    f.pass();
    QCOMPARE(f.marker("ali@firma.az").toLongLong(), 12);
    QVERIFY(f.platform.notifications.shown.isEmpty());
}

void MailWatcherTest::failingMailboxLeavesTheOthersChecked()
{
    WatcherFixture f;
    f.setMarker("ali@firma.az", 1);
    f.setMarker("vusal@firma.az", 1);
    f.failing["token-ali"] = 500;
    f.inbox["token-vusal"] = QJsonArray{row(3, true, "B", "b@x.az")};
    f.pass();
    QCOMPARE(f.marker("ali@firma.az").toLongLong(), 1);
    QCOMPARE(f.marker("vusal@firma.az").toLongLong(), 3);
    QCOMPARE(f.platform.notifications.shown.size(), 1);
    QCOMPARE(f.api.expiries, 0); // a mailbox's own token refused never ends the active session
}

void MailWatcherTest::failedNotificationStillMovesTheMarker()
{
    WatcherFixture f;
    f.platform.notifications.failShow = true;
    f.mailboxes = {{"ali@firma.az", "token-ali"}};
    f.setMarker("ali@firma.az", 1);
    f.inbox["token-ali"] = QJsonArray{row(2, true, "A", "a@x.az")};
    f.pass();
    QCOMPARE(f.marker("ali@firma.az").toLongLong(), 2);
    QCOMPARE(f.platform.audio.played.size(), 1);
    f.platform.notifications.failShow = false;
    f.pass();
    QVERIFY2(f.platform.notifications.shown.isEmpty(), "the same mail is not announced again");
}

void MailWatcherTest::overlappingCheckReturnsAtOnce()
{
    WatcherFixture f;
    f.mailboxes = {{"ali@firma.az", "token-ali"}};
    f.setMarker("ali@firma.az", 1);
    f.inbox["token-ali"] = QJsonArray{row(2, true, "A", "a@x.az")};
    QCoro::Task<void> first = f.watcher.check();
    await(f.watcher.check()); // returns at once: a pass is running
    QCOMPARE(f.api.service.count("GET", "/api/v1/messages"), 0);
    await(std::move(first));
    QCOMPARE(f.api.service.count("GET", "/api/v1/messages"), 1);
    QCOMPARE(f.platform.notifications.shown.size(), 1);
}

void MailWatcherTest::tapPublishesTheAddress()
{
    WatcherFixture f;
    f.mailboxes = {{"ali@firma.az", "token-ali"}};
    f.setMarker("ali@firma.az", 1);
    f.inbox["token-ali"] = QJsonArray{row(2, true, "A", "a@x.az")};
    f.pass();
    f.pass();
    QCOMPARE(f.platform.notifications.initializations, 1);
    QSignalSpy changed(&f.tap, &Notifier::stateChanged);
    f.platform.notifications.tap(QStringLiteral("ali@firma.az"));
    QCOMPARE(f.tap.state(), QStringLiteral("ali@firma.az"));
    QCOMPARE(changed.count(), 1);
}

void MailWatcherTest::asksEachMailboxWithItsOwnToken()
{
    WatcherFixture f;
    f.pass();
    const auto requests = f.api.service.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].header("authorization"), QByteArray("Bearer token-ali"));
    QCOMPARE(requests[1].header("authorization"), QByteArray("Bearer token-vusal"));
    QCOMPARE(requests[0].query.queryItemValue("folder"), QStringLiteral("inbox"));
    QCOMPARE(requests[0].query.queryItemValue("per_page"), QStringLiteral("10"));
}

void MailWatcherTest::startAndStop()
{
    WatcherFixture f;
    f.mailboxes = {{"ali@firma.az", "token-ali"}};
    f.watcher.start();
    f.watcher.start(); // one timer, and the second immediate check returns at once
    QVERIFY(f.watcher.isStarted());
    QTRY_COMPARE(f.api.service.count("GET", "/api/v1/messages"), 1);
    f.watcher.stop();
    QVERIFY(!f.watcher.isStarted());
}

void MailWatcherTest::selfTestReport_data()
{
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<bool>("failShow");
    QTest::addColumn<bool>("failPlay");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("played");
    QTest::newRow("all well") << true << false << false << "icazə=lazım deyil · bildiriş=ok · səs=ok" << 1;
    QTest::newRow("sounds off plays nothing")
        << false << false << false << "icazə=lazım deyil · bildiriş=ok · səs=ayarda söndürülüb" << 0;
    QTest::newRow("notification fails")
        << true << true << false
        << "icazə=lazım deyil · bildiriş=XƏTA notification service failed · səs=ok" << 1;
    QTest::newRow("sound fails") << true << false << true
                                 << "icazə=lazım deyil · bildiriş=ok · səs=XƏTA no audio device" << 0;
}

void MailWatcherTest::selfTestReport()
{
    QFETCH(bool, sounds);
    QFETCH(bool, failShow);
    QFETCH(bool, failPlay);
    QFETCH(QString, report);
    QFETCH(int, played);
    WatcherFixture f;
    f.platform.notifications.permission = std::nullopt; // the desktop has no permission request
    f.platform.notifications.failShow = failShow;
    f.platform.audio.failPlay = failPlay;
    await(f.prefs.setSounds(sounds));
    QCOMPARE(await(f.watcher.selfTest()), report);
    QCOMPARE(f.platform.audio.played.size(), played);
    if (!failShow) {
        QCOMPARE(f.platform.notifications.shown.first().id, 0);
        QCOMPARE(f.platform.notifications.shown.first().title, QStringLiteral("Vexlo"));
        QCOMPARE(f.platform.notifications.shown.first().body, LEn().notifyTestBody());
        QVERIFY(f.platform.notifications.shown.first().payload.isEmpty());
    }
}

void MailWatcherTest::preferencesLoadAndStore()
{
    TestPlatform platform;
    platform.preferences.values.insert("vexlo.notify.sounds", false);
    int permissionRequests = 0;
    NotifyPrefs prefs(platform.preferences, [&]() -> QCoro::Task<std::optional<bool>> {
        ++permissionRequests;
        co_return std::optional<bool>(true);
    });
    QVERIFY(prefs.state().notify && prefs.state().sounds); // both on until read
    QCoreApplication::processEvents();
    QVERIFY(prefs.state().notify);
    QVERIFY(!prefs.state().sounds);

    QVERIFY(await(prefs.setNotify(false)));
    QCOMPARE(permissionRequests, 0);
    QCOMPARE(platform.preferences.values.value("vexlo.notify.newMail").toBool(), false);
    QVERIFY(await(prefs.setNotify(true)));
    QCOMPARE(permissionRequests, 1);
    platform.preferences.failWrites = true;
    QVERIFY(!await(prefs.setSounds(true)));
    QVERIFY(prefs.state().sounds); // holds for this run
}

QTEST_GUILESS_MAIN(MailWatcherTest)
#include "tst_mail_watcher.moc"
