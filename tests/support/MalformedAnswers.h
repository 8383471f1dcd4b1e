#pragma once

#include "support/FakeService.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QtTest>

// The two malformed answers every failure table runs its cases with: a success whose "data"
// has the wrong shape, and a refusal whose "message" is not text. Whatever the step, both must
// end its busy state, roll back what it changed at once, show the unexpected-response text and
// send nothing more.
namespace vexlo::test {

enum class Malformed { wrongShape, messageNotText };

// The answer of that kind: a 200 with a "data" of a type no operation reads ("data": 7 when a
// list or object is due, or an object where a list is due with `listDue`), or a 422 whose
// "message" is a number.
inline FakeReply malformedReply(Malformed kind, bool listDue = false)
{
    if (kind == Malformed::messageNotText)
        return FakeReply::json(422, QJsonObject{{"message", 42}, {"errors", QJsonObject{}}});
    return listDue ? FakeReply::data(QJsonObject{{"id", 1}}) : FakeReply::data(QJsonValue(7));
}

// A "malformed" column and one row per kind for each case: "<case>: wrong shape" and
// "<case>: message not text". Streams the case's own values after the kind.
inline void addMalformedColumn() { QTest::addColumn<Malformed>("malformed"); }
template <class... Values>
void addMalformedRows(const char *name, Values &&...values)
{
    (QTest::newRow(qPrintable(QStringLiteral("%1: wrong shape").arg(QLatin1String(name))))
     << Malformed::wrongShape << ... << values);
    (QTest::newRow(qPrintable(QStringLiteral("%1: message not text").arg(QLatin1String(name))))
     << Malformed::messageNotText << ... << values);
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
