#pragma once

#include "core/api/VexloApi.h"
#include "support/FakeService.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <QCoro/QCoroTask>

#include <functional>

// Data tables shared by the tests of the mail-service operations: what a request carried, and
// what came of an answer.
namespace vexlo::test {

// One operation of the API with its arguments; its result is not looked at.
using ApiCall = std::function<QCoro::Task<void>(VexloApi &)>;
// One operation of the API, its result written as text by the call.
using ResultCall = std::function<QCoro::Task<QString>(VexloApi &)>;

// What a table row expects when the answer has the wrong shape: the unexpected-response
// ApiError, without status.
inline const QString shapeFailure = QStringLiteral("shape failure");

// "key=value&..." as written in a table (decoded, in order) split into its pairs.
QList<QPair<QString, QString>> queryItems(const QString &text);

// Each item written by `key`, joined with commas.
template <class T, class Key>
QString joined(const QList<T> &items, Key key)
{
    QStringList texts;
    for (const T &item : items)
        texts.append(key(item));
    return texts.join(QLatin1Char(','));
}

// Compares a request the fake received under "/api/v1" with a row. `body`: the JSON body as
// text, empty for no body at all; `authorization`: empty for no header. The caller checks
// QTest::currentTestFailed() afterwards.
void verifyRequest(const RecordedRequest &request, const QByteArray &method,
                   const QByteArray &rawPath, const QString &query, const QByteArray &body,
                   const QByteArray &authorization);

// A table of requests: call, method, rawPath (under "/api/v1", as it went on the wire), query
// ("key=value&...", decoded, in order), body, authorization and the "data" of a fitting answer.
// A test may add columns after these and stream their values after `addRequestRow`.
void addRequestColumns();
QTestData &addRequestRow(const char *name, ApiCall call, const char *method, const char *rawPath,
                         const char *query, const char *body, const QByteArray &authorization,
                         const QJsonValue &answer);
// Runs the current row's call against a fake that answers every request with the row's answer
// and checks that exactly the row's request went out; puts it into `sent` when given. The
// caller checks QTest::currentTestFailed() before looking at it.
void checkRequestRow(RecordedRequest *sent = nullptr);

// Runs `call` against a fake that answers every request with a captive portal's page (status
// 200, HTML) and checks that only the one request `method rawPath` went out and that the
// operation failed with the unexpected-response error; a download of raw bytes (a photo, a
// file) takes the page as the bytes it got and does not fail.
void checkPageInPlaceOfAnswer(const ApiCall &call, const QByteArray &method, const QByteArray &rawPath);

// The result of a call written as text by the call itself; the unexpected-response error of a
// response-shape failure as `shapeFailure`; any other ApiError as "ApiError <status> <message> <field>=<errors>;...".
QString outcomeOf(QCoro::Task<QString> call);

// A table of answers: call, method and decoded path of the request, the status and raw body of
// the answer, and the outcome expected (see `outcomeOf`).
void addAnswerColumns();
void addAnswerRow(const char *name, ResultCall call, const char *method, const char *path,
                  int status, const char *body, const QString &expected);
// Runs the current row's call against its scripted answer and compares the outcome.
void checkAnswerRow();

} // namespace vexlo::test

Q_DECLARE_METATYPE(vexlo::test::ApiCall)
Q_DECLARE_METATYPE(vexlo::test::ResultCall)
