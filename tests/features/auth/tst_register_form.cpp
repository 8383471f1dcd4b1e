/*
 * Tests the registration controller's local checks, request body, server error routing and success
 * path. The Form helper bundles an AuthFixture and a RegisterController. Its constructor starts
 * auth, sets English, scripts a token reply on the mail service, and starts the controller with a
 * strings supplier. Each test scripts the provider's register reply, fills the fields, sets
 * consent, awaits submitted(), then reads field and banner messages and the request recorded by
 * the fixture.
 */
#include "features/auth/RegisterController.h"
#include "core/i18n/LocaleController.h"
#include "support/AuthFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// A fake successful registration body with a token and a user, parsed into JSON in each test that
// needs it.
const QByteArray registered = R"({"token":"jwt-new","user":{"name":"Boss","id":"41"}})";

// f is declared before form, so the fixture is built before the controller and destroyed after it.
struct Form {
    Form()
    {
        AuthController &auth = f.start();
        f.container.read(localeProvider)->set("en");
        // The reply is scripted before the controller starts, so it is already in place for
        // anything start sends.
        f.onMail("POST", "/auth/corvane", FakeReply::data(QJsonObject{{"token", "company-token"}}));
        form.start(auth, [this] { return f.strings(); });
    }
    // Counts the POST requests to the register path in the fixture's service record.
    int sent() const { return f.service.count("POST", QStringLiteral("/api/mobile/register")); }
    // Returns the body of the first recorded register request, or an empty object if none was
    // sent.
    QJsonObject body() const
    {
        for (const RecordedRequest &request : f.service.requests()) {
            if (request.path == QStringLiteral("/api/mobile/register"))
                return request.json().toObject();
        }
        return {};
    }

    AuthFixture f;
    RegisterController form;
};

} // namespace

class RegisterFormTest : public QObject {
    Q_OBJECT
private slots:
    void localChecks_data();
    void localChecks();
    void optionalFieldsLeftOut_data();
    void optionalFieldsLeftOut();
    void consentMissingShowsOnlyTheSnackBar();
    void serverErrors_data();
    void serverErrors();
    void successLandsInTheManagerShell();
};

void RegisterFormTest::localChecks_data()
{
    QTest::addColumn<QStringList>("fields"); // first, last, e-mail, password
    QTest::addColumn<QString>("field");      // the one that fails; empty: all pass
    QTest::addColumn<QString>("message");

    // A first name made only of spaces counts as missing, so names are trimmed before the required
    // check.
    QTest::newRow("first name of spaces") << QStringList{"  ", "Aliyev", "a@b.az", "password1"} << "name" << "This field is required.";
    QTest::newRow("last name empty") << QStringList{"Ali", "", "a@b.az", "password1"} << "surname" << "This field is required.";
    QTest::newRow("e-mail empty") << QStringList{"Ali", "Aliyev", "  ", "password1"} << "email" << "Enter your email address.";
    QTest::newRow("e-mail without dot") << QStringList{"Ali", "Aliyev", "a@b", "password1"} << "email" << "Enter a valid email address.";
    // A one-letter top-level part fails, as it does on the sign-in form.
    QTest::newRow("e-mail short top level") << QStringList{"Ali", "Aliyev", "a@b.c", "password1"} << "email" << "Enter a valid email address.";
    // Seven characters fail the length rule; the row below shows that eight spaces pass it.
    QTest::newRow("password of seven") << QStringList{"Ali", "Aliyev", "a@b.az", "1234567"} << "password" << "At least 8 characters";
    QTest::newRow("password of eight spaces passes") << QStringList{"Ali", "Aliyev", " a@b.az ", "        "} << "" << "";
}

void RegisterFormTest::localChecks()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, field);
    QFETCH(QString, message);

    Form t;
    t.f.onProvider("POST", "/register", FakeReply::json(200, QJsonDocument::fromJson(registered).object()));
    // The setFields arguments are first name, last name, e-mail, phone, company and password;
    // phone and company are left empty here.
    t.form.setFields(fields[0], fields[1], fields[2], "", "", fields[3]);
    t.form.setAccepted(true);
    QCOMPARE(t.form.fieldMessage(field), QString()); // nothing before a submit
    // submitted() resolves to true only when the registration went through.
    const bool done = await(t.form.submitted());
    // A row with an empty field name expects success, and any other row expects failure.
    QCOMPARE(done, field.isEmpty());
    if (!field.isEmpty()) {
        QCOMPARE(t.form.fieldMessage(field), message);
        QCOMPARE(t.sent(), 0);
        return;
    }
    QCOMPARE(t.body().value("password").toString(), fields[3]); // as typed
    QCOMPARE(t.body().value("email").toString(), "a@b.az");
}

void RegisterFormTest::optionalFieldsLeftOut_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QJsonValue>("sentPhone");
    QTest::addColumn<QJsonValue>("sentCompany");
    // An undefined JSON value means the key must be absent from the sent body.
    QTest::newRow("both empty") << "" << "" << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined);
    // A phone of only spaces is left out entirely, and the company is sent trimmed.
    QTest::newRow("phone of spaces") << "   " << " Acme " << QJsonValue(QJsonValue::Undefined) << QJsonValue("Acme");
    QTest::newRow("both given") << " +994 50 1 " << "Acme" << QJsonValue("+994 50 1") << QJsonValue("Acme");
}

void RegisterFormTest::optionalFieldsLeftOut()
{
    QFETCH(QString, phone);
    QFETCH(QString, company);
    QFETCH(QJsonValue, sentPhone);
    QFETCH(QJsonValue, sentCompany);

    Form t;
    t.f.onProvider("POST", "/register", FakeReply::json(200, QJsonDocument::fromJson(registered).object()));
    t.form.setFields(" Ali ", "Aliyev", "boss@acme.az", phone, company, "password1");
    t.form.setAccepted(true);
    QVERIFY(await(t.form.submitted()));
    // QJsonObject::value returns Undefined for a missing key, so comparing with Undefined checks
    // that the key is absent.
    QCOMPARE(t.body().value("phone"), sentPhone);
    QCOMPARE(t.body().value("company_name"), sentCompany);
    QCOMPARE(t.body().value("name").toString(), "Ali");
}

void RegisterFormTest::consentMissingShowsOnlyTheSnackBar()
{
    Form t;
    QSignalSpy snack(&t.form, &RegisterController::consentMissing);
    // setAccepted is never called, so consent is missing.
    t.form.setFields("Ali", "Aliyev", "boss@acme.az", "", "", "password1");
    QVERIFY(!await(t.form.submitted()));
    QCOMPARE(snack.count(), 1);
    // The consentMissing signal carries the consent label text as its argument.
    QCOMPARE(snack.first().first().toString(), "I accept the Corvane terms of use");
    QCOMPARE(t.sent(), 0);
    // Missing consent shows no banner; the snack bar is the only feedback.
    QCOMPARE(t.form.bannerMessage(), QString());
}

void RegisterFormTest::serverErrors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("field");   // where a message shows; empty: none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("banner");

    // A server error naming email goes under the e-mail field, with no banner.
    QTest::newRow("e-mail taken under its field")
        << QByteArray(R"({"message":"Taken.","field":"email"})") << "email" << "Taken." << "";
    // A server error naming company_name is shown only in the banner.
    QTest::newRow("company only in the banner")
        << QByteArray(R"({"message":"Too long.","field":"company_name"})") << "" << "" << "Too long.";
    QTest::newRow("no field errors in the banner") << QByteArray(R"({"message":"Invalid."})") << "" << "" << "Invalid.";
}

void RegisterFormTest::serverErrors()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, field);
    QFETCH(QString, message);
    QFETCH(QString, banner);

    Form t;
    t.f.onProvider("POST", "/register", FakeReply::raw(422, body));
    t.form.setFields("Ali", "Aliyev", "boss@acme.az", "", "Acme", "password1");
    t.form.setAccepted(true);
    QVERIFY(!await(t.form.submitted()));
    QCOMPARE(t.form.bannerMessage(), banner);
    if (!field.isEmpty())
        QCOMPARE(t.form.fieldMessage(field), message);
    // In every row the company field gets no message, whatever the server named.
    QCOMPARE(t.form.fieldMessage("company"), QString());
}

void RegisterFormTest::successLandsInTheManagerShell()
{
    Form t;
    QSignalSpy done(&t.form, &RegisterController::registered);
    t.f.onProvider("POST", "/register", FakeReply::json(200, QJsonDocument::fromJson(registered).object()));
    t.form.setFields("Ali", "Aliyev", "boss@acme.az", "", "", "password1");
    t.form.setAccepted(true);
    QVERIFY(await(t.form.submitted()));
    // Success emits registered exactly once and leaves the session signed in with a manager
    // session.
    QCOMPARE(done.count(), 1);
    QCOMPARE(t.f.state().stage(), AuthStage::loggedIn);
    QVERIFY(t.f.state().hasManagerSession());
}

QTEST_MAIN(RegisterFormTest)
#include "tst_register_form.moc"
