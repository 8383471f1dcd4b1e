/*
 * Tests how the account, signature, contact and two-factor models read JSON: which source wins
 * when fields overlap, how numbers, text and nulls are turned into values, and which wrong types
 * throw parse::ModelTypeError. Each case turns a literal JSON text into an object with jsonObject,
 * hands it to a model's static parse, and checks its getters. Data-driven slots take their rows
 * from the matching _data slot. initTestCase fixes the local time zone before any date is parsed.
 */
#include "core/api/models/AccountInfo.h"
#include "core/api/models/Contact.h"
#include "core/api/models/ParseRules.h"
#include "core/api/models/Signature.h"
#include "core/api/models/TwoFactorChallenge.h"
#include "core/api/models/TwoFactorEnrollment.h"
#include "core/api/models/TwoFactorStatus.h"
#include "support/ModelFixture.h"

#include <QtTest>

using namespace vexlo;
using vexlo::test::jsonObject;

class AccountModelsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void accountEmail_data();
    void accountEmail();
    void accountLabel_data();
    void accountLabel();
    void accountFieldsAndCompany();
    void accountFromStoredAccount();
    void accountFieldOfWrongTypeFails_data();
    void accountFieldOfWrongTypeFails();
    void signature();
    void contact();
    void twoFactorStatus();
    void enrollmentCodes_data();
    void enrollmentCodes();
    void challenge();
    void unkeptFieldsOfWrongTypeFail_data();
    void unkeptFieldsOfWrongTypeFail();
};

// Fixes the local zone so parsed dates do not depend on the machine that runs the test.
void AccountModelsTest::initTestCase() { test::useLocalTimeZone("Asia/Baku"); }

void AccountModelsTest::accountEmail_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("email");
    // When both are present, the account's email wins over the user's.
    QTest::newRow("both: the account's") << QByteArray(R"({"account": {"email": "a@x.az"}, "user": {"email": "u@x.az"}})") << "a@x.az";
    QTest::newRow("only the user's") << QByteArray(R"({"account": {}, "user": {"email": "u@x.az"}})") << "u@x.az";
    // A null account email counts as missing and falls back to the user's, but an empty string is
    // kept as it is. Only a missing or null value falls through.
    QTest::newRow("account email null: the user's") << QByteArray(R"({"account": {"email": null}, "user": {"email": "u@x.az"}})") << "u@x.az";
    QTest::newRow("account empty email is kept") << QByteArray(R"({"account": {"email": ""}, "user": {"email": "u@x.az"}})") << "";
    // An account that is not an object is passed over as a whole rather than failing.
    QTest::newRow("account not an object") << QByteArray(R"({"account": "a@x.az", "user": {"email": "u@x.az"}})") << "u@x.az";
    // A number is turned into its text: 5 becomes "5".
    QTest::newRow("number in text form") << QByteArray(R"({"account": {"email": 5}})") << "5";
    // A user that is an array gives no email either; the result is empty, not an error.
    QTest::newRow("neither") << QByteArray(R"({"account": {}, "user": []})") << "";
}

void AccountModelsTest::accountEmail()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, email);
    const AccountInfo info = AccountInfo::parse(jsonObject(json));
    QCOMPARE(info.email(), email);
    // These rows carry no name fields, so the label falls back to the email and the same expected
    // value checks both.
    QCOMPARE(info.label(), email); // no names in these answers
}

void AccountModelsTest::accountLabel_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");
    // Label order: the trimmed display_name, else the trimmed account name, else the email. A
    // value that trims to empty counts as missing, so "   " passes over to "  Ann Lee ", which
    // gives "Ann Lee".
    QTest::newRow("display name, trimmed")
        << QByteArray(R"({"account": {"email": "a@x.az", "name": "Ann"}, "user": {"display_name": " Boss "}})") << "Boss";
    QTest::newRow("blank display name: trimmed name")
        << QByteArray(R"({"account": {"email": "a@x.az", "name": "  Ann Lee "}, "user": {"display_name": "   "}})") << "Ann Lee";
    QTest::newRow("blank both: address")
        << QByteArray(R"({"account": {"email": "a@x.az", "name": " "}, "user": {"display_name": ""}})") << "a@x.az";
    QTest::newRow("none: address") << QByteArray(R"({"account": {"email": "a@x.az"}})") << "a@x.az";
}

void AccountModelsTest::accountLabel()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, label);
    QCOMPARE(AccountInfo::parse(jsonObject(json)).label(), label);
}

void AccountModelsTest::accountFieldsAndCompany()
{
    const AccountInfo info = AccountInfo::parse(jsonObject(R"({
        "account": {"email": "a@x.az", "name": " Ann "},
        "user": {"display_name": "Ann L.", "avatar_url": "/me/avatar", "logo_url": null},
        "company": {"name": "Acme", "co_manager": true, "domains": [{"domain": "x.az"}]}})"));
    QCOMPARE(info.name(), std::optional<QString>(QStringLiteral(" Ann "))); // kept as sent
    QCOMPARE(info.displayName(), std::optional<QString>(QStringLiteral("Ann L.")));
    QCOMPARE(info.avatarUrl(), std::optional<QString>(QStringLiteral("/me/avatar")));
    // A null logo_url reads as no value, not as an empty string.
    QVERIFY(!info.logoUrl());
    QVERIFY(info.company());
    // The company is kept as its JSON object and read here by key.
    QCOMPARE(info.company()->value(u"name").toString(), QStringLiteral("Acme"));
    QVERIFY(info.company()->value(u"co_manager").toBool());

    // A company given as text or null gives no company rather than an error, unlike the
    // wrong-typed name fields below.
    QVERIFY(!AccountInfo::parse(jsonObject(R"({"company": "Acme"})")).company());
    QVERIFY(!AccountInfo::parse(jsonObject(R"({"company": null})")).company());
    // A company inside "account" is not the account's company.
    QVERIFY(!AccountInfo::parse(jsonObject(R"({"account": {"company": {"name": "x"}}})")).company());
}

void AccountModelsTest::accountFromStoredAccount()
{
    // The stored-account constructor takes an email and an optional name. Its label trims the
    // name, or falls back to the email when the name is std::nullopt, and every other field stays
    // empty.
    const AccountInfo stored(QStringLiteral("a@x.az"), QStringLiteral("  Ann "));
    QCOMPARE(stored.email(), QStringLiteral("a@x.az"));
    QCOMPARE(stored.label(), QStringLiteral("Ann"));
    QVERIFY(!stored.displayName() && !stored.avatarUrl() && !stored.logoUrl() && !stored.company());
    QCOMPARE(AccountInfo(QStringLiteral("b@x.az"), std::nullopt).label(), QStringLiteral("b@x.az"));
}

void AccountModelsTest::accountFieldOfWrongTypeFails_data()
{
    QTest::addColumn<QByteArray>("json");
    // Unlike the email, these fields are not turned into text: any value other than a string or
    // null throws.
    QTest::newRow("account name") << QByteArray(R"({"account": {"name": 5}})");
    QTest::newRow("display name") << QByteArray(R"({"user": {"display_name": true}})");
    QTest::newRow("avatar url") << QByteArray(R"({"user": {"avatar_url": {}}})");
    QTest::newRow("logo url") << QByteArray(R"({"user": {"logo_url": []}})");
}

void AccountModelsTest::accountFieldOfWrongTypeFails()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, AccountInfo::parse(jsonObject(json)));
}

void AccountModelsTest::signature()
{
    const Signature signature = Signature::parse(jsonObject(
        R"({"id": "7", "body": "<p>Best</p>", "address": "a@x.az", "lang": null, "is_primary": true})"));
    QCOMPARE(signature.id(), qint64(7));
    QCOMPARE(signature.body(), QStringLiteral("<p>Best</p>"));
    const Signature bare = Signature::parse(jsonObject("{}"));
    // An empty object gives id 0 and a null body, not a failure.
    QCOMPARE(bare.id(), qint64(0));
    QCOMPARE(bare.body(), QString());
}

void AccountModelsTest::contact()
{
    // An is_shared of 1 is not read as true: only a JSON true sets it. A missing id gives 0, a
    // missing email an empty string, and a missing role or phone no value.
    const Contact bare = Contact::parse(jsonObject(R"({"name": "Ann", "is_shared": 1})"));
    QCOMPARE(bare.id(), qint64(0));
    QVERIFY(!bare.isShared());
    QCOMPARE(bare.email(), QString());
    QVERIFY(!bare.role() && !bare.phone());

    const Contact full = Contact::parse(jsonObject(R"({"id": 3, "name": "Ann", "email": "a@x.az", "role": "CFO",
        "phone": "+994 12", "is_shared": true, "group_name": "Finance", "dept": null})"));
    QCOMPARE(full.id(), qint64(3));
    QCOMPARE(full.name(), QStringLiteral("Ann"));
    QCOMPARE(full.email(), QStringLiteral("a@x.az"));
    QCOMPARE(full.role(), std::optional<QString>(QStringLiteral("CFO")));
    QCOMPARE(full.phone(), std::optional<QString>(QStringLiteral("+994 12")));
    QVERIFY(full.isShared());
}

void AccountModelsTest::twoFactorStatus()
{
    const TwoFactorStatus status = TwoFactorStatus::parse(jsonObject(
        R"({"enabled": true, "pending": "true", "recovery_codes_remaining": "8", "confirmed_at": "2024-01-01"})"));
    QVERIFY(status.enabled());
    // pending given as the text "true" reads as false, while the count given as the text "8" is
    // read as 8.
    QVERIFY(!status.pending());
    QCOMPARE(status.recoveryCodesRemaining(), qint64(8));
    // A missing count reads as 0.
    QCOMPARE(TwoFactorStatus::parse(jsonObject("{}")).recoveryCodesRemaining(), qint64(0));
}

void AccountModelsTest::enrollmentCodes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("codes");
    // Each code becomes text in the order sent, so 12345678 becomes "12345678".
    QTest::newRow("a number and a text, in order")
        << QByteArray(R"({"recovery_codes": [12345678, "ab-cd"]})") << false << QStringList{"12345678", "ab-cd"};
    QTest::newRow("absent") << QByteArray(R"({})") << false << QStringList();
    // A missing or null list gives an empty list; text or an object in its place throws.
    QTest::newRow("null") << QByteArray(R"({"recovery_codes": null})") << false << QStringList();
    QTest::newRow("text fails") << QByteArray(R"({"recovery_codes": "a b"})") << true << QStringList();
    QTest::newRow("object fails") << QByteArray(R"({"recovery_codes": {}})") << true << QStringList();
}

void AccountModelsTest::enrollmentCodes()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, fails);
    QFETCH(QStringList, codes);
    // Rows that throw stop here; the others compare the parsed list.
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, TwoFactorEnrollment::parse(jsonObject(json)));
        return;
    }
    QCOMPARE(TwoFactorEnrollment::parse(jsonObject(json)).recoveryCodes(), codes);
}

void AccountModelsTest::challenge()
{
    const TwoFactorChallenge challenge = TwoFactorChallenge::parse(jsonObject(
        R"({"challenge_token": "ct", "expires_in": "300", "recovery_available": true, "message": "Enter the code"})"));
    QCOMPARE(challenge.challengeToken(), QStringLiteral("ct"));
    // expires_in given as the text "300" is read as 300. With no expires_at the date stays empty.
    QCOMPARE(challenge.expiresIn(), qint64(300));
    QVERIFY(!challenge.expiresAt());
    QVERIFY(challenge.recoveryAvailable());

    const TwoFactorChallenge dated = TwoFactorChallenge::parse(jsonObject(R"({"expires_at": "2024-03-08T10:05:00Z"})"));
    // Compared in UTC, so the zone set in initTestCase does not change the result.
    QCOMPARE(dated.expiresAt()->toUTC(), QDateTime(QDate(2024, 3, 8), QTime(10, 5), Qt::UTC));
    // The two expiry forms are read apart: a date alone leaves expiresIn at 0, and a missing token
    // gives an empty string.
    QCOMPARE(dated.expiresIn(), qint64(0));
    QCOMPARE(dated.challengeToken(), QString());
}

void AccountModelsTest::unkeptFieldsOfWrongTypeFail_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("json");
    // These fields are not checked through any getter above, yet a wrong type in them still
    // throws.
    QTest::newRow("signature address") << "Signature" << QByteArray(R"({"address": 1})");
    QTest::newRow("signature lang") << "Signature" << QByteArray(R"({"lang": false})");
    QTest::newRow("contact role") << "Contact" << QByteArray(R"({"role": 1})");
    QTest::newRow("contact phone") << "Contact" << QByteArray(R"({"phone": 994})");
    QTest::newRow("contact group name") << "Contact" << QByteArray(R"({"group_name": []})");
    QTest::newRow("contact dept") << "Contact" << QByteArray(R"({"dept": 2})");
    QTest::newRow("enrollment account") << "TwoFactorEnrollment" << QByteArray(R"({"account": 1})");
    QTest::newRow("enrollment issuer") << "TwoFactorEnrollment" << QByteArray(R"({"issuer": {}})");
    QTest::newRow("enrollment algorithm") << "TwoFactorEnrollment" << QByteArray(R"({"algorithm": 1})");
    QTest::newRow("challenge message") << "TwoFactorChallenge" << QByteArray(R"({"message": ["x"]})");
}

void AccountModelsTest::unkeptFieldsOfWrongTypeFail()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, json);
    const QJsonObject object = jsonObject(json);
    // The model column picks which parse is called. Any name that matches none of the first three
    // falls to TwoFactorChallenge, so each row's name must be spelt exactly.
    if (model == QLatin1String("Signature"))
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, Signature::parse(object));
    else if (model == QLatin1String("Contact"))
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, Contact::parse(object));
    else if (model == QLatin1String("TwoFactorEnrollment"))
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, TwoFactorEnrollment::parse(object));
    else
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, TwoFactorChallenge::parse(object));
}

// Runs with a core application only: these models need no window.
QTEST_GUILESS_MAIN(AccountModelsTest)
#include "tst_account_models.moc"
