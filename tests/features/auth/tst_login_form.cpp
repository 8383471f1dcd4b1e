/*
 * Tests the sign-in form's static checks and its behaviour over a fake auth setup. The data-driven
 * tests feed the static e-mail check, password check and error placement, and compare the results
 * with English strings from L, where an empty expected string means no problem. The later tests
 * each build their own AuthFixture, start an AuthController, and give the form that controller,
 * the fixture's store and a strings supplier. They then script fake server replies, submit, and
 * read the per-field and banner errors, the recorded request bodies and the emitted signals.
 * Because every test builds a fresh fixture, scripted replies and recorded requests never carry
 * from one test to the next.
 */
#include "features/auth/LoginForm.h"

#include "core/auth/AuthController.h"
#include "core/config/Env.h"
#include "l10n/L.h"
#include "support/AuthFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The English strings are built once and shared by the data functions and the comparisons, so
// expected messages follow whatever L returns rather than fixed text.
const L en = LEn();

} // namespace

class LoginFormTest : public QObject {
    Q_OBJECT
private slots:
    void emailCheck_data();
    void emailCheck();
    void passwordCheck_data();
    void passwordCheck();
    void errorPlacement_data();
    void errorPlacement();
    void failedCheckSendsNothing();
    void mailboxSignInSendsTrimmedAddressAndPasswordAsTyped();
    void serverFieldErrorShowsUnderTheFieldNotInTheBanner();
    void switchingModeClearsTheErrorOnce();
    void prefillOffersTheRememberedAddress();
    void footerLinksOpenTheSite();
};

void LoginFormTest::emailCheck_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("message");
    // Rows that expect an empty message are addresses that must pass the check.
    const QString empty = en.loginEmailEmpty();
    const QString malformed = en.loginEmailMalformed();
    QTest::newRow("empty") << "" << empty;
    // An address of spaces gets the empty-field message, not the malformed one, so the check trims
    // before testing for emptiness.
    QTest::newRow("only spaces") << "   " << empty;
    QTest::newRow("plain address") << "ann@acme.az" << "";
    // A tab and spaces around a valid address still pass, which is the same trimming at work.
    QTest::newRow("spaces around pass") << "  ann@acme.az \t" << "";
    QTest::newRow("dots before the last one") << "ann.lee@mail.acme.co.az" << "";
    // A single character after the last dot fails, so the part after the final dot must be at
    // least two characters long.
    QTest::newRow("one letter after the last dot") << "ann@acme.a" << malformed;
    QTest::newRow("no dot after the at sign") << "ann@acme" << malformed;
    QTest::newRow("space inside") << "ann lee@acme.az" << malformed;
    QTest::newRow("second at sign") << "ann@lee@acme.az" << malformed;
    QTest::newRow("no local part") << "@acme.az" << malformed;
    QTest::newRow("no at sign") << "ann.acme.az" << malformed;
    // A no-break space inside the address fails just as a plain space does.
    QTest::newRow("no-break space inside") << QStringLiteral("ann\u00a0x@acme.az") << malformed;
}

void LoginFormTest::emailCheck()
{
    QFETCH(QString, email);
    QFETCH(QString, message);
    QCOMPARE(LoginForm::emailProblem(email, en), message);
}

// Unlike the address, the password is not trimmed: three spaces count as content and pass.
void LoginFormTest::passwordCheck_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << en.loginPasswordEmpty();
    QTest::newRow("only spaces count as content") << "   " << "";
    QTest::newRow("plain") << "secret" << "";
}

void LoginFormTest::passwordCheck()
{
    QFETCH(QString, password);
    QFETCH(QString, message);
    QCOMPARE(LoginForm::passwordProblem(password, en), message);
    // The Russian strings are checked only for emptiness, which shows the verdict does not depend
    // on the language without relying on any Russian text.
    QCOMPARE(LoginForm::passwordProblem(password, LRu()).isEmpty(), message.isEmpty());
}

void LoginFormTest::errorPlacement_data()
{
    // kind -1: no error.
    QTest::addColumn<int>("kind");
    // The fields column maps a field name to its server messages, the email and password columns
    // hold the text expected under those fields, and the banner column holds the expected banner
    // text.
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("banner");
    // The kind is stored as an int so that -1 can mean no error; errorPlacement casts it back to
    // ApiErrorKind.
    const int validation = int(ApiErrorKind::validation);
    const QString invalid = QStringLiteral("The given data was invalid.");
    QTest::newRow("no error") << -1 << QVariantMap() << "" << "" << "";
    // Only the first message of a field is shown: "Second." is dropped.
    QTest::newRow("e-mail field error: first message under the field, no banner")
        << validation << QVariantMap{{"email", QStringList{"Unknown mailbox.", "Second."}}}
        << "Unknown mailbox." << "" << "";
    QTest::newRow("password field error: under the field, no banner")
        << validation << QVariantMap{{"password", QStringList{"Too short."}}} << "" << "Too short." << "";
    QTest::newRow("both fields")
        << validation << QVariantMap{{"email", QStringList{"Bad."}}, {"password", QStringList{"Worse."}}}
        << "Bad." << "Worse." << "";
    // A validation error for a field the form does not show goes to the banner, with the error's
    // own message.
    QTest::newRow("validation for another field: banner")
        << validation << QVariantMap{{"device_name", QStringList{"Too long."}}} << "" << "" << invalid;
    QTest::newRow("validation without fields: banner") << validation << QVariantMap() << "" << "" << invalid;
    // The unauthorized and server rows keep status 422 in the built error, yet they expect a
    // banner, so placement follows the kind and not the status code.
    QTest::newRow("refused sign-in: banner")
        << int(ApiErrorKind::unauthorized) << QVariantMap() << "" << "" << invalid;
    // For a non-validation kind, a field message is placed under the field and the banner is still
    // filled.
    QTest::newRow("server error carrying a field message: under the field and in the banner")
        << int(ApiErrorKind::server) << QVariantMap{{"email", QStringList{"Locked."}}} << "Locked." << ""
        << invalid;
}

void LoginFormTest::errorPlacement()
{
    QFETCH(int, kind);
    QFETCH(QVariantMap, fields);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, banner);
    // With no value in the optional, place gets no error and the test expects all three strings to
    // be empty.
    std::optional<ApiError> error;
    if (kind >= 0) {
        ApiError::FieldErrors fieldErrors;
        // The QVariantMap rows are turned into FieldErrors one key at a time, each value as a
        // string list.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            fieldErrors.insert(it.key(), it.value().toStringList());
        error = ApiError(ApiErrorKind(kind), QStringLiteral("The given data was invalid."), std::nullopt,
                         422, fieldErrors);
    }
    const LoginForm::Placement placement = LoginForm::place(error);
    QCOMPARE(placement.email, email);
    QCOMPARE(placement.password, password);
    QCOMPARE(placement.banner, banner);
}

void LoginFormTest::failedCheckSendsNothing()
{
    AuthFixture f;
    AuthController &auth = f.start();
    // The strings come through a lambda, so the form reads the fixture's current locale each time
    // it asks rather than when it is built.
    LoginForm form(&auth, f.store, [&f] { return f.strings(); });
    // The locale is set after the form is built, yet the messages below are English, because of
    // that lambda.
    f.container.read(localeProvider)->set(QStringLiteral("en"));

    // "ann@acme" has no dot after the at sign and the password is empty, so both checks fail and
    // submit returns false.
    QVERIFY(!form.submit(QStringLiteral("ann@acme"), QString()));
    QCOMPARE(form.emailError(), en.loginEmailMalformed());
    QCOMPARE(form.passwordError(), en.loginPasswordEmpty());
    QCOMPARE(form.bannerError(), QString());
    // Pending events are run before counting, so a zero count cannot come from a request that is
    // merely still queued.
    QCoreApplication::processEvents();
    QCOMPARE(f.mailCount("POST", "/auth/login"), 0);
    // A failed local check also leaves the controller idle.
    QVERIFY(!auth.state().busy());
}

void LoginFormTest::mailboxSignInSendsTrimmedAddressAndPasswordAsTyped()
{
    AuthFixture f;
    AuthController &auth = f.start();
    LoginForm form(&auth, f.store, [&f] { return f.strings(); });
    // A 401 reply with a message is scripted for the login request.
    f.onMail("POST", "/auth/login", FakeReply::json(401, QJsonObject{{"message", "Wrong password."}}));

    QSignalSpy finished(&form, &LoginForm::attemptFinished);
    // The address has its surrounding spaces trimmed before sending, and a password of two spaces
    // passes the local check.
    QVERIFY(form.submit(QStringLiteral("  ann@acme.az "), QStringLiteral("  ")));
    QVERIFY(auth.state().busy());
    // A second Enter while the first sign-in runs starts nothing.
    QVERIFY(!form.submit(QStringLiteral("ann@acme.az"), QStringLiteral("  ")));
    // The test waits up to five seconds for attemptFinished before it inspects the request.
    QVERIFY(finished.wait(5000));

    const auto sent = f.mailRequests("/auth/login");
    // Exactly one login request went out, although submit was called twice.
    QCOMPARE(sent.size(), 1);
    const QJsonObject body = sent.first().json().toObject();
    QCOMPARE(body.value("email").toString(), "ann@acme.az");
    QCOMPARE(body.value("password").toString(), "  ");
    // The device name comes from Env::deviceName, not from the form's input.
    QCOMPARE(body.value("device_name").toString(), Env::deviceName());
    // A refused sign-in shows the server's message in the banner and leaves the e-mail field
    // clear.
    QCOMPARE(form.bannerError(), "Wrong password.");
    QCOMPARE(form.emailError(), QString());
}

void LoginFormTest::serverFieldErrorShowsUnderTheFieldNotInTheBanner()
{
    AuthFixture f;
    AuthController &auth = f.start();
    LoginForm form(&auth, f.store, [&f] { return f.strings(); });
    // The 422 reply carries a message under errors.email in addition to the general message.
    f.onMail("POST", "/auth/login",
             FakeReply::json(422, QJsonObject{{"message", "The given data was invalid."},
                                              {"errors", QJsonObject{{"email", QJsonArray{"No such mailbox."}}}}}));

    QSignalSpy finished(&form, &LoginForm::attemptFinished);
    QVERIFY(form.submit(QStringLiteral("ann@acme.az"), QStringLiteral("pw")));
    QVERIFY(finished.wait(5000));
    QCOMPARE(form.emailError(), "No such mailbox.");
    QCOMPARE(form.bannerError(), QString());

    // A local failure takes the field's place while it lasts.
    QVERIFY(!form.submit(QString(), QStringLiteral("pw")));
    // The local empty-address message replaces the server's field message that was there before.
    QCOMPARE(form.emailError(), f.strings().loginEmailEmpty());
}

void LoginFormTest::switchingModeClearsTheErrorOnce()
{
    AuthFixture f;
    AuthController &auth = f.start();
    LoginForm form(&auth, f.store, [&f] { return f.strings(); });
    f.onMail("POST", "/auth/login", FakeReply::json(401, QJsonObject{{"message", "Wrong password."}}));
    QSignalSpy finished(&form, &LoginForm::attemptFinished);
    QVERIFY(form.submit(QStringLiteral("ann@acme.az"), QStringLiteral("pw")));
    QVERIFY(finished.wait(5000));
    QVERIFY(!form.bannerError().isEmpty());

    // Setting the mode the form already has emits no modeChanged signal and keeps the banner.
    QSignalSpy modeChanged(&form, &LoginForm::modeChanged);
    form.setMode(LoginMode::mailbox);
    QCOMPARE(modeChanged.count(), 0);
    QVERIFY(!form.bannerError().isEmpty());

    // A real mode change emits modeChanged once, clears the banner and also clears the
    // controller's error.
    form.setMode(LoginMode::corvane);
    QCOMPARE(form.mode(), LoginMode::corvane);
    QCOMPARE(modeChanged.count(), 1);
    QCOMPARE(form.bannerError(), QString());
    QVERIFY(!auth.state().error());
}

void LoginFormTest::prefillOffersTheRememberedAddress()
{
    AuthFixture f;
    AuthController &auth = f.start();
    // The address is saved and awaited before the form exists, so prefill has something to read.
    await(f.store->writeEmail(QStringLiteral("ann@acme.az")));
    LoginForm form(&auth, f.store, [&f] { return f.strings(); });
    QSignalSpy prefilled(&form, &LoginForm::prefilled);
    form.prefill();
    // prefill reports its result through the prefilled signal, so QTRY_COMPARE polls until it
    // arrives.
    QTRY_COMPARE(prefilled.count(), 1);
    QCOMPARE(prefilled.first().first().toString(), "ann@acme.az");
}

void LoginFormTest::footerLinksOpenTheSite()
{
    AuthFixture f;
    AuthController &auth = f.start();
    // The fourth argument is the fixture's URL opener, which records opened URLs so the test can
    // inspect them.
    LoginForm form(&auth, f.store, [&f] { return f.strings(); }, &f.platform.urls);
    // Only a path is passed; the test expects the host of Env::siteOrigin and the https scheme to
    // be added to it.
    form.openSite(QStringLiteral("/mexfilik.html"));
    QCOMPARE(f.platform.urls.openedUrls.size(), 1);
    QCOMPARE(f.platform.urls.openedUrls.first().path(), "/mexfilik.html");
    QCOMPARE(f.platform.urls.openedUrls.first().host(), Env::siteOrigin().host());
    QCOMPARE(f.platform.urls.openedUrls.first().scheme(), "https");
}

QTEST_MAIN(LoginFormTest)
#include "tst_login_form.moc"
