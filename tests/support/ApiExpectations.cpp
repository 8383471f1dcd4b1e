/*
 * Provides helpers for data-driven QtTest tables about the API. One family scripts a fake service
 * to answer every request the same way, then checks the single request a call sends. The other
 * scripts one answer and turns the call's result, or its ApiError, into text for comparison. The
 * add*Columns functions run in a test's _data slot before the matching add*Row calls. The check*
 * functions run in the test slot and read the current row with QFETCH under the column names those
 * functions set. Each check builds a fresh ApiFixture, so rows share no state.
 */
#include "support/ApiExpectations.h"

#include "core/errors/ApiError.h"
#include "support/ApiFailure.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/MalformedAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace vexlo::test {

// Splits on '&' and then at the first '=' only. For example, "q=a&page=2" gives (q,a),(page,2),
// and "k=a=b" gives (k,"a=b").
QList<QPair<QString, QString>> queryItems(const QString &text)
{
    QList<QPair<QString, QString>> items;
    // Empty text yields no pairs, matching a request without a query; split would otherwise give
    // one empty pair.
    if (text.isEmpty())
        return items;
    for (const QString &pair : text.split(QLatin1Char('&'))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        items.append({pair.left(equals), pair.mid(equals + 1)});
    }
    return items;
}

void verifyRequest(const RecordedRequest &request, const QByteArray &method,
                   const QByteArray &rawPath, const QString &query, const QByteArray &body,
                   const QByteArray &authorization)
{
    QCOMPARE(request.method, method);
    // Rows write rawPath without the base path, and it is prefixed here.
    QCOMPARE(request.rawPath, "/api/v1" + rawPath);
    // Decoded items are compared in order, so encoding differences do not matter, but order and
    // duplicates do.
    QCOMPARE(request.query.queryItems(QUrl::FullyDecoded), queryItems(query));
    if (body.isEmpty()) {
        QVERIFY2(request.body.isEmpty(), request.body.constData());
    } else {
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        // The body is compared as parsed JSON, so key order and whitespace in the row's text do
        // not matter.
        QCOMPARE(request.json(), QJsonValue(QJsonDocument::fromJson(body).object()));
    }
    // Both presence and value are checked: an empty authorization in the row requires the header
    // to be absent.
    QCOMPARE(request.hasHeader("authorization"), !authorization.isEmpty());
    QCOMPARE(request.header("authorization"), authorization);
}

void addRequestColumns()
{
    // These names must match the QFETCH names in checkRequestRow.
    QTest::addColumn<ApiCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("rawPath");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QJsonValue>("answer");
}

QTestData &addRequestRow(const char *name, ApiCall call, const char *method, const char *rawPath,
                         const char *query, const char *body, const QByteArray &authorization,
                         const QJsonValue &answer)
{
    // Returns the row so a test can stream values for any extra columns it added.
    return QTest::newRow(name) << call << QByteArray(method) << QByteArray(rawPath)
                               << QString::fromUtf8(query) << QByteArray(body) << authorization
                               << answer;
}

void checkRequestRow(RecordedRequest *sent)
{
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, rawPath);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, authorization);
    QFETCH(QJsonValue, answer);

    ApiFixture fixture;
    // Every request gets the row's answer as data, so the call completes whatever path it uses,
    // and the recorded request is what gets judged.
    fixture.service.otherwise([answer](const RecordedRequest &) { return FakeReply::data(answer); });
    await(call(fixture.api));

    QCOMPARE(fixture.service.requests().size(), 1);
    verifyRequest(fixture.service.last(), method, rawPath, query, body, authorization);
    // The request is copied even if verification failed; the caller checks the failure first.
    if (sent)
        *sent = fixture.service.last();
}

void checkPageInPlaceOfAnswer(const ApiCall &call, const QByteArray &method, const QByteArray &rawPath)
{
    // The endpoints whose answer is the raw bytes of a file, never JSON.
    static const QRegularExpression downloads(QStringLiteral(
        "^/(attachments/.+|me/avatar|me/logo|people/[^/]+/avatar|chat-file/\\d+"
        "|company/chat-file/\\d+|todos/\\d+/attachments/\\d+)$"));
    // Only a GET to a download path counts. For example, "GET /me/avatar" is a download, while
    // "POST /me/avatar" is not.
    const bool download = method == "GET" && downloads.match(QString::fromUtf8(rawPath)).hasMatch();

    ApiFixture fixture;
    fixture.service.otherwise([](const RecordedRequest &) { return portalPage(); });
    // failureOf gives nullopt when the call succeeded.
    const std::optional<ApiError> error = failureOf(call(fixture.api));

    QCOMPARE(fixture.service.requests().size(), 1);
    QCOMPARE(fixture.service.last().method, method);
    QCOMPARE(fixture.service.last().rawPath, "/api/v1" + rawPath);
    if (download) {
        QVERIFY2(!error, qPrintable(error ? error->toString() : QString()));
        return;
    }
    QVERIFY2(error, "a page was taken for the service's answer");
    QVERIFY2(isUnexpectedResponse(*error), qPrintable(error->toString()));
    // A page in place of an answer must not end the session, and expiries counts the sessions the
    // client ended.
    QVERIFY(fixture.expiries == 0);
}

QString outcomeOf(QCoro::Task<QString> call)
{
    try {
        return await(std::move(call));
    } catch (const ApiError &error) {
        // An answer of the wrong shape reaches the caller as the unexpected-response error.
        if (isUnexpectedResponse(error))
            return shapeFailure;
        // Field errors become key=err|err joined by ';'. For example, status 422, message "Bad"
        // and field email with errors a and b give "ApiError 422 Bad email=a|b". A missing status
        // prints as 0.
        QStringList fields;
        for (auto it = error.fieldErrors().cbegin(); it != error.fieldErrors().cend(); ++it)
            fields.append(it.key() + QLatin1Char('=') + it.value().join(QLatin1Char('|')));
        return QStringLiteral("ApiError %1 %2 %3")
            .arg(error.status().value_or(0))
            .arg(error.message(), fields.join(QLatin1Char(';')));
    }
}

void addAnswerColumns()
{
    QTest::addColumn<ResultCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
}

void addAnswerRow(const char *name, ResultCall call, const char *method, const char *path,
                  int status, const char *body, const QString &expected)
{
    QTest::newRow(name) << call << QByteArray(method) << QString::fromUtf8(path) << status
                        << QByteArray(body) << expected;
}

void checkAnswerRow()
{
    QFETCH(ResultCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    ApiFixture fixture;
    // Starts from an empty reply with the row's status, then puts the row's raw bytes in as the
    // body.
    FakeReply reply = FakeReply::empty(status);
    reply.body = body;
    fixture.on(method, path, reply);

    // Exactly one request may go out: no retry or follow-up request.
    QCOMPARE(outcomeOf(call(fixture.api)), expected);
    QCOMPARE(fixture.service.requests().size(), 1);
}

} // namespace vexlo::test
