/*
 * Checks the undo-send delay setting and UndoSendSession through a SessionFixture, whose fake mail
 * service answers registered method and path pairs and records every request. Each test gets a new
 * fixture in init, signed in as Ann with Bob as a second mailbox, with English strings loaded and
 * a RecordingNavigator that records the compose screens opened. startBar starts a session for
 * scheduled message 31 on the shared SnackHost. The tests then drive it with tick() and with the
 * bar's act, swipe or replacement, and check which request went out, how the session ended and
 * what the bar shows afterwards.
 */
#include "core/auth/AuthController.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/compose/UndoSendSession.h"
#include "features/settings/UndoSendSetting.h"
#include "support/Await.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;
using namespace std::chrono_literals;

namespace {

// Builds the scheduled-message record that the service returns; last_error is added only when it
// is given, so a null error differs from an absent one.
QJsonObject held(qint64 id, const QString &status = QStringLiteral("pending"), const QJsonValue &lastError = QJsonValue())
{
    QJsonObject record{{"id", id}, {"draft_uid", 812}, {"status", status}, {"send_at", "2026-03-08T09:30:10+00:00"}};
    if (!lastError.isUndefined())
        record.insert("last_error", lastError);
    return record;
}

} // namespace

// The undo-send delay setting and the undo window: the countdown, the first of release and
// undo deciding, the bar's outcomes and the account the calls are made for.
class UndoSendTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void parsing_data();
    void parsing();
    void slowSettingsGiveTheDefault();
    void saveKeepsTheRecordAndRestoresOnRefusal();
    void oneSecondCommitsOnTheFirstTick();
    void undoAgainstTheLastTickCallsOnce_data();
    void undoAgainstTheLastTickCallsOnce();
    void barClosedByAnotherBarSendsAtOnce();
    void outcomes_data();
    void outcomes();
    void accountSwitchKeepsThePostingAccount();
    void undoAfterASwitchReopensForThePostingAccount();

private:
    // The snack host lives in the fixture's container, so it changes whenever init makes a new
    // fixture.
    SnackHost &host() { return *m_f->container.read(snackHostProvider); }
    UndoSendSession *startBar(int seconds);

    // Created in init and destroyed in cleanup, so no session, reply or account switch carries
    // over between tests.
    std::unique_ptr<test::SessionFixture> m_f;
    // Belongs to the container; cleanup clears it before the fixture that holds it is reset.
    test::RecordingNavigator *m_navigator = nullptr;
};

void UndoSendTest::init()
{
    m_f = std::make_unique<test::SessionFixture>();
    m_f->platform.preferences.values.insert(QStringLiteral("vexlo.locale"), QStringLiteral("en"));
    m_navigator = &test::RecordingNavigator::install(m_f->container);
    // Any request without its own handler gets an empty list, so background reads such as the
    // scheduled-list sync succeed.
    m_f->service.otherwise([](const test::RecordedRequest &) { return test::FakeReply::data(QJsonArray{}); });
    m_f->start(test::mailboxes({test::people::ann, test::people::bob}, "ann@acme.az"));
    m_f->container.read(localeProvider)->set(QStringLiteral("en"));
    // The locale change takes effect later, so this waits for the strings provider; the expected
    // bar texts are in English.
    QTRY_COMPARE(m_f->container.read(lProvider)->state().localeName(), QStringLiteral("en"));
}

void UndoSendTest::cleanup()
{
    m_navigator = nullptr;
    m_f.reset();
}

namespace {

// The end a session reports. The session goes once its bar has closed and it has ended, so the
// end is kept as it is reported instead of being read from the session afterwards.
std::shared_ptr<std::optional<UndoSendEnd>> endOf(UndoSendSession *session)
{
    // Shared with the lambda so that the reported end can still be read after the session is
    // deleted.
    auto end = std::make_shared<std::optional<UndoSendEnd>>();
    // The session is the context object, so the connection ends together with it.
    QObject::connect(session, &UndoSendSession::finished, session, [end](UndoSendEnd reported) { *end = reported; });
    return end;
}

} // namespace

UndoSendSession *UndoSendTest::startBar(int seconds)
{
    // PageOwner::active is read at start, which ties the session to the account shown at that
    // moment, Ann in every test here.
    return startUndoSend(m_f->container, host(), *m_navigator, ScheduledMessage::parse(held(31)), seconds,
                         PageOwner::active(m_f->container), nullptr);
}

void UndoSendTest::parsing_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("seconds");
    QTest::newRow("12") << QJsonValue(12) << 12;
    QTest::newRow("text with spaces") << QJsonValue(" 7 ") << 7;
    // Values are clamped: zero or below is off, 1 to 4 rise to 5, anything above 30 falls to 30,
    // and fractions are cut.
    QTest::newRow("4 rises to 5") << QJsonValue(4) << 5;
    QTest::newRow("0 is off") << QJsonValue(0) << 0;
    QTest::newRow("negative is off") << QJsonValue(-3) << 0;
    QTest::newRow("31 falls to 30") << QJsonValue(31) << 30;
    QTest::newRow("12.9 is cut") << QJsonValue(12.9) << 12;
    // Text must read as a whole number after trimming; text that does not, a missing value or a
    // boolean gives the default 10.
    QTest::newRow("text 4.5 is unreadable") << QJsonValue("4.5") << 10;
    QTest::newRow("letters") << QJsonValue("abc") << 10;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 10;
    QTest::newRow("true") << QJsonValue(true) << 10;
}

void UndoSendTest::parsing()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, seconds);
    QCOMPARE(parseUndoSendSeconds(value), seconds);
}

void UndoSendTest::slowSettingsGiveTheDefault()
{
    test::FakeReply slow = test::FakeReply::data(QJsonObject{{"payload", QJsonObject{{"undo_send_seconds", 0}}}});
    // The setting answers only after 600ms, longer than the 50ms wait, so the first read gets the
    // default 10 although the stored value is 0.
    slow.delay = 600ms;
    m_f->onMail("GET", "/settings", slow);
    QPointer<UndoSendSettingController> setting = m_f->container.read(undoSendSecondsProvider);
    // The wait is shortened here; the screen waits 2 seconds.
    QCOMPARE(test::await(undoSecondsOrDefault(setting, 50ms)), 10);
    QTRY_VERIFY(!setting->loading());
    // Once loading has ended, the loaded 0, meaning off, is returned.
    QCOMPARE(test::await(undoSecondsOrDefault(setting, 50ms)), 0);

    // A failed read gives the default as well.
    m_f->container.invalidate(undoSendSecondsProvider);
    m_f->onMail("GET", "/settings", test::FakeReply::json(500, QJsonObject{{"message", "Down"}}));
    setting = m_f->container.read(undoSendSecondsProvider);
    QCOMPARE(test::await(undoSecondsOrDefault(setting, 2s)), 10);
}

void UndoSendTest::saveKeepsTheRecordAndRestoresOnRefusal()
{
    const QJsonObject record{{"undo_send_seconds", 5}, {"iface", QJsonObject{{"remote_images", "blocked"}}}};
    m_f->onMail("GET", "/settings", test::FakeReply::data(QJsonObject{{"payload", record}}));
    int putStatus = 200;
    // putStatus is captured by reference, so the same handler can refuse the second save.
    m_f->onMail("PUT", "/settings", [&putStatus](const test::RecordedRequest &) {
        return putStatus == 200 ? test::FakeReply::data(QJsonObject{})
                                : test::FakeReply::json(putStatus, QJsonObject{{"message", "Refused"}});
    });
    UndoSendSettingController *setting = m_f->container.read(undoSendSecondsProvider);
    QTRY_COMPARE(setting->seconds(), 5);

    test::await(setting->set(31));
    // set keeps 31 as given, while parseUndoSendSeconds would clamp it to 30.
    QCOMPARE(setting->seconds(), 31);
    // The PUT sends the whole settings record, so the iface entry that was loaded must survive the
    // save.
    const QJsonObject saved = m_f->service.last().json().toObject().value("payload").toObject();
    QCOMPARE(saved.value("undo_send_seconds").toInt(), 31);
    QCOMPARE(saved.value("iface").toObject().value("remote_images").toString(), QStringLiteral("blocked"));

    putStatus = 500;
    bool refused = false;
    try {
        test::await(setting->set(0));
    } catch (const ApiError &error) {
        refused = error.message() == QLatin1String("Refused");
    }
    QVERIFY(refused);
    // A refused save restores the previous 31 instead of keeping the attempted 0.
    QCOMPARE(setting->seconds(), 31);
}

void UndoSendTest::oneSecondCommitsOnTheFirstTick()
{
    m_f->onMail("POST", "/scheduled/31/send", test::FakeReply::data(held(31, "sent")));
    UndoSendSession *session = startBar(1);
    const auto ended = endOf(session);
    QCOMPARE(host().key(), QStringLiteral("undo-send-bar"));
    // Starting shows the bar with the full count in its extra data.
    QCOMPARE(host().extra().value("remaining").toInt(), 1);
    QSignalSpy finished(session, &UndoSendSession::finished);
    // With one second, the first tick reaches zero and sends at once.
    session->tick();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(*ended, std::optional(UndoSendEnd::sent));
    QCOMPARE(m_f->mailCount("POST", "/scheduled/31/send"), 1);
    QTRY_COMPARE(host().text(), QStringLiteral("Message sent."));
    // A successful send plays one sound.
    QCOMPARE(m_f->platform.audio.played.size(), 1);
}

void UndoSendTest::undoAgainstTheLastTickCallsOnce_data()
{
    QTest::addColumn<bool>("tickFirst");
    QTest::newRow("the tick first: sent") << true;
    QTest::newRow("the tap first: undone") << false;
}

void UndoSendTest::undoAgainstTheLastTickCallsOnce()
{
    QFETCH(bool, tickFirst);
    m_f->onMail("POST", "/scheduled/31/send", test::FakeReply::data(held(31, "sent")));
    m_f->onMail("DELETE", "/scheduled/31", test::FakeReply::data(held(31, "cancelled")));
    UndoSendSession *session = startBar(2);
    const auto ended = endOf(session);
    QSignalSpy finished(session, &UndoSendSession::finished);
    // After one tick of two, the last tick and the undo tap race; whichever runs first decides the
    // outcome, and the other must make no request.
    session->tick();
    if (tickFirst) {
        session->tick();
        host().act();
    } else {
        host().act();
        session->tick();
    }
    QTRY_COMPARE(finished.size(), 1);
    // Waits briefly so that a late second request would still be counted.
    QTest::qWait(50);
    QCOMPARE(m_f->mailCount("POST", "/scheduled/31/send") + m_f->mailCount("DELETE", "/scheduled/31"), 1);
    QCOMPARE(*ended, std::optional(tickFirst ? UndoSendEnd::sent : UndoSendEnd::undone));
    // Only an undo reopens the draft in a compose screen.
    QCOMPARE(m_navigator->composed.size(), tickFirst ? 0 : 1);
    if (!tickFirst)
        QCOMPARE(m_navigator->composed.first().draftUid, std::optional<qint64>(812));
}

void UndoSendTest::barClosedByAnotherBarSendsAtOnce()
{
    m_f->onMail("POST", "/scheduled/31/send", test::FakeReply::data(held(31, "sent")));
    UndoSendSession *session = startBar(10);
    // Another notice replaces the undo bar, and the replaced bar sends straight away.
    host().notice(QStringLiteral("Moved to Archive"));
    QTRY_COMPARE(m_f->mailCount("POST", "/scheduled/31/send"), 1);
    // remaining stays at 10 because no tick ran.
    QCOMPARE(session->remaining(), 10);
}

void UndoSendTest::outcomes_data()
{
    QTest::addColumn<bool>("undo");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");

    // A 200 reply whose record says failed still ends as failed; with a null last_error the bar
    // shows the generic "Not sent".
    QTest::newRow("send-now answered failed without a last error")
        << false << 200 << held(31, "failed", QJsonValue::Null) << int(UndoSendEnd::failed) << "Not sent" << "Open";
    QTest::newRow("send-now answered failed with its error")
        << false << 200 << held(31, "failed", "Mailbox full") << int(UndoSendEnd::failed) << "Mailbox full" << "Open";
    QTest::newRow("send-now refused")
        << false << 500 << QJsonObject{{"message", "Server down"}} << int(UndoSendEnd::failed) << "Server down" << "Open";
    // A 409 to the undo means the message has already gone out; it ends as tooLate, and the bar
    // offers no action.
    QTest::newRow("undo answered 409: too late, sent reloads")
        << true << 409 << QJsonObject{{"message", "Already sent"}} << int(UndoSendEnd::tooLate)
        << "The message has already been sent" << "";
    QTest::newRow("undo answered 500: its message")
        << true << 500 << QJsonObject{{"message", "Try later"}} << int(UndoSendEnd::undoFailed) << "Try later" << "";
}

void UndoSendTest::outcomes()
{
    QFETCH(bool, undo);
    QFETCH(int, status);
    QFETCH(QJsonObject, answer);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, action);
    // A non-200 status is sent as error JSON whose message the bar shows.
    const test::FakeReply reply = status == 200 ? test::FakeReply::data(answer) : test::FakeReply::json(status, answer);
    m_f->onMail(undo ? "DELETE" : "POST", undo ? "/scheduled/31" : "/scheduled/31/send", reply);
    UndoSendSession *session = startBar(5);
    const auto ended = endOf(session);
    QSignalSpy finished(session, &UndoSendSession::finished);
    // act presses undo; swipe dismisses the bar, which sends immediately.
    if (undo)
        host().act();
    else
        host().swipe();
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(ended->has_value());
    QCOMPARE(int(**ended), end);
    QTRY_COMPARE(host().text(), text);
    QCOMPARE(host().actionLabel(), action);
    QTRY_VERIFY(m_f->mailCount("GET", "/scheduled") >= 1); // the scheduled list is synced
    // Failures offer Open, which reopens the draft through the navigator.
    if (!action.isEmpty()) {
        host().act();
        QCOMPARE(m_navigator->composed.size(), 1);
    }
}

void UndoSendTest::accountSwitchKeepsThePostingAccount()
{
    m_f->onMail("POST", "/scheduled/31/send", test::FakeReply::data(held(31, "sent")));
    UndoSendSession *session = startBar(3);
    // The switch happens while the bar counts down; the three ticks that follow end the countdown.
    test::await(m_f->container.read(authControllerProvider)->switchTo("bob@acme.az"));
    QCOMPARE(*m_f->container.read(authControllerProvider)->state().activeEmail(), QStringLiteral("bob@acme.az"));
    session->tick();
    session->tick();
    session->tick();
    QTRY_COMPARE(m_f->mailCount("POST", "/scheduled/31/send"), 1);
    // Every send request must carry Ann's token, not that of Bob, who is now active.
    for (const test::RecordedRequest &request : m_f->service.requests()) {
        if (request.path == QLatin1String("/api/v1/scheduled/31/send"))
            QCOMPARE(request.header("authorization"), QByteArray("Bearer token-ann"));
    }
}

// Undo pressed on Ann's bar while Bob is shown takes the message back and opens it again in a
// compose screen that acts for Ann, as without a switch.
void UndoSendTest::undoAfterASwitchReopensForThePostingAccount()
{
    m_f->onMail("DELETE", "/scheduled/31", test::FakeReply::data(held(31, "cancelled")));
    // Read before the switch, while Ann is still the active account.
    const QString ann = PageOwner::active(m_f->container)->key();
    UndoSendSession *session = startBar(5);
    QSignalSpy finished(session, &UndoSendSession::finished);
    test::await(m_f->container.read(authControllerProvider)->switchTo("bob@acme.az"));
    host().act();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_f->mailCount("DELETE", "/scheduled/31"), 1);
    QCOMPARE(m_navigator->composed.size(), 1);
    // The compose screen acts for Ann although Bob is the one shown.
    QCOMPARE(m_navigator->composed.first().owner, ann);
    QCOMPARE(m_navigator->composed.first().draftUid, std::optional<qint64>(812));
}

QTEST_MAIN(UndoSendTest)
#include "tst_undo_send.moc"
