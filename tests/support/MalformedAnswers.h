#pragma once

#include "support/FakeService.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QtTest>

// The three malformed answers every failure table runs its cases with: a success whose "data"
// has the wrong shape, a refusal whose "message" is not text, and a success whose body is not
// JSON at all (the page a proxy or a captive portal puts in place of the answer). Whatever the
// step, each must end its busy state, roll back what it changed at once, show the
// unexpected-response text and send nothing more.
namespace vexlo::test {

enum class Malformed { wrongShape, messageNotText, notJson };

// The page a captive portal answers with, status 200.
inline FakeReply portalPage()
{
    return FakeReply::raw(200, "<!DOCTYPE html><html><head><title>Wi-Fi</title></head>"
                               "<body><form action=\"/login\">Accept the terms</form></body></html>")
        .withHeader("Content-Type", "text/html; charset=utf-8");
}

// The answer of that kind: a 200 with a "data" of a type no operation reads ("data": 7 when a
// list or object is due, or an object where a list is due with `listDue`), a 422 whose
// "message" is a number, or a portal's page.
inline FakeReply malformedReply(Malformed kind, bool listDue = false)
{
    if (kind == Malformed::messageNotText)
        return FakeReply::json(422, QJsonObject{{"message", 42}, {"errors", QJsonObject{}}});
    if (kind == Malformed::notJson)
        return portalPage();
    return listDue ? FakeReply::data(QJsonObject{{"id", 1}}) : FakeReply::data(QJsonValue(7));
}

// The "malformed" column of a failure table.
inline void addMalformedColumn() { QTest::addColumn<Malformed>("malformed"); }

// For a write that reads nothing of its answer, where only a refusal or a page can be
// malformed: the rows "<case>: message not text" and "<case>: not JSON". Streams the case's
// own values after the kind.
template <class... Values>
void addUnreadableRows(const char *name, const Values &...values)
{
    (QTest::newRow(qPrintable(QStringLiteral("%1: message not text").arg(QLatin1String(name))))
     << Malformed::messageNotText << ... << values);
    (QTest::newRow(qPrintable(QStringLiteral("%1: not JSON").arg(QLatin1String(name))))
     << Malformed::notJson << ... << values);
}

// One row per kind for each case: "<case>: wrong shape" and the two rows above.
template <class... Values>
void addMalformedRows(const char *name, const Values &...values)
{
    (QTest::newRow(qPrintable(QStringLiteral("%1: wrong shape").arg(QLatin1String(name))))
     << Malformed::wrongShape << ... << values);
    addUnreadableRows(name, values...);
}

// The requests that change something (every method but GET) a fake service received from a
// mark on, as "METHOD path": what a failure table checks to know that nothing else was sent.
class ChangesSent {
public:
    explicit ChangesSent(const FakeService &service) : m_service(service) {}
    void mark() { m_mark = m_service.requests().size(); }
    QStringList list() const
    {
        QStringList sent;
        for (qsizetype i = m_mark; i < m_service.requests().size(); ++i) {
            const RecordedRequest &request = m_service.requests().at(i);
            if (request.method != "GET")
                sent.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
        }
        return sent;
    }

private:
    const FakeService &m_service;
    qsizetype m_mark = 0;
};

} // namespace vexlo::test

Q_DECLARE_METATYPE(vexlo::test::Malformed)
