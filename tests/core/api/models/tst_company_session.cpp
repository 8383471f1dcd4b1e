/*
 * Checks how CompanySession and CompanyDomain are read from JSON, written back by toJson and read
 * again, and which inputs yield a session, yield none, or throw parse::ModelTypeError. Each test
 * parses fixture text with the jsonValue/jsonObject helpers and then checks accessors, often field
 * by field through compareDomains and compareSessions. The local time zone is process-wide state
 * that the entitlement date checks depend on. initTestCase and cleanup both set it to Asia/Baku,
 * so every slot starts at +04:00 even after one switches zones. Each data-driven slot reads the
 * columns that its matching _data table declares.
 */
#include "core/api/models/CompanyDomain.h"
#include "core/api/models/CompanySession.h"
#include "core/api/models/ParseRules.h"
#include "support/ModelFixture.h"

#include <QtTest>

using namespace vexlo;
using vexlo::test::jsonObject;
using vexlo::test::jsonValue;

namespace {

// Manager fixture with two domains. The first fills every domain field. The second leaves out
// plan, entitled_until, the service id and the counts, so the round trip must write them back as
// nulls. entitled_until has milliseconds and a Z suffix, which lets the tests check that
// sub-second UTC precision survives.
const QByteArray managerJson = R"({
    "jwt": "provider-token", "token": "mail-token", "email": "boss@acme.az", "name": "Boss",
    "company": "Acme", "corvane_user_id": "77",
    "domains": [
        {"domain": "acme.az", "plan": "business", "is_entitled": true,
         "entitled_until": "2025-01-31T23:59:59.250Z", "corvane_status": "active",
         "corvane_service_id": 501, "email_limit": 25, "staff_count": 9},
        {"domain": "acme.shop", "is_entitled": false, "corvane_status": "pending"}
    ]})";

// Reduces domains to their names in order, so one QStringList comparison checks both which domains
// are present and their order.
QStringList domainNames(const QList<CompanyDomain> &domains)
{
    QStringList names;
    for (const CompanyDomain &domain : domains)
        names.append(domain.domain());
    return names;
}

// Sizes are compared first because a failed QCOMPARE returns from this helper before the loop
// indexes expected[i]. That return leaves only the helper: the test is already marked failed, but
// the caller keeps running.
void compareDomains(const QList<CompanyDomain> &actual, const QList<CompanyDomain> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual[i].domain(), expected[i].domain());
        QCOMPARE(actual[i].plan(), expected[i].plan());
        QCOMPARE(actual[i].isEntitled(), expected[i].isEntitled());
        QCOMPARE(actual[i].entitledUntil(), expected[i].entitledUntil());
        QCOMPARE(actual[i].corvaneStatus(), expected[i].corvaneStatus());
        QCOMPARE(actual[i].corvaneServiceId(), expected[i].corvaneServiceId());
        QCOMPARE(actual[i].emailLimit(), expected[i].emailLimit());
        QCOMPARE(actual[i].staffCount(), expected[i].staffCount());
    }
}

// Covers every accessor a stored session must keep, including coManager and the nested domains, so
// a round trip catches any field that toJson drops or parse misreads.
void compareSessions(const CompanySession &actual, const CompanySession &expected)
{
    QCOMPARE(actual.coManager(), expected.coManager());
    QCOMPARE(actual.jwt(), expected.jwt());
    QCOMPARE(actual.token(), expected.token());
    QCOMPARE(actual.email(), expected.email());
    QCOMPARE(actual.name(), expected.name());
    QCOMPARE(actual.company(), expected.company());
    QCOMPARE(actual.corvaneUserId(), expected.corvaneUserId());
    compareDomains(actual.domains(), expected.domains());
}

} // namespace

// Qt Test runs the private slots in declaration order and calls cleanup after each one.
class CompanySessionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void parseGate_data();
    void parseGate();
    void parseFailsOnWrongTypes_data();
    void parseFailsOnWrongTypes();
    void managerRoundTrip();
    void coManagerRoundTrip();
    void coManagerOfAccountCompany();
    void coManagerOfBadCompanyFails();
    void storedEntitlementSurvivesTimeZoneChange();
    void entitlementStoredWithoutZoneIsLocalTime();
    void domainEntitlement_data();
    void domainEntitlement();
    void pendingOrder_data();
    void pendingOrder();
    void label_data();
    void label();
    void copyWithReplacesOnlyDomains();
    void textFormShowsNoToken();
};

// Pins the zone before the first test so that local wall-clock expectations use +04:00, e.g.
// 23:59:59 local is 19:59:59 UTC.
void CompanySessionTest::initTestCase() { test::useLocalTimeZone("Asia/Baku"); }

// Runs after every slot and undoes the switch to America/New_York in
// storedEntitlementSurvivesTimeZoneChange, so later slots keep Baku offsets.
void CompanySessionTest::cleanup() { test::useLocalTimeZone("Asia/Baku"); }

// Rows fix when parse gives a session. token and email must be non-empty text. jwt may be empty or
// missing only when co_manager is the JSON boolean true; the text "true" does not count, and a
// present jwt with the mark still yields a co-manager. Text, lists, null and empty input give no
// session rather than an error.
void CompanySessionTest::parseGate_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("coManager");
    QTest::newRow("manager") << QByteArray(R"({"jwt": "j", "token": "t", "email": "m@x.az"})") << true << false;
    QTest::newRow("empty jwt, no mark") << QByteArray(R"({"jwt": "", "token": "t", "email": "m@x.az"})") << false << false;
    QTest::newRow("empty jwt, co-manager") << QByteArray(R"({"jwt": "", "token": "t", "email": "m@x.az", "co_manager": true})") << true << true;
    QTest::newRow("no jwt, co-manager") << QByteArray(R"({"token": "t", "email": "m@x.az", "co_manager": true})") << true << true;
    QTest::newRow("empty jwt, mark as text") << QByteArray(R"({"jwt": "", "token": "t", "email": "m@x.az", "co_manager": "true"})") << false << false;
    QTest::newRow("jwt and mark") << QByteArray(R"({"jwt": "j", "token": "t", "email": "m@x.az", "co_manager": true})") << true << true;
    QTest::newRow("empty token") << QByteArray(R"({"jwt": "j", "token": "", "email": "m@x.az"})") << false << false;
    QTest::newRow("no token") << QByteArray(R"({"jwt": "j", "email": "m@x.az"})") << false << false;
    QTest::newRow("null email") << QByteArray(R"({"jwt": "j", "token": "t", "email": null})") << false << false;
    QTest::newRow("text") << QByteArray(R"("session")") << false << false;
    QTest::newRow("list") << QByteArray(R"([{"jwt": "j", "token": "t", "email": "m@x.az"}])") << false << false;
    QTest::newRow("null") << QByteArray("null") << false << false;
    QTest::newRow("absent") << QByteArray() << false << false;
}

// coManager is checked only when a session came back, because rows without a session carry false
// in that column.
void CompanySessionTest::parseGate()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, present);
    QFETCH(bool, coManager);
    const std::optional<CompanySession> session = CompanySession::parse(jsonValue(json));
    QCOMPARE(session.has_value(), present);
    if (session)
        QCOMPARE(session->coManager(), coManager);
}

// Each row is well shaped except for one field of the wrong JSON type, including a plan nested
// inside a domain. These must throw, unlike the empty or missing values in parseGate, which only
// yield no session.
void CompanySessionTest::parseFailsOnWrongTypes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("jwt number") << QByteArray(R"({"jwt": 1, "token": "t", "email": "m@x.az"})");
    QTest::newRow("token flag") << QByteArray(R"({"jwt": "j", "token": true, "email": "m@x.az"})");
    QTest::newRow("email list") << QByteArray(R"({"jwt": "j", "token": "t", "email": ["m@x.az"]})");
    QTest::newRow("name number") << QByteArray(R"({"jwt": "j", "token": "t", "email": "m@x.az", "name": 3})");
    QTest::newRow("domains object") << QByteArray(R"({"jwt": "j", "token": "t", "email": "m@x.az", "domains": {}})");
    QTest::newRow("domain plan number") << QByteArray(R"({"jwt": "j", "token": "t", "email": "m@x.az", "domains": [{"plan": 1}]})");
}

void CompanySessionTest::parseFailsOnWrongTypes()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, CompanySession::parse(jsonValue(json)));
}

// corvane_user_id arrives as the text "77" and is read as the integer 77. toJson writes it back as
// a JSON number and leaves co_manager out for a manager.
void CompanySessionTest::managerRoundTrip()
{
    const CompanySession session = *CompanySession::parse(jsonValue(managerJson));
    QCOMPARE(session.corvaneUserId(), std::optional<qint64>(77));
    QCOMPARE(domainNames(session.domains()), (QStringList{"acme.az", "acme.shop"}));
    // Compared in UTC because the parsed value need not be in UTC; the .250 checks that
    // milliseconds are kept.
    QCOMPARE(session.domains()[0].entitledUntil()->toUTC(),
             QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59, 250), Qt::UTC));

    const QJsonObject stored = session.toJson();
    QVERIFY(!stored.contains(u"co_manager"));
    QCOMPARE(stored.value(u"jwt").toString(), QStringLiteral("provider-token"));
    QCOMPARE(stored.value(u"corvane_user_id").toInteger(), qint64(77));
    // For the second domain, absent plan and entitled_until are stored as explicit JSON nulls,
    // while is_entitled false stays a boolean.
    const QJsonObject pendingDomain = stored.value(u"domains").toArray().at(1).toObject();
    QVERIFY(pendingDomain.value(u"plan").isNull());
    QVERIFY(pendingDomain.value(u"entitled_until").isNull());
    QCOMPARE(pendingDomain.value(u"is_entitled"), QJsonValue(false));

    // Parsing the stored object must give back an equal session. The same object is then turned
    // into JSON text and read again, so losses that only show after text conversion, such as date
    // precision, are caught too.
    const std::optional<CompanySession> back = CompanySession::parse(stored);
    QVERIFY(back);
    compareSessions(*back, session);
    // And once more through the text the vault keeps.
    const QJsonValue reread = QJsonDocument::fromJson(QJsonDocument(stored).toJson()).object();
    compareSessions(*CompanySession::parse(reread), session);
}

// coManagerOf builds a session from a company object plus the email, optional name and token
// passed in. email_limit given as the text "10" must come back as the number 10 after the round
// trip.
void CompanySessionTest::coManagerRoundTrip()
{
    const CompanySession session = CompanySession::coManagerOf(
        jsonObject(R"({"name": "Acme", "co_manager": true, "domains": [{"domain": "acme.az", "email_limit": "10"}]})"),
        QStringLiteral("deputy@acme.az"), std::nullopt, QStringLiteral("mailbox-token"));
    const QJsonObject stored = session.toJson();
    // Storing co_manager true is what lets the empty jwt pass the parse gate when the session is
    // read back.
    QCOMPARE(stored.value(u"co_manager"), QJsonValue(true));
    QCOMPARE(stored.value(u"jwt").toString(), QString());
    // The stored name is null because std::nullopt was passed as the name, even though the company
    // object has a name key.
    QVERIFY(stored.value(u"name").isNull());
    QVERIFY(stored.value(u"corvane_user_id").isNull());

    const std::optional<CompanySession> back = CompanySession::parse(stored);
    QVERIFY(back);
    compareSessions(*back, session);
    QVERIFY(back->coManager());
    QCOMPARE(back->domains().first().emailLimit(), std::optional<qint64>(10));
}

void CompanySessionTest::coManagerOfAccountCompany()
{
    const CompanySession session = CompanySession::coManagerOf(
        jsonObject(R"({"co_manager": true, "domains": [{"domain": "a.az"}, 4, {"domain": "b.az"}]})"),
        QStringLiteral("deputy@acme.az"), QStringLiteral(" Dee "), QStringLiteral("tok"));
    QVERIFY(session.coManager());
    QCOMPARE(session.jwt(), QString());
    QCOMPARE(session.token(), QStringLiteral("tok"));
    QCOMPARE(session.email(), QStringLiteral("deputy@acme.az"));
    QVERIFY(!session.company());
    QVERIFY(!session.corvaneUserId());
    QCOMPARE(domainNames(session.domains()), (QStringList{"a.az", "b.az"}));
    QCOMPARE(session.label(), QStringLiteral("Dee"));
}

// Wrong types inside the company object throw as they do in parse: a numeric name, or domains
// given as text instead of a list.
void CompanySessionTest::coManagerOfBadCompanyFails()
{
    const QString email = QStringLiteral("d@x.az");
    const QString token = QStringLiteral("t");
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError,
                             CompanySession::coManagerOf(jsonObject(R"({"name": 5})"), email, std::nullopt, token));
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError,
                             CompanySession::coManagerOf(jsonObject(R"({"domains": "a.az"})"), email, std::nullopt, token));
}

// Writes the session to text while in Baku, switches the process zone, then rereads it. The UTC
// instant must be unchanged, so the stored string must carry its own offset. The reread value is
// still expressed in local time, now New York.
void CompanySessionTest::storedEntitlementSurvivesTimeZoneChange()
{
    const CompanySession session = *CompanySession::parse(jsonValue(managerJson));
    const QByteArray vaultText = QJsonDocument(session.toJson()).toJson();
    const QDateTime instant = session.domains().first().entitledUntil()->toUTC();

    test::useLocalTimeZone("America/New_York");
    // Confirms that the zone switch took effect (UTC-5 in January) before the comparisons below
    // rely on it.
    QCOMPARE(QDateTime(QDate(2025, 1, 31), QTime(12, 0), Qt::LocalTime).offsetFromUtc(), -5 * 3600);
    const CompanySession reread = *CompanySession::parse(QJsonDocument::fromJson(vaultText).object());
    QCOMPARE(reread.domains().first().entitledUntil()->toUTC(), instant);
    QCOMPARE(reread.domains().first().entitledUntil()->timeSpec(), Qt::LocalTime);
}

// A timestamp without an offset is taken as local wall time: 23:59:59 in Baku (+04:00) is 19:59:59
// UTC. toJson then writes it with milliseconds and the explicit +04:00 offset.
void CompanySessionTest::entitlementStoredWithoutZoneIsLocalTime()
{
    const CompanyDomain domain = CompanyDomain::parse(jsonObject(R"({"domain": "a.az", "entitled_until": "2025-01-31T23:59:59.000"})"));
    QCOMPARE(domain.entitledUntil()->toUTC(), QDateTime(QDate(2025, 1, 31), QTime(19, 59, 59), Qt::UTC));
    QCOMPARE(domain.toJson().value(u"entitled_until").toString(), QStringLiteral("2025-01-31T23:59:59.000+04:00"));
}

// is_entitled defaults to true, and only the JSON boolean false turns it off. Text "false", the
// number 0, null and a missing key all count as entitled.
void CompanySessionTest::domainEntitlement_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("entitled");
    QTest::newRow("absent") << QByteArray(R"({"domain": "a.az"})") << true;
    QTest::newRow("null") << QByteArray(R"({"is_entitled": null})") << true;
    QTest::newRow("false") << QByteArray(R"({"is_entitled": false})") << false;
    QTest::newRow("text false") << QByteArray(R"({"is_entitled": "false"})") << true;
    QTest::newRow("zero") << QByteArray(R"({"is_entitled": 0})") << true;
}

void CompanySessionTest::domainEntitlement()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, entitled);
    const CompanyDomain domain = CompanyDomain::parse(jsonObject(json));
    QCOMPARE(domain.isEntitled(), entitled);
    // Reparsing the toJson output must give the same flag, so defaults must be written in a form
    // that parse reads the same way.
    QCOMPARE(CompanyDomain::parse(domain.toJson()).isEntitled(), entitled);
}

// isPendingOrder is true only for the exact lowercase statuses waiting and pending. "Pending" with
// a capital letter and null both read as not pending.
void CompanySessionTest::pendingOrder_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("pending");
    QTest::newRow("waiting") << QByteArray("\"waiting\"") << true;
    QTest::newRow("pending") << QByteArray("\"pending\"") << true;
    QTest::newRow("active") << QByteArray("\"active\"") << false;
    QTest::newRow("other case") << QByteArray("\"Pending\"") << false;
    QTest::newRow("none") << QByteArray("null") << false;
}

void CompanySessionTest::pendingOrder()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, pending);
    // The column holds a JSON literal, quotes included, which is spliced into the object text.
    QCOMPARE(CompanyDomain::parse(jsonObject("{\"corvane_status\": " + status + "}")).isPendingOrder(), pending);
}

// label prefers the trimmed company, then the trimmed name, then the email. A value that trims to
// empty is skipped, as in the rows where both company and name are blank.
void CompanySessionTest::label_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("label");
    QTest::newRow("trimmed company") << QByteArray(R"("company": " Acme ", "name": "Boss")") << "Acme";
    QTest::newRow("blank company: trimmed name") << QByteArray(R"("company": "  ", "name": " Boss ")") << "Boss";
    QTest::newRow("blank both: address") << QByteArray(R"("company": "", "name": " ")") << "m@x.az";
    QTest::newRow("none: address") << QByteArray(R"("company": null)") << "m@x.az";
}

void CompanySessionTest::label()
{
    QFETCH(QByteArray, extra);
    QFETCH(QString, label);
    // extra is inserted before the closing brace, so each row holds one or more complete key/value
    // pairs after the three fields that make the session valid.
    const auto session = CompanySession::parse(jsonObject(R"({"jwt": "j", "token": "t", "email": "m@x.az", )" + extra + "}"));
    QCOMPARE(session->label(), label);
}

// copyWith returns a new session whose domain list is replaced as a whole, not merged. The source
// keeps its two domains, and every other field is carried over unchanged.
void CompanySessionTest::copyWithReplacesOnlyDomains()
{
    const CompanySession session = *CompanySession::parse(jsonValue(managerJson));
    const QList<CompanyDomain> refreshed{CompanyDomain::parse(jsonObject(R"({"domain": "new.az", "staff_count": 3})"))};
    const CompanySession copy = session.copyWith(refreshed);
    QCOMPARE(domainNames(copy.domains()), QStringList{"new.az"});
    QCOMPARE(domainNames(session.domains()), (QStringList{"acme.az", "acme.shop"}));
    QCOMPARE(copy.jwt(), session.jwt());
    QCOMPARE(copy.token(), session.token());
    QCOMPARE(copy.email(), session.email());
    QCOMPARE(copy.company(), session.company());
    QCOMPARE(copy.corvaneUserId(), session.corvaneUserId());
    QCOMPARE(copy.coManager(), session.coManager());
}

void CompanySessionTest::textFormShowsNoToken()
{
    const CompanySession session = *CompanySession::parse(jsonValue(managerJson));
    // The expected text is the type name around the email only, with neither jwt nor token in it.
    QCOMPARE(session.toString(), QStringLiteral("CompanySession(boss@acme.az)"));
}

// The GUI-less main creates only a core application, which is enough for these model tests.
QTEST_GUILESS_MAIN(CompanySessionTest)
#include "tst_company_session.moc"
