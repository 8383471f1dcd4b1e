/*
 * Tests the provider's HTTP client against FakeService, which records every request and serves
 * scripted replies per method and path, or from a catch-all. Each test builds a Fixture, scripts a
 * reply and calls one operation. It then either awaits the result or captures the thrown ApiError
 * with failureOf and checks its kind, message, code, field errors and status. The tables cover how
 * error bodies and status codes become error kinds and localized texts, and what each operation
 * sends (method, encoded path, query, headers, JSON body). They also cover how lists, browser
 * addresses and statuses are read, and non-JSON pages, timeouts, unreachable hosts, language
 * switching and accepted origins.
 */
#include "core/api/CorvaneApi.h"
#include "core/api/models/ParseRules.h"
#include "core/config/Env.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "support/ApiFailure.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/MalformedAnswers.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

// One call of the client, as a row of a table runs it.
using Invoke = std::function<void(CorvaneApi &)>;
// Lets a std::function that calls one operation be a column of a Qt Test table.
Q_DECLARE_METATYPE(Invoke)
// One call of the client that writes what it read as text.
using Read = std::function<QString(CorvaneApi &)>;
// Same registration for calls that return their result as text.
Q_DECLARE_METATYPE(Read)

namespace {

// The fake provider and one client pointed at it, with the texts the client shows.
struct Fixture {
    // Declared before `api`, so the fake exists when the constructor reads its origin and is
    // destroyed only after the client.
    FakeService service;
    // The lambda below returns these texts at each call, so assigning a new language to this
    // member changes the messages of later failures.
    L strings = LEn();
    std::unique_ptr<CorvaneApi> api;

    // An empty origin is replaced by the fake's own; a test that sets one, such as an unreachable
    // origin, keeps it.
    explicit Fixture(CorvaneApi::Config config = {})
    {
        if (config.origin.isEmpty())
            config.origin = service.origin();
        api = std::make_unique<CorvaneApi>([this] { return strings; }, config);
    }

    // Every route answers 200 with `body`.
    void answerAll(const QJsonObject &body)
    {
        // Routes registered with `on` take precedence over this fallback. Calling it again
        // replaces the earlier answer, as invoiceWithoutObjectIsNotFound relies on.
        service.otherwise([body](const RecordedRequest &) { return FakeReply::json(200, body); });
    }
};

// "name=a|b;other=c", in key order.
QString fieldsText(const ApiError::FieldErrors &fields)
{
    // The map iterates in key order, so the text is stable, and an empty map gives "", the default
    // of the failure rows.
    QStringList entries;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        entries.append(it.key() + QLatin1Char('=') + it.value().join(QLatin1Char('|')));
    return entries.join(QLatin1Char(';'));
}

// An answer under which every operation succeeds.
QJsonObject answerForEveryOperation();

} // namespace

class CorvaneApiTest : public QObject {
    Q_OBJECT
private slots:
    void failures_data();
    void failures();
    void malformedErrorBodyIsNotAnApiError_data();
    void malformedErrorBodyIsNotAnApiError();
    void successReturnsTheWholeObject_data();
    void successReturnsTheWholeObject();
    void loginBadCredentials_data();
    void loginBadCredentials();
    void registrationBody_data();
    void registrationBody();
    void requests_data();
    void requests();
    // Reuses the whole requests table, so every operation listed there is also run against a page.
    void aPageInPlaceOfTheAnswerIsNoSuccess_data() { requests_data(); }
    void aPageInPlaceOfTheAnswerIsNoSuccess();
    void browserAddresses_data();
    void browserAddresses();
    void lists_data();
    void lists();
    void invoiceWithoutObjectIsNotFound();
    void epointStatusText_data();
    void epointStatusText();
    void epointStatusRefusesAnIdThatLeavesItsSegment_data();
    void epointStatusRefusesAnIdThatLeavesItsSegment();
    void usageIsBestEffort_data();
    void usageIsBestEffort();
    void timeoutGivesTimeoutKind();
    void unreachableProviderGivesNetworkKind();
    void textsFollowTheLanguageShown();
    void providerReadsTheLanguageAtEachCall();
    void acceptedOrigins_data();
    void acceptedOrigins();
};

namespace {

// Carries every key any operation reads, with https addresses, so a single catch-all reply lets
// each row of the requests table succeed.
QJsonObject answerForEveryOperation()
{
    return jsonObject(R"({
        "token": "t", "user": {"id": 1},
        "invoices": [], "invoice": {"id": 42, "status": "unpaid", "total": "12.50"},
        "url": "https://billing.corvane.test/invoices/42.pdf",
        "order_id": "A1", "redirect_url": "https://pay.epoint.test/checkout/A1",
        "order_status": "success", "products": [], "emails": [], "usage": {"disk_used_mb": 5}
    })");
}

} // namespace

// Each row serves one reply to `me` and lists the expected error. A code of "null" stands for no
// code, and the field errors use the fieldsText format. The unexpected text appears wherever no
// usable message is present: missing, blank, null, or a body that is not an object.
void CorvaneApiTest::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code"); // "null": none
    QTest::addColumn<QString>("fieldErrors");

    // Read once from the English texts, which every Fixture starts with.
    const QString unexpected = LEn().errUnexpected();
    const auto row = [](const char *name, int status, const char *body, ApiErrorKind kind,
                        const QString &message, const char *code = "null",
                        const char *fields = "") {
        QTest::newRow(name) << status << QByteArray(body) << int(kind) << message
                            << QString::fromUtf8(code) << QString::fromUtf8(fields);
    };
    // A 2xx answer whose status is exactly "error" is a failure of kind unknown that carries the
    // body's message.
    row("200 with status error", 200, R"({"status":"error","message":"Card declined"})",
        ApiErrorKind::unknown, "Card declined");
    row("201 with status error and no message", 201, R"({"status":"error"})",
        ApiErrorKind::unknown, unexpected);
    // The message is trimmed, and a "field" key copies it into the field errors, as "phone=Phone
    // is not valid".
    row("422 field with trimmed message", 422,
        R"({"message":"  Phone is not valid  ","field":"phone"})", ApiErrorKind::validation,
        "Phone is not valid", "null", "phone=Phone is not valid");
    row("422 errors object is not read", 422, R"({"message":"Bad","errors":{"email":["taken"]}})",
        ApiErrorKind::validation, "Bad");
    row("422 field without message", 422, R"({"field":"phone"})", ApiErrorKind::validation,
        unexpected);
    row("422 field with blank message", 422, R"({"field":"phone","message":"   "})",
        ApiErrorKind::validation, unexpected);
    // requires_address true puts "requires_address" in place of the error text as the code. False,
    // or the text "true", keeps the error value as the code.
    row("409 requires address", 409,
        R"({"message":"Add an address","requires_address":true,"error":"no_profile"})",
        ApiErrorKind::validation, "Add an address", "requires_address");
    row("409 requires address false keeps the error", 409,
        R"({"message":"Taken","requires_address":false,"error":"domain_taken"})",
        ApiErrorKind::validation, "Taken", "domain_taken");
    row("409 requires address as text is not the flag", 409,
        R"({"requires_address":"true","error":"domain_taken"})", ApiErrorKind::validation,
        unexpected, "domain_taken");
    row("400 validation", 400, R"({"message":"Bad request"})", ApiErrorKind::validation,
        "Bad request");
    // Both 401 and 403 map to unauthorized.
    row("401 unauthorized", 401, "", ApiErrorKind::unauthorized, unexpected);
    row("403 unauthorized too", 403, R"({"message":"Forbidden"})", ApiErrorKind::unauthorized,
        "Forbidden");
    // A 404 status keeps the unexpected text, unlike a missing invoice object, which gets the
    // not-found text.
    row("404 not found keeps the unexpected text", 404, "{}", ApiErrorKind::notFound, unexpected);
    row("429 rate limited", 429, R"({"message":"Slow down"})", ApiErrorKind::rateLimited,
        "Slow down");
    // An unlisted status such as 418 is unknown, yet its field and message are still read.
    row("418 unknown", 418, R"({"field":"x","message":"Teapot"})", ApiErrorKind::unknown,
        "Teapot", "null", "x=Teapot");
    row("500 with an HTML page", 500, "<html><body>Internal error</body></html>",
        ApiErrorKind::server, unexpected);
    row("503 server", 503, R"({"message":"Maintenance"})", ApiErrorKind::server, "Maintenance");
    row("null message counts as absent", 400, R"({"message":null,"error":null})",
        ApiErrorKind::validation, unexpected);
    row("list body reads as empty", 422, R"(["message"])", ApiErrorKind::validation, unexpected);
}

void CorvaneApiTest::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, code);
    QFETCH(QString, fieldErrors);

    Fixture f;
    // A 429's "Retry-After" is not read by this client.
    f.service.on("GET", "/api/mobile/me",
                 FakeReply::raw(status, body).withHeader("Retry-After", "30"));

    // failureOf yields the ApiError the call raised, or no value when the call succeeded.
    const auto error = failureOf(f.api->me(QStringLiteral("tok")));
    QVERIFY(error);
    QCOMPARE(int(error->kind()), kind);
    QCOMPARE(error->message(), message);
    QCOMPARE(error->code().value_or(QStringLiteral("null")), code);
    QCOMPARE(fieldsText(error->fieldErrors()), fieldErrors);
    // The HTTP status is always recorded on an error built from a reply.
    QCOMPARE(error->status(), std::optional<int>(status));
    QCOMPARE(error->retryAfter(), std::nullopt);
}

// Known keys of the wrong JSON type do not yield an error built from them. The failure is classed
// as an unexpected response, unlike a null message, which reads as absent.
void CorvaneApiTest::malformedErrorBodyIsNotAnApiError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("message as a number") << 422 << QByteArray(R"({"message":5})");
    QTest::newRow("field as a flag") << 422 << QByteArray(R"({"message":"x","field":true})");
    QTest::newRow("error as a number") << 409 << QByteArray(R"({"error":7})");
    QTest::newRow("200 error with a list message")
        << 200 << QByteArray(R"({"status":"error","message":["x"]})");
}

void CorvaneApiTest::malformedErrorBodyIsNotAnApiError()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Fixture f;
    f.service.on("GET", "/api/mobile/me", FakeReply::raw(status, body));
    const std::optional<ApiError> error = failureOf(f.api->me(QStringLiteral("tok")));
    QVERIFY(error);
    // On failure, the error's own text is printed to show what was built instead.
    QVERIFY2(isUnexpectedResponse(*error), qPrintable(error->toString()));
}

// On success, `me` returns the body object unchanged, and a non-text message is not inspected.
// Valid JSON that is not an object (empty, whitespace, a list or a scalar) yields an empty object
// rather than a failure.
void CorvaneApiTest::successReturnsTheWholeObject_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonObject>("expected");
    const QJsonObject user = jsonObject(R"({"status":"ok","user":{"id":3},"message":7})");
    QTest::newRow("200 object, a non-text message is not checked")
        << 200 << QJsonDocument(user).toJson() << user;
    QTest::newRow("204 without body") << 204 << QByteArray() << QJsonObject();
    QTest::newRow("200 with white space only") << 200 << QByteArray("\r\n") << QJsonObject();
    QTest::newRow("200 with a list") << 200 << QByteArray("[1,2]") << QJsonObject();
    QTest::newRow("200 with true") << 200 << QByteArray("true") << QJsonObject();
    QTest::newRow("200 with null") << 200 << QByteArray("null") << QJsonObject();
    QTest::newRow("201 with a number") << 201 << QByteArray("1") << QJsonObject();
    QTest::newRow("200 with a text") << 200 << QByteArray(R"("ok")") << QJsonObject();
    // The error marker is matched exactly, so "Error" is a success.
    QTest::newRow("status Error in another case")
        << 200 << QByteArray(R"({"status":"Error"})") << jsonObject(R"({"status":"Error"})");
}

void CorvaneApiTest::successReturnsTheWholeObject()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QJsonObject, expected);
    Fixture f;
    f.service.on("GET", "/api/mobile/me", FakeReply::raw(status, body));
    QCOMPARE(await(f.api->me(QStringLiteral("tok"))), expected);
}

// Login turns some failures into unauthorized with the bad-credentials text and code
// invalid_credentials. Rows show any 401, a 2xx error, and messages holding "incorrect", "invalid
// credentials", "do not match", "wrong password" or the Azerbaijani and Russian words, matched in
// any case. Other failures keep their kind and text with no code.
void CorvaneApiTest::loginBadCredentials_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<int>("kind");    // when not rewritten
    QTest::addColumn<QString>("message"); // when not rewritten

    const auto rewritten = [](const char *name, int status, const char *body) {
        // The kind and message columns are unused for rewritten rows, so they hold 0 and an empty
        // text.
        QTest::newRow(name) << status << QByteArray(body) << true << 0 << QString();
    };
    rewritten("400 INCORRECT in capitals", 400, R"({"message":"The password is INCORRECT"})");
    rewritten("401 always", 401, R"({"message":"Account locked"})");
    rewritten("401 without body", 401, "");
    rewritten("422 invalid credentials", 422, R"({"message":"Invalid Credentials."})");
    rewritten("200 error: do not match", 200,
              R"({"status":"error","message":"Email and password do not match"})");
    rewritten("Azerbaijani yanlış", 400, R"({"message":"Şifrə yanlışdır"})");
    rewritten("Russian неверн in capitals", 400, R"({"message":"НЕВЕРНЫЙ пароль"})");
    rewritten("wrong password", 403, R"({"message":"Wrong password"})");
    QTest::newRow("400 with another message keeps it")
        << 400 << QByteArray(R"({"message":"Email is required"})") << false
        << int(ApiErrorKind::validation) << QStringLiteral("Email is required");
    QTest::newRow("500 without message passes through")
        << 500 << QByteArray("<html></html>") << false << int(ApiErrorKind::server)
        << LEn().errUnexpected();
}

void CorvaneApiTest::loginBadCredentials()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, rewritten);
    QFETCH(int, kind);
    QFETCH(QString, message);

    Fixture f;
    f.service.on("POST", "/api/mobile/login", FakeReply::raw(status, body));
    const auto error = failureOf(f.api->login(QStringLiteral("boss@firma.az"), QStringLiteral("pw")));
    QVERIFY(error);
    // The original HTTP status survives the rewrite.
    QCOMPARE(error->status(), std::optional<int>(status));
    if (rewritten) {
        QCOMPARE(error->kind(), ApiErrorKind::unauthorized);
        QCOMPARE(error->message(), LEn().corvaneBadCredentials());
        QCOMPARE(error->code(), std::optional<QString>(QStringLiteral("invalid_credentials")));
        QVERIFY(error->fieldErrors().isEmpty());
    } else {
        QCOMPARE(int(error->kind()), kind);
        QCOMPARE(error->message(), message);
        QCOMPARE(error->code(), std::nullopt);
    }
}

// An empty phone or company leaves its key out of the body instead of sending an empty text. In
// both rows the client adds country "AZ" and gdpr_consent true, and sends the language as "lang".
void CorvaneApiTest::registrationBody_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("all fields") << "+994501234567" << "Firma MMC" << "ru"
                                << jsonObject(R"({"name":"Aysel","surname":"Quliyeva",
                                    "email":"aysel@firma.az","password":"s3cret!",
                                    "phone":"+994501234567","company_name":"Firma MMC",
                                    "country":"AZ","lang":"ru","gdpr_consent":true})");
    QTest::newRow("empty phone and company are left out")
        << "" << "" << "az"
        << jsonObject(R"({"name":"Aysel","surname":"Quliyeva","email":"aysel@firma.az",
               "password":"s3cret!","country":"AZ","lang":"az","gdpr_consent":true})");
}

void CorvaneApiTest::registrationBody()
{
    QFETCH(QString, phone);
    QFETCH(QString, company);
    QFETCH(QString, language);
    QFETCH(QJsonObject, expected);
    Fixture f;
    f.service.on("POST", "/api/mobile/register",
                 FakeReply::json(201, jsonObject(R"({"token":"t","user":{"id":9}})")));
    const QJsonObject answer = await(f.api->registerAccount(
        QStringLiteral("Aysel"), QStringLiteral("Quliyeva"), QStringLiteral("aysel@firma.az"),
        QStringLiteral("s3cret!"), phone, company, language));
    QCOMPARE(answer.value(QStringLiteral("token")).toString(), QStringLiteral("t"));
    const RecordedRequest sent = f.service.last();
    // QJsonObject equality does not depend on key order, so only the set of keys and values must
    // match.
    QCOMPARE(sent.json().toObject(), expected);
    QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
    // Registration is sent without any authorization header.
    QVERIFY(!sent.hasHeader("authorization"));
}

// Each row pairs an operation with what must go on the wire. rawPath is the path as sent, so
// percent-encoding is checked, and "-" means no authorization header. Expected bodies list keys
// alphabetically because QJsonObject keeps its keys sorted and compact output follows that order.
void CorvaneApiTest::requests_data()
{
    QTest::addColumn<Invoke>("invoke");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("rawPath");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("authorization"); // "-": no header
    QTest::addColumn<QByteArray>("body");       // compact JSON, empty for none

    const QString tok = QStringLiteral("tok");
    const auto row = [](const char *name, Invoke invoke, const char *method, const char *path,
                        const char *authorization, const char *body = "", const char *query = "") {
        QTest::newRow(name) << invoke << QByteArray(method) << QByteArray(path)
                            << QString::fromUtf8(query) << QString::fromUtf8(authorization)
                            << QByteArray(body);
    };
    row("login", [](CorvaneApi &a) { await(a.login("boss@firma.az", "pw")); }, "POST",
        "/api/mobile/login", "-", R"({"email":"boss@firma.az","password":"pw"})");
    row("me", [tok](CorvaneApi &a) { await(a.me(tok)); }, "GET", "/api/mobile/me", "Bearer tok");
    // An empty token still sends the header. "Bearer " trimmed gives "Bearer".
    row("me with an empty token still sends the header",
        [](CorvaneApi &a) { await(a.me(QString())); }, "GET", "/api/mobile/me", "Bearer");
    row("invoices", [tok](CorvaneApi &a) { await(a.invoices(tok)); }, "GET",
        "/api/mobile/invoices", "Bearer tok");
    row("invoice", [tok](CorvaneApi &a) { await(a.invoice(tok, 42)); }, "GET",
        "/api/mobile/invoices/42", "Bearer tok");
    row("cancelInvoice", [tok](CorvaneApi &a) { await(a.cancelInvoice(tok, 42)); }, "POST",
        "/api/mobile/invoices/42/cancel", "Bearer tok");
    row("invoicePdfUrl", [tok](CorvaneApi &a) { await(a.invoicePdfUrl(tok, 42)); }, "GET",
        "/api/mobile/invoices/42/pdf", "Bearer tok");
    row("epointCheckout", [tok](CorvaneApi &a) { await(a.epointCheckout(tok, 42, 12.5)); },
        "POST", "/api/mobile/epoint/checkout", "Bearer tok",
        R"({"amount":12.5,"invoice_id":42,"type":"invoice"})");
    // The slash, space and question mark are each percent-encoded ("ord%2F1%202%3Fx"), so the id
    // stays one path segment and adds no query.
    row("epointStatus encodes the order id",
        [tok](CorvaneApi &a) { await(a.epointStatus(tok, "ord/1 2?x")); }, "GET",
        "/api/mobile/epoint/status/ord%2F1%202%3Fx", "Bearer tok");
    // The client adds fixed country_id and kind fields to whatever is passed in.
    row("createBillingProfile",
        [tok](CorvaneApi &a) {
            await(a.createBillingProfile(tok, "Aysel", "Quliyeva", "Nizami 5, Baku",
                                         "+994501234567", "aysel@firma.az"));
        },
        "POST", "/api/mobile/billing-profiles", "Bearer tok",
        R"({"address":"Nizami 5, Baku","country_id":15,"email":"aysel@firma.az",)"
        R"("kind":"individual","name":"Aysel","phone":"+994501234567","surname":"Quliyeva"})");
    row("createBillingProfile leaves out empty phone and e-mail",
        [tok](CorvaneApi &a) {
            await(a.createBillingProfile(tok, "Aysel", "Quliyeva", "Nizami 5", "", ""));
        },
        "POST", "/api/mobile/billing-profiles", "Bearer tok",
        R"({"address":"Nizami 5","country_id":15,"kind":"individual","name":"Aysel","surname":"Quliyeva"})");
    // The client adds payment_method "none" to the order body.
    row("createOrder", [tok](CorvaneApi &a) { await(a.createOrder(tok, 7, 31, "firma.az")); },
        "POST", "/api/mobile/orders", "Bearer tok",
        R"({"domain":"firma.az","payment_method":"none","price_id":31,"product_id":7})");
    // Needs no token, and the type travels as the query "type=hosting" while the path stays plain.
    row("hostingPackages sends a query, not an encoded path",
        [](CorvaneApi &a) { await(a.hostingPackages()); }, "GET", "/api/mobile/products", "-",
        "", "type=hosting");
    row("mailboxes", [tok](CorvaneApi &a) { await(a.mailboxes(tok, 7)); }, "GET",
        "/api/mobile/services/7/emails", "Bearer tok");
    row("usage", [tok](CorvaneApi &a) { await(a.usage(tok, 7)); }, "GET",
        "/api/mobile/services/7/usage", "Bearer tok");
}

void CorvaneApiTest::requests()
{
    QFETCH(Invoke, invoke);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, rawPath);
    QFETCH(QString, query);
    QFETCH(QString, authorization);
    QFETCH(QByteArray, body);

    Fixture f;
    // The shared answer lets any operation succeed, and invoke awaits it, so the request is
    // complete before the checks.
    f.answerAll(answerForEveryOperation());
    invoke(*f.api);

    // Exactly one request per operation: no retry and no extra call.
    QCOMPARE(f.service.requests().size(), 1);
    const RecordedRequest sent = f.service.last();
    QCOMPARE(sent.method, method);
    QCOMPARE(sent.rawPath, rawPath);
    QCOMPARE(sent.query.toString(QUrl::FullyEncoded), query);
    if (authorization == QLatin1String("-"))
        QVERIFY(!sent.hasHeader("authorization"));
    else
        QCOMPARE(QString::fromUtf8(sent.header("authorization").trimmed()), authorization);
    // Accept and User-Agent go on every request, with or without a token.
    QCOMPARE(sent.header("accept"), QByteArray("application/json"));
    QCOMPARE(QString::fromUtf8(sent.header("user-agent")), Env::userAgent());
    if (body.isEmpty())
        QVERIFY2(sent.body.isEmpty(), sent.body.constData());
    else
        QCOMPARE(QJsonDocument(sent.json().toObject()).toJson(QJsonDocument::Compact), body);
}

// Every operation, answered with a captive portal's page: no order, profile or payment is
// taken as made, and nothing is read from it; the usage, best effort for the provider's own
// refusals, fails too.
void CorvaneApiTest::aPageInPlaceOfTheAnswerIsNoSuccess()
{
    QFETCH(Invoke, invoke);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, rawPath);

    Fixture f;
    f.service.otherwise([](const RecordedRequest &) { return portalPage(); });
    std::optional<ApiError> error;
    // Invoke returns nothing, so the failure surfaces only as a thrown ApiError caught here.
    try {
        invoke(*f.api);
    } catch (const ApiError &failure) {
        error = failure;
    }
    QVERIFY2(error, "a page was taken for the provider's answer");
    QVERIFY2(isUnexpectedResponse(*error), qPrintable(error->toString()));
    // The page is not retried: one request, to the row's own method and path.
    QCOMPARE(f.service.requests().size(), 1);
    QCOMPARE(f.service.last().method, method);
    QCOMPARE(f.service.last().rawPath, rawPath);
}

void CorvaneApiTest::browserAddresses_data()
{
    QTest::addColumn<bool>("checkout");
    QTest::addColumn<QJsonObject>("answer");
    // The address taken, or the failure: "" the bad-response text, "unsafe" the unsafe-link text
    // (trying again cannot mend a page offered over plain http).
    QTest::addColumn<QString>("expected");

    // An Undefined value leaves the key out of the object, which is how the "absent" rows are
    // built.
    const auto pdf = [](const char *name, const QJsonValue &url, const char *expected) {
        QTest::newRow(name) << false << QJsonObject{{"url", url}} << QString::fromUtf8(expected);
    };
    // Only https with a host is taken. No scheme or no host gives the bad-response text, while
    // http, file and javascript give the unsafe-link text.
    pdf("pdf https", "https://billing.corvane.test/i/42.pdf?t=1",
        "https://billing.corvane.test/i/42.pdf?t=1");
    pdf("pdf without scheme", "billing.corvane.test/i/42.pdf", "");
    pdf("pdf plain http", "http://billing.corvane.test/i/42.pdf", "unsafe");
    pdf("pdf file address", "file:///etc/passwd", "unsafe");
    pdf("pdf script", "javascript:alert(1)", "unsafe");
    pdf("pdf https without host", "https:///i/42.pdf", "");
    pdf("pdf empty", "", "");
    pdf("pdf absent", QJsonValue::Undefined, "");
    pdf("pdf as a number", 42, "");

    const auto checkout = [](const char *name, const QJsonValue &orderId, const QJsonValue &url,
                             const char *expected) {
        QTest::newRow(name) << true << QJsonObject{{"order_id", orderId}, {"redirect_url", url}}
                            << QString::fromUtf8(expected);
    };
    checkout("checkout https", "A1", "https://pay.epoint.test/c/A1", "A1 https://pay.epoint.test/c/A1");
    // A numeric order id is turned into text, giving "501". A null or empty id, or a missing url,
    // is a bad response.
    checkout("checkout numeric order id", 501, "https://pay.epoint.test/c",
             "501 https://pay.epoint.test/c");
    checkout("checkout url without scheme", "A1", "pay.epoint.test/c/A1", "");
    checkout("checkout plain http", "A1", "http://pay.epoint.test/c/A1", "unsafe");
    checkout("checkout custom scheme", "A1", "corvane://pay", "unsafe");
    checkout("checkout without order id", QJsonValue::Null, "https://pay.epoint.test/c", "");
    checkout("checkout with empty order id", "", "https://pay.epoint.test/c", "");
    checkout("checkout without url", "A1", QJsonValue::Undefined, "");
}

void CorvaneApiTest::browserAddresses()
{
    QFETCH(bool, checkout);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, expected);
    Fixture f;
    f.answerAll(answer);
    const QString tok = QStringLiteral("tok");
    // These failures come from reading a 200 answer, so they carry kind unknown and no HTTP
    // status.
    if (expected.isEmpty() || expected == QLatin1String("unsafe")) {
        const auto error = checkout ? failureOf(f.api->epointCheckout(tok, 42, 10))
                                    : failureOf(f.api->invoicePdfUrl(tok, 42));
        QVERIFY(error);
        QCOMPARE(error->kind(), ApiErrorKind::unknown);
        QCOMPARE(error->message(), expected.isEmpty() ? LEn().errBadResponse() : LEn().errUnsafeLink());
        QCOMPARE(error->status(), std::nullopt);
        return;
    }
    if (checkout) {
        const EpointCheckout started = await(f.api->epointCheckout(tok, 42, 10));
        // Joined as order id, space, address to match the expected text.
        QCOMPARE(started.orderId + QLatin1Char(' ') + started.url.toString(), expected);
    } else {
        QCOMPARE(await(f.api->invoicePdfUrl(tok, 42)).toString(), expected);
    }
}

// Each Read runs one list operation and renders the result as text, so one expected string checks
// order, filtering and count.
void CorvaneApiTest::lists_data()
{
    QTest::addColumn<Read>("read");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("expected");

    // Non-object entries are skipped and the order of the rest is kept. An object or an absent key
    // in place of the list gives an empty result, not an error.
    const Read invoices = [](CorvaneApi &a) {
        QStringList ids;
        for (const CorvaneInvoice &invoice : await(a.invoices("tok")))
            ids.append(QString::number(invoice.id()) + QLatin1Char(':') + invoice.status());
        return ids.join(QLatin1Char(','));
    };
    const Read packages = [](CorvaneApi &a) {
        QStringList titles;
        for (const CorvanePackage &package : await(a.hostingPackages()))
            titles.append(package.title());
        return titles.join(QLatin1Char(','));
    };
    const Read mailboxes = [](CorvaneApi &a) {
        return QString::number(await(a.mailboxes("tok", 7)).size());
    };
    QTest::newRow("invoices in order, non-objects skipped")
        << invoices
        << jsonObject(R"({"invoices":[{"id":2,"status":"paid"},5,null,{"id":1,"status":"unpaid"}]})")
        << "2:paid,1:unpaid";
    QTest::newRow("invoices as an object") << invoices << jsonObject(R"({"invoices":{"id":2}})") << "";
    QTest::newRow("invoices absent") << invoices << QJsonObject() << "";
    // A package is kept when one price is for a single month or a single year. "Start" (month, 1)
    // is kept, the one priced for 3 months is dropped, the one without prices is dropped, the text
    // is skipped, and entry 4 gives "Pro" from its name. Result: "Start,Pro".
    QTest::newRow("packages keep those with a month or year price")
        << packages
        << jsonObject(R"({"products":[
               {"id":1,"title":"Start","prices":[{"id":10,"period":"month","time":1,"amount":"5.00"}]},
               {"id":2,"title":"Quarter only","prices":[{"id":11,"period":"month","time":3,"amount":15}]},
               {"id":3,"title":"No prices"},
               "text",
               {"id":4,"name":"Pro","prices":[{"id":12,"period":"year","time":1,"amount":99}]}]})")
        << "Start,Pro";
    QTest::newRow("packages given as text") << packages << jsonObject(R"({"products":"hosting"})") << "";
    // The bare 7 is not an object and is not counted, giving 2. A null list gives 0.
    QTest::newRow("mailboxes counted")
        << mailboxes << jsonObject(R"({"emails":[{"email":"a@firma.az"},{"email":"b@firma.az"},7]})")
        << "2";
    QTest::newRow("mailboxes not a list") << mailboxes << jsonObject(R"({"emails":null})") << "0";
}

void CorvaneApiTest::lists()
{
    QFETCH(Read, read);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, expected);
    Fixture f;
    f.answerAll(answer);
    QCOMPARE(read(*f.api), expected);
}

void CorvaneApiTest::invoiceWithoutObjectIsNotFound()
{
    Fixture f;
    // A null invoice object is a not-found error with the not-found text, even though the reply
    // itself is a 200.
    f.answerAll(jsonObject(R"({"invoice":null})"));
    const auto error = failureOf(f.api->invoice(QStringLiteral("tok"), 42));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiErrorKind::notFound);
    QCOMPARE(error->message(), LEn().errNotFound());

    // Replaces the fallback answer. The total given as the text "12.50" reads as 12.5, and status
    // "paid" makes isPaid true.
    f.answerAll(jsonObject(R"({"invoice":{"id":42,"status":"paid","total":"12.50","items":[{"description":"Host","amount":12}]}})"));
    const CorvaneInvoice invoice = await(f.api->invoice(QStringLiteral("tok"), 42));
    QCOMPARE(invoice.id(), 42);
    QVERIFY(invoice.isPaid());
    QCOMPARE(invoice.total(), 12.5);
    QCOMPARE(invoice.items().size(), 1);
}

void CorvaneApiTest::epointStatusText_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("expected");
    // A missing or null order_status reads as "pending", and a number is returned as its text, 3
    // giving "3".
    QTest::newRow("empty answer is pending") << QJsonObject() << "pending";
    QTest::newRow("null is pending") << jsonObject(R"({"order_status":null})") << "pending";
    QTest::newRow("success") << jsonObject(R"({"order_status":"success"})") << "success";
    QTest::newRow("a number in text form") << jsonObject(R"({"order_status":3})") << "3";
}

void CorvaneApiTest::epointStatusText()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, expected);
    Fixture f;
    f.answerAll(answer);
    QCOMPARE(await(f.api->epointStatus(QStringLiteral("tok"), QStringLiteral("A1"))), expected);
}

void CorvaneApiTest::epointStatusRefusesAnIdThatLeavesItsSegment_data()
{
    QTest::addColumn<QString>("orderId");
    // QUrl turns "%2E%2E" back into "..", which the request would resolve to "/epoint".
    QTest::newRow("dot-dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("empty") << "";
}

// These ids are refused before any request is made. The error is kind unknown with the
// bad-response text, and nothing reaches the fake.
void CorvaneApiTest::epointStatusRefusesAnIdThatLeavesItsSegment()
{
    QFETCH(QString, orderId);
    Fixture f;
    f.answerAll(jsonObject(R"({"order_status":"success"})"));
    const auto error = failureOf(f.api->epointStatus(QStringLiteral("tok"), orderId));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiErrorKind::unknown);
    QCOMPARE(error->message(), LEn().errBadResponse());
    QVERIFY(f.service.requests().isEmpty());
}

void CorvaneApiTest::usageIsBestEffort_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // -1 means the call must return no usage.
    QTest::addColumn<int>("usedMb"); // -1: nothing
    QTest::newRow("usage object") << 200 << QByteArray(R"({"usage":{"disk_used_mb":300,"disk_limit_mb":1000}})") << 300;
    QTest::newRow("usage missing") << 200 << QByteArray("{}") << -1;
    QTest::newRow("usage as a list") << 200 << QByteArray(R"({"usage":[1]})") << -1;
    // Server errors, a status error and a refused token all give no usage instead of throwing;
    // only a usage object yields a value.
    QTest::newRow("server error") << 500 << QByteArray("<html/>") << -1;
    QTest::newRow("200 with status error") << 200 << QByteArray(R"({"status":"error"})") << -1;
    QTest::newRow("refused token") << 401 << QByteArray() << -1;
}

void CorvaneApiTest::usageIsBestEffort()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, usedMb);
    Fixture f;
    f.service.on("GET", "/api/mobile/services/7/usage", FakeReply::raw(status, body));
    const std::optional<ServiceUsage> usage = await(f.api->usage(QStringLiteral("tok"), 7));
    QCOMPARE(usage.has_value(), usedMb >= 0);
    if (usage)
        QCOMPARE(usage->diskUsedMb(), usedMb);
}

void CorvaneApiTest::timeoutGivesTimeoutKind()
{
    CorvaneApi::Config config;
    // The fake never answers, so the 200 ms receive limit ends the call. The test takes at least
    // that long.
    config.receiveTimeout = 200ms;
    Fixture f(config);
    FakeReply hang;
    hang.hang = true;
    f.service.on("GET", "/api/mobile/me", hang);
    const auto error = failureOf(f.api->me(QStringLiteral("tok")));
    QVERIFY(error);
    // A timeout carries its own text and neither an HTTP status nor a code.
    QCOMPARE(error->kind(), ApiErrorKind::timeout);
    QCOMPARE(error->message(), LEn().errTimeout());
    QCOMPARE(error->status(), std::nullopt);
    QCOMPARE(error->code(), std::nullopt);
}

void CorvaneApiTest::unreachableProviderGivesNetworkKind()
{
    CorvaneApi::Config config;
    config.origin = FakeService::closedOrigin();
    Fixture f(config);
    // Sign-in passes a transport failure through unchanged.
    const auto error = failureOf(f.api->login(QStringLiteral("boss@firma.az"), QStringLiteral("pw")));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiErrorKind::network);
    // The message begins with the no-connection text and may carry more detail after it.
    QVERIFY2(error->message().startsWith(LEn().errNoConnection()), qPrintable(error->message()));
    QCOMPARE(error->status(), std::nullopt);
    QCOMPARE(error->code(), std::nullopt);
}

void CorvaneApiTest::textsFollowTheLanguageShown()
{
    // Both replies have no body, so each message comes only from the client's texts.
    Fixture f;
    f.service.on("GET", "/api/mobile/me", FakeReply::empty(500));
    f.service.on("POST", "/api/mobile/login", FakeReply::empty(401));
    f.strings = LEn();
    QCOMPARE(failureOf(f.api->me(QStringLiteral("t")))->message(), LEn().errUnexpected());
    // Assigning new texts between calls changes the next failure's message, including the login
    // rewrite's bad-credentials text.
    f.strings = LRu();
    QCOMPARE(failureOf(f.api->me(QStringLiteral("t")))->message(), LRu().errUnexpected());
    QCOMPARE(failureOf(f.api->login(QStringLiteral("a@b.az"), QStringLiteral("x")))->message(),
             LRu().corvaneBadCredentials());
}

void CorvaneApiTest::providerReadsTheLanguageAtEachCall()
{
    TestPlatform platform;
    ProviderContainer container(platform.services());
    CorvaneApi *api = container.read(corvaneApiProvider);
    // The container hands out the same client on every read.
    QCOMPARE(container.read(corvaneApiProvider), api);
    QCOMPARE(api->baseUrl().host(), Env::corvaneOrigin().host());
    // The base URL is the configured origin with "/api/mobile" appended to its path.
    QCOMPARE(api->baseUrl().path(), Env::corvaneOrigin().path() + QStringLiteral("/api/mobile"));

    LocaleController *locale = container.read(localeProvider);
    // Changing the language through the locale controller shows in the client's texts right away,
    // without a new client.
    locale->set(QStringLiteral("ru"));
    QCOMPARE(api->strings().localeName(), QStringLiteral("ru"));
    locale->set(QStringLiteral("tr"));
    QCOMPARE(api->strings().localeName(), QStringLiteral("tr"));
}

void CorvaneApiTest::acceptedOrigins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("accepted");
    // https is accepted anywhere and plain http only on the loopback address. Any other origin
    // makes the constructor throw std::invalid_argument.
    QTest::newRow("https") << "https://my.corvane.test" << true;
    QTest::newRow("http loopback") << "http://127.0.0.1:8080" << true;
    QTest::newRow("http remote") << "http://my.corvane.test" << false;
}

void CorvaneApiTest::acceptedOrigins()
{
    QFETCH(QString, origin);
    QFETCH(bool, accepted);
    CorvaneApi::Config config;
    config.origin = QUrl(origin);
    if (accepted)
        QCOMPARE(CorvaneApi({}, config).baseUrl().path(), QStringLiteral("/api/mobile"));
    else
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CorvaneApi({}, config));
}

QTEST_MAIN(CorvaneApiTest)
#include "tst_corvane_api.moc"
