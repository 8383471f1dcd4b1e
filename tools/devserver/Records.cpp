/*
 * Linear scans over JSON records. A record without a numeric id counts as id 0.
 */
#include "Records.h"

#include <QJsonObject>

#include <algorithm>

namespace vexlo::dev::records {

namespace {

qint64 idOf(const QJsonValue &record) { return record.toObject().value(QStringLiteral("id")).toInteger(); }

} // namespace

qsizetype indexOf(const QJsonArray &list, std::optional<qint64> id)
{
    // An empty id stops the loop at once and returns -1.
    for (qsizetype i = 0; id && i < list.size(); ++i) {
        if (idOf(list.at(i)) == *id)
            return i;
    }
    return -1;
}

qint64 nextId(const QJsonArray &list)
{
    qint64 highest = 0;
    for (const QJsonValue &record : list)
        highest = std::max(highest, idOf(record));
    return highest + 1;
}

} // namespace vexlo::dev::records
