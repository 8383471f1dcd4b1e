/*
 * Chooses a scheduled message's chip text by a fixed order of checks: a failed status, then
 * "sending", then a missing send time, and only then the formatted time; timeOnly skips both
 * status checks.
 */
#include "features/scheduled/ScheduleChipText.h"

#include "features/scheduled/SendTimes.h"

namespace vexlo {

bool ScheduleChipText::failed(const QString &status, bool timeOnly)
{
    return !timeOnly && status == QLatin1String("failed");
}

QString ScheduleChipText::text(const L &l, const QString &status, const QVariant &sendAt, bool timeOnly)
{
    return textAt(l, status, sendAt, timeOnly, QDateTime::currentDateTime());
}

QString ScheduleChipText::textAt(const L &l, const QString &status, const QVariant &sendAt,
                                 bool timeOnly, const QDateTime &now)
{
    if (failed(status, timeOnly))
        return l.schedNotSent();
    if (!timeOnly && status == QLatin1String("sending"))
        return l.schedSending();
    const QDateTime time = sendAt.toDateTime();
    // An undefined value, a null one or one with no valid date all give "Scheduled".
    if (!sendAt.isValid() || sendAt.isNull() || !time.isValid())
        return l.schedScheduled();
    return SendTimes::formatScheduleChip(time, l, now);
}

} // namespace vexlo
