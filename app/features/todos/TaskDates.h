#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace vexlo {

// The days the date picker offers: 1 January five years before the year of `today` to
// 31 December five years after it.
struct TaskDateRange {
    QDate first;
    QDate last;
};
TaskDateRange taskDateRange(const QDate &today);

// The day the date picker starts on: the local day of `current`, or today without one; a day
// outside the range is moved to the range's nearer end.
QDate taskPickerStart(const std::optional<QDateTime> &current, const QDate &today);

// What "Select" gives for a day: that day at 09:00 local time.
QDateTime taskPickedMoment(const QDate &day);

} // namespace vexlo
