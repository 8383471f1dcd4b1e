#pragma once

#include "l10n/L.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vexlo {

class Clock;

// The two date texts of mail lists, in the language of `l`, compared with `now` in local time.
//
// formatListDate, the short date of a row: "" without a date; the time (hours 00 to 23) on the
// day of `now`; the Yesterday text on the calendar day before; day and abbreviated month in the
// year of `now`; the numeric date otherwise.
QString formatListDate(const std::optional<QDateTime> &date, const L &l, const QDateTime &now);
QString formatListDate(const std::optional<QDateTime> &date, const L &l, const Clock &clock);

// formatGroupLabel, the day header of the mail list: "" without a date; Today; Yesterday; day
// and full month name in the year of `now`; day, full month name and year otherwise.
QString formatGroupLabel(const std::optional<QDateTime> &date, const L &l, const QDateTime &now);
QString formatGroupLabel(const std::optional<QDateTime> &date, const L &l, const Clock &clock);

// The abbreviated month and day of a local date ("Mar 3", "3 мар."), with the year when asked
// ("Mar 3, 2025").
QString formatShortDate(const QDateTime &local, const L &l, bool withYear);

// formatDayPill, the day above a run of chat messages: Today; Yesterday; the full month name
// and day (never a year).
QString formatDayPill(const QDateTime &date, const L &l, const QDateTime &now);

// Hours (00 to 23) and minutes of the local time of `date` in the language of `l`.
QString formatTimeOfDay(const QDateTime &date, const L &l);

} // namespace vexlo
