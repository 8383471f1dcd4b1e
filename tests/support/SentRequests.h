#pragma once

#include "support/FakeService.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace vexlo::test {

// What the service received from the request numbered `from` on, as "METHOD /path"; with
// `writesOnly`, reads (GET) are left out.
inline QStringList sentSince(const FakeService &service, qsizetype from, bool writesOnly = false)
{
    QStringList sent;
    const QList<RecordedRequest> all = service.requests();
    for (qsizetype i = from; i < all.size(); ++i) {
        if (!writesOnly || all.at(i).method != "GET")
            sent.append(QString::fromLatin1(all.at(i).method) + u' ' + all.at(i).path);
    }
    return sent;
}

// The authorization header of each request `request` ("METHOD /path") the service received, in
// order; an empty one for a request that carried none.
inline QList<QByteArray> tokensSent(const FakeService &service, const QString &request)
{
    QList<QByteArray> tokens;
    for (const RecordedRequest &sent : service.requests()) {
        if (QString::fromLatin1(sent.method) + u' ' + sent.path == request)
            tokens.append(sent.header("authorization"));
    }
    return tokens;
}

} // namespace vexlo::test
