/*
 * Reads the received and sent counts of one JSON value into an InOut.
 */
#include "core/api/models/InOut.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

InOut InOut::parse(const QJsonValue &value)
{
    InOut counts;
    if (!value.isObject())
        return counts;
    const QJsonObject object = value.toObject();
    // A missing or unreadable count becomes 0.
    counts.m_received = parse::integer(object.value(QLatin1String("received"))).value_or(0);
    counts.m_sent = parse::integer(object.value(QLatin1String("sent"))).value_or(0);
    return counts;
}

} // namespace vexlo
