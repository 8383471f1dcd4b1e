#pragma once

#include "fakeservice/RecordedRequest.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vexlo::dev {

// One request as a route handler sees it: the request, the values of the path's {name}
// segments, the JSON body when it is an object, and who sent it (empty when the route is open).
struct ApiCall {
    const fake::RecordedRequest &request;
    QHash<QString, QString> params;
    QJsonObject body;
    QString token;   // the bearer token the request carried, checked by the route's guard
    QString account; // the mailbox (mail service) or provider user (hosting provider) it belongs to

    QString param(const QString &name) const { return params.value(name); }
    QString query(const QString &name) const;
    bool queryFlag(const QString &name) const { return query(name) == QLatin1String("1"); }
    // A decimal integer from the query or the path; none when absent or not a number.
    std::optional<qint64> queryInt(const QString &name) const;
    std::optional<qint64> paramInt(const QString &name) const;
    // The body's member as a list of integers; none when it is not an array of integers.
    std::optional<QList<qint64>> bodyIntegers(const QString &name) const;
    QString bodyText(const QString &name) const { return body.value(name).toString(); }
};

} // namespace vexlo::dev
