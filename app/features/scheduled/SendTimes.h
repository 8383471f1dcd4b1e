#pragma once

#include "l10n/L.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vexlo {

// The ready-made send times the picker offers.
enum class SchedulePresetKind { tomorrowMorning, tomorrowAfternoon, mondayMorning, thisEvening };

// One offered send time.
struct SchedulePreset {
    SchedulePresetKind kind = SchedulePresetKind::tomorrowMorning;
    QDateTime time;

    friend bool operator==(const SchedulePreset &, const SchedulePreset &) = default;
};

// What is wrong with a chosen send time.
enum class SendTimeProblem { past, tooFar };

// Send times of scheduled messages: the offered times, the check of a chosen time, the form
// sent to the server and the display forms. All times are local wall-clock times; `now` is
// the current local time unless a caller passes one.
class SendTimes {
public:
    // Tomorrow 09:00 and 14:00, next Monday 09:00 (left out when tomorrow is a Monday; a week
    // ahead on a Monday), and today 18:00 while it is not yet 17:00; in that order.
    static QList<SchedulePreset> schedulePresets(const QDateTime &now);
    // Tomorrow at 09:00.
    static QDateTime defaultSendTime(const QDateTime &now);
    // Whether both fall on one calendar day (compared as given, not converted).
    static bool sameDay(const QDateTime &a, const QDateTime &b);
    // `past` before now plus 60 seconds, `tooFar` after now plus 366 days, else none; both
    // bounds themselves are accepted.
    static std::optional<SendTimeProblem> sendTimeProblem(const QDateTime &time, const QDateTime &now);
    static std::optional<QString> sendTimeProblemText(std::optional<SendTimeProblem> problem, const L &l);
    // The name a picker row is keyed by ("tomorrowMorning", ...).
    static QString presetKindName(SchedulePresetKind kind);

    // "2025-03-05T09:00:00+04:00": the local time with the UTC offset in force at that time,
    // no fraction of a second; a UTC value is converted to local time first.
    static QString isoWithOffset(const QDateTime &time);

    // "Sun, Mar 8 14:00" in the language of `l`; with the year when it differs from now's.
    static QString formatSendTime(const QDateTime &time, const L &l,
                                  const QDateTime &now = QDateTime::currentDateTime());
    // "Today 18:00", "Tomorrow 09:00", "Mar 8, 14:00", or with the year when it differs from now's.
    static QString formatScheduleChip(const QDateTime &time, const L &l,
                                      const QDateTime &now = QDateTime::currentDateTime());
    // The sentence that confirms a scheduled send.
    static QString scheduledToastText(const QDateTime &time, const L &l,
                                      const QDateTime &now = QDateTime::currentDateTime());
    // The Azerbaijani locative ending ("da" or "də") that follows the spoken time "HH:mm":
    // decided by the minute, or by the hour on the full hour.
    static QString azLocativeSuffix(const QDateTime &time);
};

} // namespace vexlo
