/*
 * Date-time helpers for scheduled sends, keeping no state. schedulePresets and defaultSendTime
 * build local wall-clock times from a given now. sendTimeProblem allows times from one minute to
 * 366 days ahead. The formatting functions render times with per-language QLocale patterns and a
 * fixed 24-hour clock. scheduledToastText builds on formatSendTime and, for Azerbaijani, adds the
 * ending chosen by azLocativeSuffix.
 */
#include "features/scheduled/SendTimes.h"

#include <QLocale>

#include <cstdlib>

namespace vexlo {

namespace {

// Seconds ahead of now: at least one minute. The upper bound is 366 × 86,400 = 31,622,400.
constexpr qint64 earliestAheadSecs = 60;
constexpr qint64 latestAheadSecs = 31'622'400; // 366 days
// This evening is offered only while the hour is below 17, so 16:59 still gets it.
constexpr int eveningCutoffHour = 17;

// The patterns of the date skeletons "MMMd" and "yMMMd" in the four languages (the year
// written "yyyy": the whole year, as the skeleton's "y" means).
QString monthDayPattern(Language language, bool withYear)
{
    switch (language) {
    case Language::en:
        return withYear ? QStringLiteral("MMM d, yyyy") : QStringLiteral("MMM d");
    case Language::ru:
        return withYear ? QStringLiteral("d MMM yyyy\u202F'г'.") : QStringLiteral("d MMM");
    case Language::az:
    case Language::tr:
        break;
    }
    // Azerbaijani and Turkish share these patterns, as does any value outside the listed
    // languages.
    return withYear ? QStringLiteral("d MMM yyyy") : QStringLiteral("d MMM");
}

// The patterns of "MMMEd" and "yMMMEd": the day of the month with the weekday.
QString weekdayPattern(Language language, bool withYear)
{
    switch (language) {
    case Language::en:
        return withYear ? QStringLiteral("ddd, MMM d, yyyy") : QStringLiteral("ddd, MMM d");
    case Language::az:
        return withYear ? QStringLiteral("d MMM yyyy, ddd") : QStringLiteral("d MMM, ddd");
    case Language::tr:
        return withYear ? QStringLiteral("d MMM yyyy ddd") : QStringLiteral("d MMM ddd");
    case Language::ru:
        break;
    }
    return withYear ? QStringLiteral("ddd, d MMM yyyy\u202F'г'.") : QStringLiteral("ddd, d MMM");
}

QDateTime at(const QDate &day, int hour)
{
    // Minutes and seconds are zero, so a preset equals a custom time picked at the same hour.
    return QDateTime(day, QTime(hour, 0), Qt::LocalTime);
}

QString clockOf(const QLocale &locale, const QDateTime &local)
{
    // Always HH:mm, whatever time format the locale itself uses.
    return locale.toString(local.time(), QStringLiteral("HH:mm"));
}

} // namespace

QList<SchedulePreset> SendTimes::schedulePresets(const QDateTime &now)
{
    const QDate today = now.date();
    const QDate tomorrow = today.addDays(1);
    QList<SchedulePreset> presets{
        {SchedulePresetKind::tomorrowMorning, at(tomorrow, 9)},
        {SchedulePresetKind::tomorrowAfternoon, at(tomorrow, 14)},
    };
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), and ahead counts days to the next Monday. In
    // C++ the inner % can be negative, hence +7 and a second %. For Wednesday: (1-3)%7 = -2, -2+7
    // = 5, 5%7 = 5.
    int ahead = ((1 - today.dayOfWeek()) % 7 + 7) % 7;
    // On a Monday the next Monday is a week ahead, not today.
    if (ahead == 0)
        ahead = 7;
    // ahead 1 means tomorrow is Monday, and tomorrow 09:00 is already offered.
    if (ahead != 1)
        presets.append({SchedulePresetKind::mondayMorning, at(today.addDays(ahead), 9)});
    if (now.time().hour() < eveningCutoffHour)
        presets.append({SchedulePresetKind::thisEvening, at(today, 18)});
    return presets;
}

QDateTime SendTimes::defaultSendTime(const QDateTime &now)
{
    return at(now.date().addDays(1), 9);
}

bool SendTimes::sameDay(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}

std::optional<SendTimeProblem> SendTimes::sendTimeProblem(const QDateTime &time, const QDateTime &now)
{
    // Strict comparisons, so now+60s and now+366 days themselves are accepted.
    if (time < now.addSecs(earliestAheadSecs))
        return SendTimeProblem::past;
    if (time > now.addSecs(latestAheadSecs))
        return SendTimeProblem::tooFar;
    return std::nullopt;
}

std::optional<QString> SendTimes::sendTimeProblemText(std::optional<SendTimeProblem> problem, const L &l)
{
    if (!problem)
        return std::nullopt;
    // An empty problem gives no text; each problem maps to its own string.
    return *problem == SendTimeProblem::past ? l.sendTimePast() : l.sendTimeTooFar();
}

QString SendTimes::presetKindName(SchedulePresetKind kind)
{
    switch (kind) {
    case SchedulePresetKind::tomorrowAfternoon:
        return QStringLiteral("tomorrowAfternoon");
    case SchedulePresetKind::mondayMorning:
        return QStringLiteral("mondayMorning");
    case SchedulePresetKind::thisEvening:
        return QStringLiteral("thisEvening");
    case SchedulePresetKind::tomorrowMorning:
        break;
    }
    // tomorrowMorning and any value outside the enumerators share this name.
    return QStringLiteral("tomorrowMorning");
}

QString SendTimes::isoWithOffset(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    // offsetFromUtc is in seconds and is turned into whole minutes. For -330 minutes the sign is
    // '-', magnitude 330, written 05:30.
    const int offsetMinutes = local.offsetFromUtc() / 60;
    const int magnitude = std::abs(offsetMinutes);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        + (offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(magnitude / 60, 2, 10, QLatin1Char('0')).arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString SendTimes::formatSendTime(const QDateTime &time, const L &l, const QDateTime &now)
{
    const QDateTime local = time.toLocalTime();
    const QLocale locale(l.localeName());
    // Both years are compared in local time.
    const bool withYear = local.date().year() != now.toLocalTime().date().year();
    return locale.toString(local.date(), weekdayPattern(l.language(), withYear)) + QLatin1Char(' ')
        + clockOf(locale, local);
}

QString SendTimes::formatScheduleChip(const QDateTime &time, const L &l, const QDateTime &now)
{
    const QDateTime local = time.toLocalTime();
    const QDate day = local.date();
    const QDate today = now.toLocalTime().date();
    const QLocale locale(l.localeName());
    const QString clock = clockOf(locale, local);
    // Today and tomorrow get words. Later days get the month-day form without a weekday, then a
    // comma and the clock.
    if (day == today)
        return l.schedToday() + QLatin1Char(' ') + clock;
    if (day == today.addDays(1))
        return l.schedTomorrow() + QLatin1Char(' ') + clock;
    const bool withYear = day.year() != today.year();
    return locale.toString(day, monthDayPattern(l.language(), withYear)) + QStringLiteral(", ") + clock;
}

QString SendTimes::scheduledToastText(const QDateTime &time, const L &l, const QDateTime &now)
{
    QString shown = formatSendTime(time, l, now);
    if (l.language() == Language::az)
        shown += QLatin1Char('-') + azLocativeSuffix(time.toLocalTime());
    return l.composeScheduledToast(shown);
}

QString SendTimes::azLocativeSuffix(const QDateTime &time)
{
    const QTime clock = time.time();
    // On the full hour the hour is spoken, otherwise the minute. 14:30 gives 30, then "da"; 14:00
    // gives 14, last digit 4, then "də".
    const int spoken = clock.minute() == 0 ? clock.hour() : clock.minute();
    const QString back = QStringLiteral("da");
    const QString front = QStringLiteral("də");
    // Multiples of ten: only 20 and 50 take "də"; 0, 10, 30 and 40 take "da".
    if (spoken % 10 == 0)
        return (spoken == 20 || spoken == 50) ? front : back;
    const int digit = spoken % 10;
    return (digit == 6 || digit == 9) ? back : front;
}

} // namespace vexlo
