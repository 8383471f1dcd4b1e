/*
 * Formats the dates of mail lists and chat days with fixed per-language patterns. patternsOf picks
 * a QLocale name and pattern set for the language, and format renders through that locale, so
 * month names follow the app language rather than the system locale. dayOf sorts a local date into
 * today, yesterday, this year or earlier against `now`. Each public function maps those four cases
 * to a pattern or a fixed text.
 */
#include "features/mail/ListDates.h"

#include "core/platform/Clock.h"

#include <QLocale>

namespace vexlo {

namespace {

// The date patterns of one language, written in QLocale's format syntax after the
// language's common date forms.
struct DatePatterns {
    // The QLocale name whose month names and abbreviations fill the patterns.
    const char *locale;
    const char *time;          // hours and minutes
    const char *monthDay;      // abbreviated month and day
    const char *numeric;       // numeric date with the year
    const char *longMonthDay;  // full month name and day
    const char *longDate;      // full month name, day and year
    const char *monthDayYear;  // abbreviated month, day and year
};

// The four tables are built once, on the first call; the final return also serves any language
// value not handled by the switch, so English is the default.
const DatePatterns &patternsOf(Language language)
{
    static const DatePatterns az{"az_Latn_AZ", "HH:mm", "d MMM", "dd.MM.yyyy", "d MMMM", "d MMMM yyyy",
                                 "d MMM yyyy"};
    static const DatePatterns en{"en_US", "HH:mm", "MMM d", "M/d/yyyy", "MMMM d", "MMMM d, yyyy",
                                 "MMM d, yyyy"};
    static const DatePatterns ru{"ru_RU", "HH:mm", "d MMM", "dd.MM.yyyy", "d MMMM",
                                 "d MMMM yyyy 'г'.", "d MMM yyyy 'г'."};
    static const DatePatterns tr{"tr_TR", "HH:mm", "d MMM", "dd.MM.yyyy", "d MMMM", "d MMMM yyyy",
                                 "d MMM yyyy"};
    switch (language) {
    case Language::az:
        return az;
    case Language::ru:
        return ru;
    case Language::tr:
        return tr;
    case Language::en:
        break;
    }
    return en;
}

QString format(const QDateTime &local, Language language, const char *pattern)
{
    const DatePatterns &patterns = patternsOf(language);
    // A QLocale is built from the name on every call; the pattern bytes are read as UTF-8 because
    // some patterns hold non-ASCII text.
    return QLocale(QString::fromLatin1(patterns.locale)).toString(local, QString::fromUtf8(pattern));
}

enum class Day { today, yesterday, thisYear, earlier };

// Where the date falls from `now`, by local calendar day. Yesterday is the calendar day
// before today, also across a change to or from summer time.
Day dayOf(const QDateTime &local, const QDateTime &now)
{
    // Only `now` is converted here; callers pass `date` already in local time.
    const QDate today = now.toLocalTime().date();
    const QDate day = local.date();
    if (day == today)
        return Day::today;
    // Yesterday is tested before the year, so on the first day of a year the last day of the year
    // before reads Yesterday, not as an earlier date.
    if (day == today.addDays(-1))
        return Day::yesterday;
    // A later day of the same year also falls here, so future dates in this year show as month and
    // day.
    if (day.year() == today.year())
        return Day::thisYear;
    return Day::earlier;
}

} // namespace

QString formatListDate(const std::optional<QDateTime> &date, const L &l, const QDateTime &now)
{
    // An invalid date is treated like a missing one and gives "".
    if (!date || !date->isValid())
        return QString();
    const QDateTime local = date->toLocalTime();
    const DatePatterns &patterns = patternsOf(l.language());
    switch (dayOf(local, now)) {
    case Day::today:
        // A message sent today at 14:05 shows "14:05" in every language, from the "HH:mm" pattern.
        return format(local, l.language(), patterns.time);
    case Day::yesterday:
        return l.datesYesterday();
    case Day::thisYear:
        return format(local, l.language(), patterns.monthDay);
    case Day::earlier:
        break;
    }
    // Dates from other years use the numeric form, M/d/yyyy for English and dd.MM.yyyy for the
    // others.
    return format(local, l.language(), patterns.numeric);
}

QString formatListDate(const std::optional<QDateTime> &date, const L &l, const Clock &clock)
{
    // The clock is read once, so both the today and the yesterday tests compare against the same
    // instant.
    return formatListDate(date, l, clock.now());
}

QString formatGroupLabel(const std::optional<QDateTime> &date, const L &l, const QDateTime &now)
{
    if (!date || !date->isValid())
        return QString();
    const QDateTime local = date->toLocalTime();
    const DatePatterns &patterns = patternsOf(l.language());
    switch (dayOf(local, now)) {
    case Day::today:
        return l.datesToday();
    case Day::yesterday:
        return l.datesYesterday();
    case Day::thisYear:
        return format(local, l.language(), patterns.longMonthDay);
    case Day::earlier:
        break;
    }
    // Unlike formatListDate, a group header spells the month in full and adds the year outside the
    // current year.
    return format(local, l.language(), patterns.longDate);
}

QString formatGroupLabel(const std::optional<QDateTime> &date, const L &l, const Clock &clock)
{
    return formatGroupLabel(date, l, clock.now());
}

// No local-time conversion is done, so the caller must pass a date that is already local.
QString formatShortDate(const QDateTime &local, const L &l, bool withYear)
{
    const DatePatterns &patterns = patternsOf(l.language());
    // The Russian pattern with a year appends the literal year suffix quoted in its table.
    return format(local, l.language(), withYear ? patterns.monthDayYear : patterns.monthDay);
}

// Unlike the list functions, there is no validity check here; an invalid date goes through dayOf
// like any other.
QString formatDayPill(const QDateTime &date, const L &l, const QDateTime &now)
{
    const QDateTime local = date.toLocalTime();
    switch (dayOf(local, now)) {
    case Day::today:
        return l.datesToday();
    case Day::yesterday:
        return l.datesYesterday();
    case Day::thisYear:
    // Both remaining cases share one pattern, so a pill never shows a year, even for an earlier
    // year.
    case Day::earlier:
        break;
    }
    return format(local, l.language(), patternsOf(l.language()).longMonthDay);
}

QString formatTimeOfDay(const QDateTime &date, const L &l)
{
    return format(date.toLocalTime(), l.language(), patternsOf(l.language()).time);
}

} // namespace vexlo
