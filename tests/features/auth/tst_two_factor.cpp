/*
 * Tests the two-factor screen controller over an auth session paused at its second step. TwoStep
 * scripts a login reply that asks for a second factor with extra challenge fields, runs the login,
 * and starts the controller with the fixture's fake clock. The countdown therefore moves only when
 * a test advances that clock and calls tick. The tests cover clock formatting, expiry, six-digit
 * entry that submits on its own, refused codes, recovery-code mode, blocking while busy, error and
 * wait lines, and going back.
 */
#include "features/auth/TwoFactorController.h"
#include "core/i18n/LocaleController.h"
#include "support/AuthFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// fields is pasted straight after the challenge token, so it must start with a comma; an empty
// fields gives a challenge with no expiry information.
QByteArray challengeWith(const QByteArray &fields)
{
    return R"({"data":{"two_factor_required":true,"challenge_token":"ch-1")" + fields + "}}";
}

// A session waiting for its second step with the challenge `fields`, and the screen's
// controller over it.
struct TwoStep {
    // By default the challenge lasts 300 seconds and offers recovery codes.
    explicit TwoStep(const QByteArray &fields = R"(,"expires_in":300,"recovery_available":true)")
    {
        AuthController &auth = f.start();
        f.onMail("POST", "/auth/login", FakeReply::raw(200, challengeWith(fields)));
        f.run(auth.login("bob@acme.az", "pw", "Mac"));
        // The controller takes the fake clock, so remaining time depends only on clock.advance.
        form.start(auth, f.platform.clock);
    }
    // Counts the POST requests sent to the challenge path.
    int sent() const { return f.mailCount("POST", "/2fa/challenge"); }

    AuthFixture f;
    TwoFactorController form;
};

} // namespace

class TwoFactorTest : public QObject {
    Q_OBJECT
private slots:
    void clockText_data();
    void clockText();
    void countdown_data();
    void countdown();
    void noChallengeNoCountdown();
    void typing_data();
    void typing();
    void refusedCodeEmptiesTheBoxes_data();
    void refusedCodeEmptiesTheBoxes();
    void recoveryEntry_data();
    void recoveryEntry();
    void toggleClearsErrorAndFields();
    void noToggleWithoutRecovery();
    void busyBlocksEverything();
    void waitSentence();
    void backGivesUp();
};

void TwoFactorTest::clockText_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<QString>("text");
    QTest::newRow("five minutes") << qint64(300000) << "05:00";
    // 59900 ms is floored to 59 whole seconds, which gives "00:59".
    QTest::newRow("fractions are cut") << qint64(59900) << "00:59";
    // Minutes are not folded into hours: 4500000 ms is 4500 s, which is 75 minutes, shown as
    // "75:00".
    QTest::newRow("over an hour shows whole minutes") << qint64(4500000) << "75:00";
    QTest::newRow("zero") << qint64(0) << "00:00";
    QTest::newRow("below zero counts as zero") << qint64(-5000) << "00:00";
}

void TwoFactorTest::clockText()
{
    QFETCH(qint64, msecs);
    QFETCH(QString, text);
    QCOMPARE(TwoFactorController::clockText(msecs), text);
}

void TwoFactorTest::countdown_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<qint64>("advance"); // ms the clock moves before the tick
    QTest::addColumn<bool>("expired");
    QTest::addColumn<QString>("clock");

    // A fresh 300-second challenge shows "05:00" before the clock moves.
    QTest::newRow("lifetime, fresh") << QByteArray(R"(,"expires_in":300)") << qint64(0) << false << "05:00";
    QTest::newRow("lifetime, one tick later") << QByteArray(R"(,"expires_in":300)") << qint64(1000) << false << "04:59";
    // Advancing by exactly the 300000 ms lifetime expires the challenge at exactly zero.
    QTest::newRow("lifetime runs out") << QByteArray(R"(,"expires_in":300)") << qint64(300000) << true << "00:00";
    QTest::newRow("past the end stays at zero") << QByteArray(R"(,"expires_in":300)") << qint64(400000) << true << "00:00";
    // With neither an expiry moment nor a lifetime in the challenge, the screen counts as expired
    // at once.
    QTest::newRow("no moment and no lifetime: expired at once") << QByteArray() << qint64(0) << true << "00:00";
    QTest::newRow("over an hour") << QByteArray(R"(,"expires_in":4500)") << qint64(0) << false << "75:00";
}

void TwoFactorTest::countdown()
{
    QFETCH(QByteArray, fields);
    QFETCH(qint64, advance);
    QFETCH(bool, expired);
    QFETCH(QString, clock);

    TwoStep s(fields);
    QVERIFY(s.form.timerRunning());
    // The clock is moved first and tick is called after it; the shown values are recomputed only
    // at the tick.
    s.f.platform.clock.advance(advance);
    s.form.tick();
    QCOMPARE(s.form.expired(), expired);
    QCOMPARE(s.form.countdownShown(), !expired); // the line goes as the banner comes
    QCOMPARE(s.form.entryEnabled(), !expired);
    QCOMPARE(s.form.clock(), clock);
    QVERIFY(s.form.timerRunning()); // ticks on after zero

    // An expired screen sends nothing, however the entry came.
    s.f.onMail("POST", "/2fa/challenge", FakeReply::json(422, QJsonObject{{"message", "No."}}));
    // typeCode returns false on an expired screen, so even a full six-digit code is refused.
    QCOMPARE(s.form.typeCode("123456"), !expired);
    if (expired) {
        // An explicit submit on an expired screen also sends nothing.
        s.form.submit();
        QCOMPARE(s.sent(), 0);
    }
}

void TwoFactorTest::noChallengeNoCountdown()
{
    AuthFixture f;
    AuthController &auth = f.start();
    TwoFactorController form;
    form.start(auth, f.platform.clock);
    // Without a pending challenge, start runs no timer and the screen is neither expired nor
    // counting down.
    QVERIFY(!form.timerRunning());
    QVERIFY(!form.expired());
    QVERIFY(!form.countdownShown());
}

void TwoFactorTest::typing_data()
{
    QTest::addColumn<QStringList>("keys"); // each the field's whole text after a key
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("pressEnter");
    QTest::addColumn<int>("sent");

    // Typing the sixth digit submits without Enter; the 422 reply then empties the code.
    QTest::newRow("sixth digit submits") << QStringList{"1", "12", "123", "1234", "12345", "123456"} << "" << false << 1;
    // Enter with only five digits sends nothing and keeps them.
    QTest::newRow("enter with five digits does nothing") << QStringList{"12345"} << "12345" << true << 0;
    // A change that adds a letter is refused, so the earlier "1" stays.
    QTest::newRow("letters are refused") << QStringList{"1", "1a"} << "1" << true << 0;
    // Text longer than six digits is refused and the last accepted value stays.
    QTest::newRow("a seventh digit is refused") << QStringList{"12345", "1234567"} << "12345" << false << 0;
    QTest::newRow("spaces are refused") << QStringList{"12 3"} << "" << false << 0;
}

void TwoFactorTest::typing()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, code);
    QFETCH(bool, pressEnter);
    QFETCH(int, sent);

    TwoStep s;
    s.f.onMail("POST", "/2fa/challenge", FakeReply::json(422, QJsonObject{{"message", "Wrong code."}}));
    for (const QString &text : keys)
        s.form.typeCode(text);
    if (pressEnter)
        s.form.submit();
    // The send is asynchronous, so the count is polled rather than read at once.
    QTRY_COMPARE(s.sent(), sent);
    QTRY_VERIFY(!s.form.busy());
    QCOMPARE(s.form.code(), code); // a refused code is emptied
    if (sent)
        QCOMPARE(s.f.mailRequests("/2fa/challenge").first().json().toObject().value("code").toString(), "123456");
}

void TwoFactorTest::refusedCodeEmptiesTheBoxes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("danger");
    // A wrong code and a server failure both turn the boxes red.
    QTest::newRow("wrong code") << 422 << true;
    QTest::newRow("server failure") << 500 << true;
}

void TwoFactorTest::refusedCodeEmptiesTheBoxes()
{
    QFETCH(int, status);
    QFETCH(bool, danger);

    TwoStep s;
    s.f.onMail("POST", "/2fa/challenge", FakeReply::json(status, QJsonObject{{"message", "Wrong code."}}));
    QSignalSpy focus(&s.form, &TwoFactorController::focusCode);
    s.f.run(s.form.submitted()); // nothing typed: nothing sent
    QCOMPARE(s.sent(), 0);
    s.form.typeCode("12345");
    // The sixth digit makes typeCode return true and start the request.
    QVERIFY(s.form.typeCode("123456"));
    QTRY_VERIFY(!s.form.busy());
    QTRY_COMPARE(s.form.code(), QString());
    // After a refusal, focusCode is emitted exactly once so the view can put focus back in the
    // boxes.
    QCOMPARE(focus.count(), 1);
    QCOMPARE(s.form.boxesInDanger(), danger);
    QVERIFY(!s.form.errorMessage().isEmpty());
    // A refused code leaves the session waiting at the two-factor step.
    QCOMPARE(s.f.state().stage(), AuthStage::twoFactor);

    // The boxes stay red while the next code is typed.
    s.form.typeCode("12");
    QCOMPARE(s.form.boxesInDanger(), danger);
}

void TwoFactorTest::recoveryEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // empty: nothing sent
    // A recovery code made only of spaces sends nothing and stays in the field as typed.
    QTest::newRow("only spaces do nothing") << "   " << "";
    // The code is trimmed, and its letters are sent in the case they were typed.
    QTest::newRow("trimmed, letters as typed") << "  abCD-1234 " << "abCD-1234";
}

void TwoFactorTest::recoveryEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);

    TwoStep s;
    s.f.onMail("POST", "/2fa/challenge", FakeReply::json(422, QJsonObject{{"message", "No."}}));
    // toggleMode switches to recovery-code entry before the code is set.
    s.form.toggleMode();
    QVERIFY(s.form.recoveryMode());
    s.form.setRecoveryCode(typed);
    s.f.run(s.form.submitted());
    if (sent.isEmpty()) {
        QCOMPARE(s.sent(), 0);
        QCOMPARE(s.form.recoveryCode(), typed);
        return;
    }
    QCOMPARE(s.f.mailRequests("/2fa/challenge").first().json().toObject().value("recovery_code").toString(), sent);
    QCOMPARE(s.form.recoveryCode(), QString()); // emptied after a failed attempt too
}

void TwoFactorTest::toggleClearsErrorAndFields()
{
    TwoStep s;
    s.f.onMail("POST", "/2fa/challenge", FakeReply::json(422, QJsonObject{{"message", "No."}}));
    s.form.typeCode("123456");
    QTRY_VERIFY(s.f.state().error().has_value());
    // Two digits are typed after the failure, so the test can check that toggling empties them.
    s.form.typeCode("12");

    QSignalSpy focus(&s.form, &TwoFactorController::focusCode);
    s.form.toggleMode();
    QVERIFY(s.form.recoveryMode());
    // Switching to recovery clears the session's error and the code boxes, and emits no focusCode.
    QVERIFY(!s.f.state().error());
    QCOMPARE(s.form.code(), QString());
    QCOMPARE(focus.count(), 0);
    s.form.setRecoveryCode("abc");
    // Switching back empties the recovery code and emits focusCode once, returning focus to the
    // boxes.
    s.form.toggleMode();
    QVERIFY(!s.form.recoveryMode());
    QCOMPARE(s.form.recoveryCode(), QString());
    QCOMPARE(focus.count(), 1);
}

void TwoFactorTest::noToggleWithoutRecovery()
{
    TwoStep without(R"(,"expires_in":300)");
    // recoveryAvailable follows the recovery_available flag of the challenge.
    QVERIFY(!without.form.recoveryAvailable());
    TwoStep with;
    QVERIFY(with.form.recoveryAvailable());
}

void TwoFactorTest::busyBlocksEverything()
{
    TwoStep s;
    FakeReply slow = FakeReply::json(422, QJsonObject{{"message", "No."}});
    // The 300 ms delay keeps the request in flight while the test tries the other actions.
    slow.delay = std::chrono::milliseconds(300);
    s.f.onMail("POST", "/2fa/challenge", slow);
    s.form.typeCode("123456");
    QVERIFY(s.form.busy());
    QVERIFY(!s.form.entryEnabled());
    // While busy, typing, toggling and going back are all ignored.
    QVERIFY(!s.form.typeCode("1"));
    s.form.toggleMode();
    QVERIFY(!s.form.recoveryMode());
    s.form.back();
    QCOMPARE(s.f.state().stage(), AuthStage::twoFactor);
    QTRY_VERIFY(!s.form.busy());
    // Only the one request started before the delay was sent.
    QCOMPARE(s.sent(), 1);
}

void TwoFactorTest::waitSentence()
{
    AuthFixture f;
    f.container.read(localeProvider)->set("en");
    const L en = f.strings();
    // errorLine appends a wait sentence for a non-negative number of seconds; -1 leaves the
    // message alone.
    QCOMPARE(TwoFactorController::errorLine(en, "Too many attempts.", 30), "Too many attempts. Wait 30 seconds.");
    QCOMPARE(TwoFactorController::errorLine(en, "Too many attempts.", -1), "Too many attempts.");
    QCOMPARE(TwoFactorController::timeLeftLine(en, "04:59"), "Code expires in 04:59");

    TwoStep s;
    s.f.onMail("POST", "/2fa/challenge",
               FakeReply::json(429, QJsonObject{{"message", "Slow down."}}).withHeader("Retry-After", "30"));
    s.form.typeCode("123456");
    QTRY_VERIFY(s.f.state().error().has_value());
    QCOMPARE(s.form.waitSeconds(), 30);
    QVERIFY(s.form.boxesInDanger());
}

void TwoFactorTest::backGivesUp()
{
    TwoStep s;
    s.form.back();
    // back gives up the challenge and leaves the session signed out.
    QCOMPARE(s.f.state().stage(), AuthStage::loggedOut);
    // A tick after the challenge is gone keeps the deadline the screen opened with.
    s.form.tick();
    QVERIFY(!s.form.expired());
}

QTEST_MAIN(TwoFactorTest)
#include "tst_two_factor.moc"
