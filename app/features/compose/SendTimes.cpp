/*
 * Formats scheduled send times in local time: isoWithOffset builds the string sent to the server
 * with the UTC offset in force, and formatScheduleChip picks a today, tomorrow or month-day label,
 * the last from per-language patterns.
 */
#include "features/compose/SendTimes.h"

#include <QLocale>

#include <cstdlib>

namespace vexlo {

namespace {

// The patterns of the date skeletons "MMMd" and "yMMMd" in the four languages (the year
// written "yyyy": the whole year, as the skeleton's "y" means).
QString monthDayPattern(Language language, bool withYear)
{
    // az and tr break out to the shared day-first pattern below.
    switch (language) {
    case Language::en:
        return withYear ? QStringLiteral("MMM d, yyyy") : QStringLiteral("MMM d");
    case Language::ru:
        return withYear ? QStringLiteral("d MMM yyyy\u202F'г'.") : QStringLiteral("d MMM");
    case Language::az:
    case Language::tr:
        break;
    }
    return withYear ? QStringLiteral("d MMM yyyy") : QStringLiteral("d MMM");
}

} // namespace

QString SendTimes::isoWithOffset(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    // offsetFromUtc is in seconds: +4 h gives 14400 / 60 = 240, written "+04:00"; -3 h 30 gives
    // -210, magnitude 210, written "-03:30".
    const int offsetMinutes = local.offsetFromUtc() / 60;
    const int magnitude = std::abs(offsetMinutes);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        + (offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(magnitude / 60, 2, 10, QLatin1Char('0')).arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString SendTimes::formatScheduleChip(const QDateTime &time, const L &l, const QDateTime &now)
{
    const QDateTime local = time.toLocalTime();
    const QDate day = local.date();
    // Both sides are compared as local calendar days, so 00:10 seen from 23:30 the day before is
    // "tomorrow".
    const QDate today = now.toLocalTime().date();
    const QLocale locale(l.localeName());
    const QString clock = locale.toString(local.time(), QStringLiteral("HH:mm"));
    if (day == today)
        return l.schedToday() + QLatin1Char(' ') + clock;
    if (day == today.addDays(1))
        return l.schedTomorrow() + QLatin1Char(' ') + clock;
    // A time in next January seen from December gets the year; one later this year does not.
    const bool withYear = day.year() != today.year();
    return locale.toString(day, monthDayPattern(l.language(), withYear)) + QStringLiteral(", ") + clock;
}

} // namespace vexlo
