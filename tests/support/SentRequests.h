#pragma once

#include "support/FakeService.h"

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

} // namespace vexlo::test
