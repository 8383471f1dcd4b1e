#pragma once

#include "l10n/L.h"

#include <QDateTime>
#include <QString>

namespace vexlo {

// Send times of scheduled messages: the form sent to the server and the short form of a chip.
// All times are local wall-clock times.
class SendTimes {
public:
    // "2025-03-05T09:00:00+04:00": the local time with the UTC offset in force at that time,
    // no fraction of a second; a UTC value is converted to local time first.
    static QString isoWithOffset(const QDateTime &time);

    // "Today 18:00", "Tomorrow 09:00", "Mar 8, 14:00", or with the year when it differs from now's.
    static QString formatScheduleChip(const QDateTime &time, const L &l,
                                      const QDateTime &now = QDateTime::currentDateTime());
};

} // namespace vexlo
