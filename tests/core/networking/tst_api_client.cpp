/*
 * Tests ApiClient against a FakeService and a few raw servers. It checks how statuses and JSON
 * bodies become ApiError values or ApiResult data and meta, when the session-expiry callback
 * fires, and which headers, query and path encodings go on the wire. It also checks how JSON,
 * multipart and disk-file bodies are sent, and how timeouts, unreachable hosts, TLS failures and
 * cut-off answers are classed. A Fixture owns the service and a client wired to three callbacks
 * that count expiries, return the vault token and return the current texts, so a test changes
 * behaviour by editing those fields between or during requests. The last test changes process-wide
 * origins and so runs last.
 */
#include "core/api/ResultShape.h"
#include "core/config/Env.h"
#include "core/networking/ApiClient.h"
#include "core/networking/NetworkErrorText.h"
#include "support/ApiFailure.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/RawHttpServer.h"
#include "tst_api_client_tls.h"

#include <QFile>
#include <QJsonArray>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// What a test needs around one client: the fake service, the vault's token and the texts.
struct Fixture {
    FakeService service;
    // Returned by the token callback on each request; tests reset it, empty it or change it
    // mid-request to model an empty or switched vault.
    std::optional<QString> vaultToken = QStringLiteral("vault-token");
    // Returned by the texts callback at each call, so swapping it changes the language of later
    // default messages.
    L strings = LEn();
    // Counted by the expiry callback; tests compare it to see whether a refusal ended the session.
    int expiries = 0;
    // Declared last so it is destroyed before the fields its callbacks read.
    std::unique_ptr<ApiClient> client;

    explicit Fixture(ApiClient::Config config = {})
    {
        // An empty origin in the passed config means the fake service's own origin.
        if (config.origin.isEmpty())
            config.origin = service.origin();
        // All three callbacks capture this, so the client must not outlive the Fixture.
        client = std::make_unique<ApiClient>(
            [this] { ++expiries; },
            [this]() -> QCoro::Task<std::optional<QString>> {
                // A copy: GCC 12 moves from a member named in co_return.
                std::optional<QString> token = vaultToken;
                co_return token;
            },
            [this] { return strings; }, config);
    }
};

// The reply of the client's request that is still waiting for its answer.
QNetworkReply *replyInFlight(const ApiClient &client)
{
    // Replies are children of the client; a running one has not finished yet.
    const QList<QNetworkReply *> replies = client.findChildren<QNetworkReply *>();
    // Returns the first running reply, which is only meaningful while a single request is
    // outstanding.
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning())
            return reply;
    }
    return nullptr;
}

} // namespace

class ApiClientTest : public QObject {
    Q_OBJECT
private slots:
    void statusMapping_data();
    void statusMapping();
    void emptySuccessGivesEmptyResult_data();
    void emptySuccessGivesEmptyResult();
    void successThatIsNotJsonIsNotAnApiError_data();
    void successThatIsNotJsonIsNotAnApiError();
    void unwrapsDataAndMeta();
    void dataOfTheWrongShapeIsNotAnApiError();
    void malformedErrorBodyIsNotAnApiError();
    void nullMessageCountsAsAbsent();
    void expiryIsReportedOncePerSession();
    void expiryRules_data();
    void expiryRules();
    void concurrentRefusalsReportOnce();
    void rawBytesNeverEndTheSession();
    void sendsFixedHeadersAndToken();
    void emptyOverrideSendsNoAuthorization();
    void encodesQueryValues();
    void keepsEncodedPathSegments();
    void refusesDotSegments_data();
    void refusesDotSegments();
    void sendsJsonAndMultipartBodies();
    void streamsFormFilesFromTheDisk();
    void defaultTextsFollowTheLanguageShown();
    void timeoutGivesTimeoutKind();
    void unreachableServerGivesNetworkKind();
    void certificateFailuresAreNeverIgnored_data();
    void certificateFailuresAreNeverIgnored();
    void interruptedAnswers_data();
    void interruptedAnswers();
    void networkTexts_data();
    void networkTexts();
    void shownAtOnlyForValidation();
    void textForm();
    void acceptedOrigins_data();
    void acceptedOrigins();
    // Changes process-wide origins: stays the last case.
    void serviceOriginsAreReplacedOnlyByAcceptableOnes();
};

void ApiClientTest::statusMapping_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("retryAfterHeader");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fieldErrors"); // "name=a|b;other=c"
    QTest::addColumn<int>("retryAfter");      // -1: absent

    // Default arguments keep rows short: no field errors, no Retry-After header and -1 for an
    // absent retry delay.
    const auto row = [](const char *name, int status, const char *body, ApiErrorKind kind,
                        const char *message, const char *fields = "", const char *retry = "",
                        int retryAfter = -1) {
        QTest::newRow(name) << status << QByteArray(body) << QByteArray(retry) << int(kind)
                            << QString::fromUtf8(message) << QString::fromUtf8(fields) << retryAfter;
    };
    row("401 session ended", 401, "", ApiErrorKind::unauthorized,
        "Your session has ended. Please sign in again.");
    // 419 maps to the same session-ended kind and text as 401.
    row("419 session ended", 419, "{}", ApiErrorKind::unauthorized,
        "Your session has ended. Please sign in again.");
    row("403 keeps parsed field errors", 403, R"({"errors":{"email":["taken"]}})",
        ApiErrorKind::forbidden, "You do not have permission for this action.", "email=taken");
    // A message that is blank after trimming counts as absent, so the status's default text is
    // used.
    row("404 blank message keeps default", 404, R"({"message":"   "})", ApiErrorKind::notFound,
        "Not found.");
    // Field errors are kept for 403 and 418 but dropped for 404.
    row("404 drops field errors", 404, R"({"message":"Gone","errors":{"a":["x"]}})",
        ApiErrorKind::notFound, "Gone");
    // A single field with a message becomes one field error holding the trimmed message, here
    // email=Bad email.
    row("422 field with trimmed message", 422, R"({"message":"  Bad email  ","field":"email"})",
        ApiErrorKind::validation, "Bad email", "email=Bad email");
    // An errors object replaces the field key; a number in a list is kept as its text (5), and a
    // value that is not a list (skip) is dropped.
    row("422 errors object wins over field", 422,
        R"({"message":"Bad","field":"email","errors":{"password":["short",5],"skip":"x"}})",
        ApiErrorKind::validation, "Bad", "password=short|5");
    // A field name without a message yields no field error and the default validation text.
    row("422 field without message is ignored", 422, R"({"field":"email"})",
        ApiErrorKind::validation, "There is a problem with the details you entered.");
    row("429 retry-after seconds", 429, "{}", ApiErrorKind::rateLimited,
        "Too many requests. Please wait a moment.", "", "30", 30);
    // Only a count of seconds is read from Retry-After; an HTTP date gives no delay, hence -1.
    row("429 retry-after as a date", 429, "{}", ApiErrorKind::rateLimited,
        "Too many requests. Please wait a moment.", "", "Wed, 21 Oct 2026 07:28:00 GMT", -1);
    row("503 temporarily unavailable", 503, "", ApiErrorKind::server,
        "The service is temporarily unavailable.");
    // An error body that is not JSON at all is not a shape failure; the status's default text is
    // used.
    row("500 server error", 500, "<html>oops</html>", ApiErrorKind::server,
        "Something went wrong on the server.");
    row("502 server error", 502, "", ApiErrorKind::server, "Something went wrong on the server.");
    row("418 unknown with parsed fields", 418, R"({"errors":{"tea":["pot"]}})",
        ApiErrorKind::unknown, "Unexpected response received.", "tea=pot");
    // The server's message replaces the unknown-status default.
    row("400 unknown with server message", 400, R"({"message":"Nope","error":"bad_input"})",
        ApiErrorKind::unknown, "Nope");
    // A top-level array is treated like an empty object, so the default text stays.
    row("non-object body reads as empty", 400, R"(["message"])", ApiErrorKind::unknown,
        "Unexpected response received.");
}

void ApiClientTest::statusMapping()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, retryAfterHeader);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, fieldErrors);
    QFETCH(int, retryAfter);

    Fixture f;
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    if (!retryAfterHeader.isEmpty())
        reply.withHeader("Retry-After", retryAfterHeader);
    f.service.on("GET", "/api/v1/thing", reply);

    // An override token is passed, so per expiryRules the 401 and 419 rows report no expiry and
    // only the error itself is checked.
    const auto error = failureOf(f.client->send("GET", "/thing", {.withToken = QStringLiteral("t")}));
    QVERIFY(error);
    // Kinds are compared through kindText so a mismatch prints a readable name.
    QCOMPARE(kindText(error->kind()), kindText(ApiErrorKind(kind)));
    QCOMPARE(error->message(), message);
    QCOMPARE(error->status(), std::optional<int>(status));
    QStringList fields;
    // Field errors are flattened to name=a|b;other=c in iteration order to match the row's text.
    for (auto it = error->fieldErrors().cbegin(); it != error->fieldErrors().cend(); ++it)
        fields.append(it.key() + QLatin1Char('=') + it->join(QLatin1Char('|')));
    QCOMPARE(fields.join(QLatin1Char(';')), fieldErrors);
    // An absent retry delay reads as -1, the row's convention.
    QCOMPARE(error->retryAfter() ? int(error->retryAfter()->count()) : -1, retryAfter);
}

void ApiClientTest::emptySuccessGivesEmptyResult_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("204") << 204 << QByteArray();
    QTest::newRow("200 without body") << 200 << QByteArray();
    QTest::newRow("201 without body") << 201 << QByteArray();
    QTest::newRow("200 with white space only") << 200 << QByteArray(" \r\n\t");
    // JSON that is not an object has no data member to unwrap, so the result is empty rather than
    // an error.
    QTest::newRow("200 with JSON that is no object") << 200 << QByteArray("[1,2]");
    // QJsonDocument refuses a lone scalar at the top; each is still the service's own JSON.
    QTest::newRow("200 with true") << 200 << QByteArray("true");
    QTest::newRow("200 with null") << 200 << QByteArray("null");
    QTest::newRow("201 with a number") << 201 << QByteArray("1");
    QTest::newRow("200 with a text") << 200 << QByteArray(R"("ok")");
    QTest::newRow("200 with false between blanks") << 200 << QByteArray(" false\n");
}

void ApiClientTest::emptySuccessGivesEmptyResult()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Fixture f;
    f.service.on("POST", "/api/v1/thing", FakeReply::raw(status, body));
    // A 2xx answer with no object in it yields neither data nor meta and raises nothing.
    const ApiResult<QJsonValue> result = await(f.client->send("POST", "/thing", {}));
    QVERIFY(!result.data);
    QVERIFY(!result.meta);
}

void ApiClientTest::successThatIsNotJsonIsNotAnApiError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("200 with a portal's page")
        << 200 << QByteArray("<!DOCTYPE html><html><body>Sign in to the Wi-Fi</body></html>");
    QTest::newRow("201 with a plain text") << 201 << QByteArray("OK");
    // JSON cut short, or two values in a row, is not valid JSON and must not be read as an empty
    // success.
    QTest::newRow("200 with JSON cut short") << 200 << QByteArray(R"({"data":{"id":1)");
    QTest::newRow("200 with two JSON values") << 200 << QByteArray("1,2");
    QTest::newRow("200 with a text left open") << 200 << QByteArray(R"("ok)");
    // JSON keywords are lower case, so True is plain text.
    QTest::newRow("200 with a word that is not JSON") << 200 << QByteArray("True");
}

// Nothing the service said can be read from such an answer: it is a body of the wrong shape
// (which the typed APIs show as the unexpected response), never a success.
void ApiClientTest::successThatIsNotJsonIsNotAnApiError()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Fixture f;
    f.service.on("POST", "/api/v1/messages", FakeReply::raw(status, body).withHeader("Content-Type", "text/html"));
    QVERIFY_THROWS_EXCEPTION(ResponseShapeError, await(f.client->send("POST", "/messages", {})));
    // A body of the wrong shape never reports expiry.
    QCOMPARE(f.expiries, 0);

    // A raw download takes whatever came.
    f.service.on("GET", "/api/v1/photo", FakeReply::raw(status, body));
    // bytes returns the same body unchanged.
    QCOMPARE(await(f.client->bytes("/photo")), body);
}

void ApiClientTest::unwrapsDataAndMeta()
{
    Fixture f;
    f.service.on("GET", "/api/v1/messages",
                 FakeReply::data(QJsonArray{1, 2}, QJsonObject{{"total", 2}}));
    const auto result = await(f.client->send("GET", "/messages", {}));
    // data comes back as the list and meta as an object holding total.
    QCOMPARE(shape::list(result), QJsonArray({1, 2}));
    QCOMPARE(result.meta->value("total").toInt(), 2);

    // Here data is an empty object and meta is an array.
    f.service.on("GET", "/api/v1/messages", FakeReply::json(200, jsonObject(R"({"data":{},"meta":[1]})")));
    const auto second = await(f.client->send("GET", "/messages", {}));
    QCOMPARE(shape::object(second), QJsonObject());
    QVERIFY2(!second.meta, "a meta that is not an object is absent");
}

void ApiClientTest::dataOfTheWrongShapeIsNotAnApiError()
{
    Fixture f;
    f.service.on("GET", "/api/v1/folders", FakeReply::data(QJsonObject{{"a", 1}}));
    const auto result = await(f.client->send("GET", "/folders", {}));
    // The request itself succeeds; the shape error is raised only when the caller asks for a list
    // and data holds an object.
    QVERIFY_THROWS_EXCEPTION(ResponseShapeError, shape::list(result));
}

void ApiClientTest::malformedErrorBodyIsNotAnApiError()
{
    Fixture f;
    // A number where the message belongs, or an object as the error, is a shape error even on 401,
    // and no expiry is reported.
    f.service.on("GET", "/api/v1/me", FakeReply::json(401, jsonObject(R"({"message":42})")));
    QVERIFY_THROWS_EXCEPTION(ResponseShapeError, await(f.client->send("GET", "/me", {})));
    f.service.on("GET", "/api/v1/me", FakeReply::json(401, jsonObject(R"({"error":{"x":1}})")));
    QVERIFY_THROWS_EXCEPTION(ResponseShapeError, await(f.client->send("GET", "/me", {})));
    QCOMPARE(f.expiries, 0);
}

void ApiClientTest::nullMessageCountsAsAbsent()
{
    // Regression: a 401 with {"message": null} must still end the session.
    Fixture f;
    f.service.on("GET", "/api/v1/me", FakeReply::json(401, jsonObject(R"({"message":null,"error":null})")));
    const auto error = failureOf(f.client->send("GET", "/me", {}));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiErrorKind::unauthorized);
    QCOMPARE(error->message(), LEn().errSession());
    // A null error key likewise gives no code.
    QCOMPARE(error->code(), std::nullopt);
    // The vault token was used, so this 401 reports expiry once.
    QCOMPARE(f.expiries, 1);
}

void ApiClientTest::expiryIsReportedOncePerSession()
{
    Fixture f;
    f.service.on("GET", "/api/v1/me", FakeReply::empty(401));
    QVERIFY(failureOf(f.client->send("GET", "/me", {})));
    QVERIFY(failureOf(f.client->send("GET", "/me", {})));
    // A second refusal in the same session is not reported again.
    QCOMPARE(f.expiries, 1);
    // Once the flag is reset, the next refusal is reported as a new expiry.
    f.client->resetSessionFlag();
    QVERIFY(failureOf(f.client->send("GET", "/me", {})));
    QCOMPARE(f.expiries, 2);
}

void ApiClientTest::expiryRules_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("override");
    QTest::addColumn<bool>("vaultChangesMeanwhile");
    QTest::addColumn<bool>("vaultEmpty");
    QTest::addColumn<int>("expiries");
    QTest::newRow("401 with vault token: expiry") << 401 << false << false << false << 1;
    QTest::newRow("419 with vault token: expiry") << 419 << false << false << false << 1;
    QTest::newRow("401 with override: no expiry") << 401 << true << false << false << 0;
    // The vault swaps tokens while the request is in flight, so the refused token is no longer the
    // current one.
    QTest::newRow("401 for a token the vault no longer holds: no expiry")
        << 401 << false << true << false << 0;
    // With no vault token there is no session to end.
    QTest::newRow("401 without any token: no expiry") << 401 << false << false << true << 0;
    // Only 401 and 419 mean expiry; 403 never does.
    QTest::newRow("403 with vault token: no expiry") << 403 << false << false << false << 0;
}

void ApiClientTest::expiryRules()
{
    QFETCH(int, status);
    QFETCH(bool, override);
    QFETCH(bool, vaultChangesMeanwhile);
    QFETCH(bool, vaultEmpty);
    QFETCH(int, expiries);

    Fixture f;
    if (vaultEmpty)
        f.vaultToken.reset();
    // The handler runs when the request reaches the service, after the client has read the vault
    // token, so changing it here models a switch during the request.
    f.service.on("GET", "/api/v1/me", [&](const RecordedRequest &) {
        if (vaultChangesMeanwhile)
            f.vaultToken = QStringLiteral("other-account-token");
        return FakeReply::empty(status);
    });
    RequestOptions options;
    if (override)
        options.withToken = QStringLiteral("vault-token");
    const auto error = failureOf(f.client->send("GET", "/me", options));
    QVERIFY(error);
    QCOMPARE(f.expiries, expiries);
}

void ApiClientTest::concurrentRefusalsReportOnce()
{
    Fixture f;
    FakeReply refused = FakeReply::empty(401);
    // The delay keeps both requests in flight at the same time, so their refusals overlap.
    refused.delay = 20ms;
    f.service.on("GET", "/api/v1/a", refused);
    f.service.on("GET", "/api/v1/b", refused);
    int failures = 0;
    auto run = [&](QString path) -> QCoro::Task<> {
        try {
            co_await f.client->send("GET", path, {});
        } catch (const ApiError &) {
            ++failures;
        }
    };
    // Both tasks start without being awaited; QTRY_COMPARE runs the event loop until both have
    // failed.
    run(QStringLiteral("/a"));
    run(QStringLiteral("/b"));
    QTRY_COMPARE(failures, 2);
    // Two overlapping refusals of one session report a single expiry.
    QCOMPARE(f.expiries, 1);
}

void ApiClientTest::rawBytesNeverEndTheSession()
{
    Fixture f;
    FakeReply photo;
    photo.body = QByteArray("\x89PNG\r\n", 6);
    photo.withHeader("Content-Type", "image/png");
    f.service.on("GET", "/api/v1/photo", photo);
    QCOMPARE(await(f.client->bytes("/photo")), photo.body);

    f.service.on("GET", "/api/v1/photo", FakeReply::json(401, jsonObject(R"({"message":"x"})")));
    // A 401 on a raw download is an unauthorized error but leaves the session alone.
    const auto error = failureOf(f.client->bytes("/photo"));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiErrorKind::unauthorized);
    QCOMPARE(error->message(), LEn().errSession()); // the body of a raw download is not read
    QCOMPARE(f.expiries, 0);
}

void ApiClientTest::sendsFixedHeadersAndToken()
{
    // The version and OS text are process-wide and feed the User-Agent header checked below.
    Env::setVersion(QStringLiteral("1.4.2+37"));
    Env::setOsVersion(QStringLiteral("Test OS 1.0"));
    Fixture f;
    f.service.on("GET", "/api/v1/me", FakeReply::data(QJsonObject()));
    await(f.client->send("GET", "/me", {.headers = {{"X-Extra", "1"}}}));
    RecordedRequest sent = f.service.last();
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.header("accept"), QByteArray("application/json"));
    QCOMPARE(sent.header("user-agent"), QByteArray("Vexlo/1.4.2+37 (Macintosh; Test OS 1.0)"));
    QCOMPARE(sent.header("authorization"), QByteArray("Bearer vault-token"));
    QCOMPARE(sent.header("x-extra"), QByteArray("1"));

    await(f.client->send("GET", "/me", {.withToken = QStringLiteral("member-token")}));
    QCOMPARE(f.service.last().header("authorization"), QByteArray("Bearer member-token"));
    QVERIFY2(!f.service.last().hasHeader("vexlo.tokenOverride"), "the override never goes on the wire");

    // An empty string, unlike the reset optional in expiryRules, is a token that is present but
    // empty.
    f.vaultToken = QString();
    await(f.client->send("GET", "/me", {}));
    QVERIFY2(!f.service.last().hasHeader("authorization"), "an empty vault token sends no header");
}

void ApiClientTest::emptyOverrideSendsNoAuthorization()
{
    Fixture f;
    f.service.on("POST", "/api/v1/auth/login", FakeReply::json(401, jsonObject(R"({"message":"Wrong"})")));
    // An explicit empty override sends no Authorization header, so a refused login shows the
    // server's own message and ends no session.
    const auto error = failureOf(f.client->send("POST", "/auth/login", {.withToken = QString()}));
    QVERIFY(error);
    QVERIFY(!f.service.last().hasHeader("authorization"));
    QCOMPARE(error->message(), QStringLiteral("Wrong"));
    QCOMPARE(f.expiries, 0);
}

void ApiClientTest::encodesQueryValues()
{
    Fixture f;
    f.service.on("GET", "/api/v1/search", FakeReply::data(QJsonArray()));
    await(f.client->send("GET", "/search",
                         {.query = {{"q", "a&b=c +d%"}, {"page", "2"}, {"name", "Ünvan"}}}));
    const RecordedRequest sent = f.service.last();
    QCOMPARE(sent.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("a&b=c +d%"));
    QCOMPARE(sent.query.queryItemValue("page"), QStringLiteral("2"));
    QCOMPARE(sent.query.queryItemValue("name", QUrl::FullyDecoded), QStringLiteral("Ünvan"));
    QCOMPARE(sent.query.queryItems().size(), 3);
}

void ApiClientTest::keepsEncodedPathSegments()
{
    Fixture f;
    f.service.otherwise([](const RecordedRequest &) { return FakeReply::empty(204); });
    // Encoded slashes, spaces, percent signs and UTF-8 bytes must pass through, and ..x is not a
    // dot segment.
    await(f.client->send("GET", "/folders/a%2Fb%20c%25/..x%40%C3%A7/uids", {}));
    // rawPath shows that the client adds the /api/v1 prefix and neither decodes nor re-encodes the
    // segments.
    QCOMPARE(f.service.last().rawPath, QByteArray("/api/v1/folders/a%2Fb%20c%25/..x%40%C3%A7/uids"));
}

void ApiClientTest::refusesDotSegments_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("encoded dot dot") << "/folders/%2E%2E/clear";
    QTest::newRow("encoded dot") << "/folders/%2e/uids";
    QTest::newRow("half encoded") << "/folders/.%2E/clear";
    QTest::newRow("plain dot dot at the end") << "/folders/..";
}

// QUrl decodes "%2E" and the request line resolves dot segments, so such a path would reach
// another endpoint ("/folders/%2E%2E/clear" goes out as "/clear"). Nothing is sent.
void ApiClientTest::refusesDotSegments()
{
    QFETCH(QString, path);
    Fixture f;
    f.service.otherwise([](const RecordedRequest &) { return FakeReply::empty(204); });
    // The refusal is an unknown-kind error carrying the unexpected-response text.
    const std::optional<ApiError> json = failureOf(f.client->send("POST", path, {}));
    QVERIFY(json);
    QCOMPARE(json->kind(), ApiErrorKind::unknown);
    QCOMPARE(json->message(), LEn().errUnexpected());
    // bytes refuses the same path.
    QVERIFY(failureOf(f.client->bytes(path)));
    // Neither call reached the service, and no expiry was reported.
    QVERIFY(f.service.requests().isEmpty());
    QCOMPARE(f.expiries, 0);
}

void ApiClientTest::sendsJsonAndMultipartBodies()
{
    Fixture f;
    f.service.on("PATCH", "/api/v1/settings", FakeReply::data(QJsonObject{{"ok", true}}));
    const auto patched = await(f.client->send("PATCH", "/settings", {.body = QJsonObject{{"a", 1}}}));
    QCOMPARE(shape::object(patched).value("ok").toBool(), true);
    // A JSON object body goes out as application/json.
    QCOMPARE(f.service.last().header("content-type"), QByteArray("application/json"));
    QCOMPARE(f.service.last().json().toObject().value("a").toInt(), 1);

    f.service.on("PUT", "/api/v1/settings", FakeReply::empty(204));
    await(f.client->send("PUT", "/settings", {.body = QJsonObject{{"payload", QJsonObject()}}}));
    QCOMPARE(f.service.last().method, QByteArray("PUT"));

    MultipartForm form;
    // Quotes in a field value are kept, while quotes in a file name go out as %22.
    form.addField("subject", "Salam \"dünya\"")
        .addFile("attachments[]", "report\"1\".pdf", QByteArray("%PDF-1.4"), "application/pdf");
    f.service.on("POST", "/api/v1/send", FakeReply::data(QJsonObject{{"uid", 7}}));
    await(f.client->send("POST", "/send", {.body = form}));
    const RecordedRequest sent = f.service.last();
    QVERIFY(sent.header("content-type").startsWith("multipart/form-data"));
    const auto parts = sent.parts();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(sent.field("subject"), QStringLiteral("Salam \"dünya\""));
    QCOMPARE(parts[1].name, QStringLiteral("attachments[]"));
    QCOMPARE(parts[1].fileName, QStringLiteral("report%221%22.pdf"));
    QCOMPARE(parts[1].contentType, QByteArray("application/pdf"));
    QCOMPARE(parts[1].data, QByteArray("%PDF-1.4"));

    f.service.on("DELETE", "/api/v1/messages/1", FakeReply::empty(204));
    // A DELETE may carry a JSON body too.
    await(f.client->send("DELETE", "/messages/1", {.body = QJsonObject{{"permanent", true}}}));
    QCOMPARE(f.service.last().json().toObject().value("permanent").toBool(), true);
}

void ApiClientTest::streamsFormFilesFromTheDisk()
{
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("big.bin");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 300 000 bytes of z, compared whole on the service side.
    const QByteArray bytes(300'000, 'z');
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    MultipartForm form;
    form.addField("subject", "x").addDiskFile("attachments[]", "big.bin", path);
    f.service.on("POST", "/api/v1/send", FakeReply::data(QJsonObject()));
    await(f.client->send("POST", "/send", {.body = form}));
    QCOMPARE(f.service.last().files("attachments[]").first().data, bytes);

    // A file gone before the request fails it as a local file, and nothing is sent.
    QVERIFY(QFile::remove(path));
    f.service.clearRequests();
    // The missing file raises LocalFileError before any request is made.
    QVERIFY_THROWS_EXCEPTION(LocalFileError, await(f.client->send("POST", "/send", {.body = form})));
    QVERIFY(f.service.requests().isEmpty());
}

void ApiClientTest::defaultTextsFollowTheLanguageShown()
{
    Fixture f;
    f.service.on("GET", "/api/v1/x", FakeReply::empty(404));
    f.strings = LEn();
    QCOMPARE(failureOf(f.client->send("GET", "/x", {}))->message(), QStringLiteral("Not found."));
    // The texts callback is read per request, so switching to Russian changes the next default
    // message.
    f.strings = LRu();
    QCOMPARE(failureOf(f.client->send("GET", "/x", {}))->message(), QStringLiteral("Не найдено."));
}

void ApiClientTest::timeoutGivesTimeoutKind()
{
    ApiClient::Config config;
    // A short receive timeout against a reply that never comes.
    config.receiveTimeout = 200ms;
    Fixture f(config);
    FakeReply hang;
    hang.hang = true;
    f.service.on("GET", "/api/v1/slow", hang);
    const auto error = failureOf(f.client->send("GET", "/slow", {}));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiErrorKind::timeout);
    QCOMPARE(error->message(), LEn().errTimeout());
    // No status, as no answer arrived.
    QCOMPARE(error->status(), std::nullopt);
}

void ApiClientTest::unreachableServerGivesNetworkKind()
{
    ApiClient::Config config;
    config.origin = FakeService::closedOrigin();
    Fixture f(config);
    const auto error = failureOf(f.client->send("GET", "/me", {}));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiErrorKind::network);
    // The message starts with the no-connection text; a socket error code may follow in
    // parentheses.
    QVERIFY2(error->message().startsWith(LEn().errNoConnection()), qPrintable(error->message()));
    QCOMPARE(error->status(), std::nullopt);
    QCOMPARE(f.expiries, 0);
}

void ApiClientTest::certificateFailuresAreNeverIgnored_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("message");
    // A self-signed certificate gives the plain verification text; a server that does not speak
    // TLS gives the same text followed by (TLS).
    QTest::newRow("certificate nobody vouches for")
        << int(BadTlsServer::Kind::selfSigned) << "The server's security certificate could not be verified.";
    QTest::newRow("no TLS where the handshake belongs")
        << int(BadTlsServer::Kind::notTls) << "The server's security certificate could not be verified. (TLS)";
}

void ApiClientTest::certificateFailuresAreNeverIgnored()
{
    QFETCH(int, server);
    QFETCH(QString, message);
    // Needs a TLS backend; without one the test fails rather than skips.
    QVERIFY(QSslSocket::supportsSsl());
    BadTlsServer bad{BadTlsServer::Kind(server)};
    ApiClient::Config config;
    config.origin = bad.origin();
    Fixture f(config);

    const auto error = failureOf(f.client->send("GET", "/me", {}));
    QVERIFY2(error, "the request succeeded over a connection that failed its TLS checks");
    QCOMPARE(error->kind(), ApiErrorKind::network);
    QCOMPARE(error->message(), message);
    QCOMPARE(error->status(), std::nullopt);
    QCOMPARE(error->code(), std::nullopt);
    QCOMPARE(f.expiries, 0);
    // Nothing, the token least of all, went out over that connection.
    QCOMPARE(bad.received(), QByteArray());
}

void ApiClientTest::interruptedAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("abort");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled before any answer") << "none" << true << int(ApiErrorKind::unknown) << "Request cancelled.";
    QTest::newRow("cancelled in the middle of the body")
        << "partial" << true << int(ApiErrorKind::unknown) << "Request cancelled.";
    QTest::newRow("connection closed in the middle of the body")
        << "cut" << false << int(ApiErrorKind::network) << QStringLiteral("No internet connection. (%1)").arg(ECONNRESET);
}

void ApiClientTest::interruptedAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, abort);
    QFETCH(int, kind);
    QFETCH(QString, message);
    // A success whose body never arrives whole: it must not pass for an answer.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n";
    // One server keeps the connection open after the partial body; the other closes it.
    RawHttpServer partial(head + "{\"data\":", RawHttpServer::Then::stayOpen);
    RawHttpServer cut(head + "{\"data\":", RawHttpServer::Then::hangUp);
    ApiClient::Config config;
    // For none, the fake service's hanging reply is used, so nothing of an answer arrives.
    if (answer == QLatin1String("partial"))
        config.origin = QUrl(partial.url(QString()));
    else if (answer == QLatin1String("cut"))
        config.origin = QUrl(cut.url(QString()));
    Fixture f(config);
    FakeReply hang;
    hang.hang = true;
    f.service.on("GET", "/api/v1/messages", hang);

    QCoro::Task<ApiResult<QJsonValue>> request = f.client->send("GET", "/messages", {});
    if (abort) {
        QNetworkReply *reply = nullptr;
        // Waits until the client holds a running reply that can be aborted.
        QTRY_VERIFY((reply = replyInFlight(*f.client)) != nullptr);
        // For none, aborts once the service has the request; otherwise once part of the body has
        // arrived.
        if (answer == QLatin1String("none"))
            QTRY_COMPARE(f.service.requests().size(), 1);
        else
            QTRY_VERIFY(reply->bytesAvailable() > 0);
        reply->abort();
    }
    const auto error = failureOf(std::move(request));
    QVERIFY2(error, "an interrupted answer passed for a success");
    QCOMPARE(int(error->kind()), kind);
    QCOMPARE(error->message(), message);
    QCOMPARE(error->status(), std::nullopt);
    QCOMPARE(f.expiries, 0);

    // Cancelled is a text of the language shown, like every default text.
    if (abort && answer == QLatin1String("none")) {
        // The texts now come from LAz, so the cancel message is the Azerbaijani one.
        f.strings = LAz();
        QCoro::Task<ApiResult<QJsonValue>> again = f.client->send("GET", "/messages", {});
        // Two requests have now arrived: the aborted one above and this one.
        QTRY_COMPARE(f.service.requests().size(), 2);
        QNetworkReply *reply = replyInFlight(*f.client);
        QVERIFY(reply);
        reply->abort();
        QCOMPARE(failureOf(std::move(again))->message(), QStringLiteral("Sorğu dayandırıldı."));
    }
}

void ApiClientTest::networkTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("socket with code 61")
        << int(TransportFailure::Type::socket) << 61 << "No internet connection. (61)";
    // Code 0 adds no number in parentheses.
    QTest::newRow("socket with code 0") << int(TransportFailure::Type::socket) << 0
                                        << "No internet connection.";
    // A TLS failure adds (TLS) instead of a number.
    QTest::newRow("TLS handshake") << int(TransportFailure::Type::tls) << 0
                                   << "The server's security certificate could not be verified. (TLS)";
    // An other failure shows no code even when one is given.
    QTest::newRow("other failure") << int(TransportFailure::Type::other) << 5
                                   << "No internet connection.";
}

void ApiClientTest::networkTexts()
{
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(networkErrorText({TransportFailure::Type(type), code}, LEn()), expected);
}

void ApiClientTest::shownAtOnlyForValidation()
{
    const ApiError::FieldErrors fields{{"email", {"taken"}}, {"name", {}}};
    const ApiError validation(ApiErrorKind::validation, "x", {}, 422, fields);
    const ApiError forbidden(ApiErrorKind::forbidden, "x", {}, 403, fields);
    // shownAt is true when any listed field has an error: email has one, password has none.
    QVERIFY(validation.shownAt({"password", "email"}));
    // name is present but with an empty list, which does not count.
    QVERIFY(!validation.shownAt({"name"}));
    // Only validation errors are shown at fields, whatever field errors they hold.
    QVERIFY(!forbidden.shownAt({"email"}));
    QCOMPARE(validation.field("email"), std::optional<QString>("taken"));
    // A field with an empty list gives no text.
    QCOMPARE(validation.field("name"), std::nullopt);
}

void ApiClientTest::textForm()
{
    // An absent status or code prints as null.
    QCOMPARE(ApiError(ApiErrorKind::notFound, "Not found.", {}, 404).toString(),
             QStringLiteral("ApiError(ApiErrorKind.notFound, status=404, code=null): Not found."));
    QCOMPARE(ApiError(ApiErrorKind::network, "No internet connection.").toString(),
             QStringLiteral("ApiError(ApiErrorKind.network, status=null, code=null): No internet connection."));
    QCOMPARE(ApiError(ApiErrorKind::unauthorized, "m", QString("two_factor_challenge_invalid"), 401).toString(),
             QStringLiteral("ApiError(ApiErrorKind.unauthorized, status=401, code=two_factor_challenge_invalid): m"));
}

void ApiClientTest::acceptedOrigins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << "https://mail.example.com" << true;
    QTest::newRow("http loopback v4") << "http://127.0.0.1:8080" << true;
    QTest::newRow("http localhost") << "http://localhost:8080" << true;
    QTest::newRow("http loopback v6") << "http://[::1]:8080" << true;
    // Plain http is taken only for loopback hosts; a private network address does not count.
    QTest::newRow("http remote") << "http://mail.example.com" << false;
    QTest::newRow("http private address") << "http://192.168.1.5" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1" << false;
    // https without a host is refused.
    QTest::newRow("no host") << "https://" << false;
}

void ApiClientTest::acceptedOrigins()
{
    QFETCH(QString, origin);
    QFETCH(bool, accepted);
    QCOMPARE(Env::isAcceptableOrigin(QUrl(origin)), accepted);
    ApiClient::Config config;
    config.origin = QUrl(origin);
    if (accepted) {
        // Empty callbacks suffice, as no request is made; an accepted origin gets the /api/v1 base
        // path.
        ApiClient client({}, {}, {}, config);
        QCOMPARE(client.baseUrl().path(), QStringLiteral("/api/v1"));
    } else {
        // A refused origin makes the constructor throw std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ApiClient({}, {}, {}, config));
    }
}

void ApiClientTest::serviceOriginsAreReplacedOnlyByAcceptableOnes()
{
    // The origins before any replacement, to show that a refused pair changes nothing.
    const QUrl compiledMail = Env::mailOrigin();
    const QUrl compiledCorvane = Env::corvaneOrigin();
    const QUrl local(QStringLiteral("http://127.0.0.1:8787"));

    // Both origins must be acceptable; one remote http origin refuses the whole pair.
    QVERIFY(!Env::useServiceOrigins(local, QUrl(QStringLiteral("http://corvane.example.com"))));
    QVERIFY(!Env::useServiceOrigins(QUrl(QStringLiteral("http://mail.example.com")), local));
    QCOMPARE(Env::mailOrigin(), compiledMail);
    QCOMPARE(Env::corvaneOrigin(), compiledCorvane);

    // An accepted pair replaces both origins and the default client config for the rest of the
    // process.
    QVERIFY(Env::useServiceOrigins(local, local));
    QCOMPARE(Env::mailOrigin(), local);
    QCOMPARE(Env::corvaneOrigin(), local);
    QCOMPARE(ApiClient::defaultConfig().origin, local);
}

QTEST_GUILESS_MAIN(ApiClientTest)
#include "tst_api_client.moc"
