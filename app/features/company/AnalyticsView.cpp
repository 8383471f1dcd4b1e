/*
 * Turns one CompanyAnalytics answer into the strings, numbers and QVariant maps the analytics
 * screen binds to, with every text taken from `l`. The key figures, the two bar charts and the
 * member rows are each built in one pass over the answer. Each chart's bars are scaled against the
 * largest count in that chart and never drawn thinner than thinnestBar. Nothing here keeps state,
 * so every call rebuilds its result and can be repeated after a language change.
 */
#include "features/company/AnalyticsView.h"

#include "features/mail/ListDates.h"

#include <QLocale>

#include <algorithm>

namespace vexlo {

namespace analyticsview {

namespace {

const QString placeholder = QStringLiteral("—");

// "07:00": an hour of the day with two digits.
QString hourText(int hour) { return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')); }

// "{received} / {sent}"
QString pair(const InOut &counts)
{
    return QStringLiteral("%1 / %2").arg(counts.received()).arg(counts.sent());
}

QVariantMap kpi(const QString &label, qint64 value, const QString &caption, bool accent, const L &l)
{
    return QVariantMap{{QStringLiteral("label"), label},
                       {QStringLiteral("value"), figure(value, l)},
                       {QStringLiteral("caption"), caption},
                       {QStringLiteral("accent"), accent}};
}

} // namespace

QString statusLine(const CompanyAnalytics &analytics, const L &l)
{
    // The text is built for the total, then its {counted} placeholder is filled: 9 of 12 counted
    // calls analyticsCounted(12) and puts 9 in its place.
    QString line = l.analyticsCounted(analytics.totalMembers())
                       .replace(QStringLiteral("{counted}"), QString::number(analytics.countedMembers()));
    if (analytics.generatedAt())
        line += l.analyticsAsOf(formatTimeOfDay(*analytics.generatedAt(), l));
    return line;
}

QString missingBanner(qint64 counted, qint64 total, const L &l)
{
    // With as many mailboxes counted as there are, or more, there is no banner; 9 of 12 gives the
    // text for 3 missing.
    return counted < total ? l.analyticsMissing(total - counted) : QString();
}

QString figure(qint64 value, const L &l) { return QLocale(l.localeName()).toString(value); }

QString comparison(qint64 today, std::optional<qint64> yesterday, const L &l)
{
    if (!yesterday)
        return QString();
    // A negative difference is passed as its size: today 5 and yesterday 8 give the less-than text
    // with "3"; a difference of 0 gives the same-as-yesterday text.
    const qint64 difference = today - *yesterday;
    if (difference > 0)
        return l.analyticsMoreThanYesterday(QString::number(difference));
    if (difference < 0)
        return l.analyticsLessThanYesterday(QString::number(-difference));
    return l.analyticsSameAsYesterday();
}

std::optional<qint64> dailyAverage(qint64 total, qint64 days)
{
    // A period of zero or fewer days has no average, so nothing is divided by zero and the caption
    // shows the placeholder.
    if (days <= 0)
        return std::nullopt;
    // Halves away from zero, in whole numbers: (2 × |total| + days) / (2 × days).
    const qint64 magnitude = (2 * (total < 0 ? -total : total) + days) / (2 * days);
    // The size is rounded and the sign is put back afterwards, so halves round the same way on
    // both sides: 10 over 4 days gives (20 + 4) / 8 = 3, and −10 gives −3.
    return total < 0 ? -magnitude : magnitude;
}

QString averageCaption(qint64 total, qint64 days, const L &l)
{
    const std::optional<qint64> average = dailyAverage(total, days);
    return l.analyticsAverage(average ? QString::number(*average) : placeholder);
}

QVariantList kpis(const CompanyAnalytics &analytics, const L &l)
{
    const std::optional<InOut> &yesterday = analytics.yesterday();
    const std::optional<qint64> receivedYesterday =
        yesterday ? std::optional<qint64>(yesterday->received()) : std::nullopt;
    const std::optional<qint64> sentYesterday = yesterday ? std::optional<qint64>(yesterday->sent()) : std::nullopt;
    const qint64 days = analytics.days();
    // The list order is the tile order: received today (the only accented tile), sent today,
    // received and sent over the period with their daily averages, then unread.
    return QVariantList{
        kpi(l.analyticsReceivedToday(), analytics.today().received(),
            comparison(analytics.today().received(), receivedYesterday, l), true, l),
        kpi(l.analyticsSentToday(), analytics.today().sent(),
            comparison(analytics.today().sent(), sentYesterday, l), false, l),
        kpi(l.analyticsReceivedIn(days), analytics.period().received(),
            averageCaption(analytics.period().received(), days, l), false, l),
        kpi(l.analyticsSentIn(days), analytics.period().sent(), averageCaption(analytics.period().sent(), days, l),
            false, l),
        kpi(l.analyticsUnread(), analytics.unread(), l.analyticsUnreadCaption(), false, l),
    };
}

int kpiColumns(double width)
{
    // Both limits are inclusive: 900 gives 5 columns, 700 gives 3, and 559.5 gives 2.
    if (width >= 900)
        return 5;
    return width >= 560 ? 3 : 2;
}

double barFraction(qint64 value, qint64 scale)
{
    // A scale below 1 counts as 1, so a zero scale divides nothing by zero. The share is then held
    // within [thinnestBar, 1]: 30 of 120 gives 0.25, 0 of 120 gives 0.012, and a value above the
    // scale gives 1.
    const double fraction = double(value) / double(std::max<qint64>(scale, 1));
    return std::clamp(fraction, thinnestBar, 1.0);
}

int dayLabelStep(qint64 days)
{
    if (days < 8)
        return 1;
    return days <= 14 ? 2 : 3;
}

// Counting from the end means the newest day is always labelled: with 10 days and a step of 2,
// indices 9, 7, 5, 3 and 1 carry labels.
bool dayLabelShown(qint64 days, qint64 index) { return (days - index - 1) % dayLabelStep(days) == 0; }

QVariantList dayBars(const QList<CompanyAnalytics::Day> &series, const L &l)
{
    // Both series share one scale, the largest single received or sent count of any day, so a
    // day's two bars compare with each other and with other days. Starting at 1 covers an empty or
    // all-zero series.
    qint64 scale = 1;
    for (const CompanyAnalytics::Day &day : series)
        scale = std::max({scale, day.second.received(), day.second.sent()});
    QVariantList bars;
    const qint64 days = series.size();
    for (qint64 i = 0; i < days; ++i) {
        const CompanyAnalytics::Day &day = series.at(i);
        const QString date = formatShortDate(day.first, l, false);
        bars.append(QVariantMap{
            {QStringLiteral("received"), barFraction(day.second.received(), scale)},
            {QStringLiteral("sent"), barFraction(day.second.sent(), scale)},
            {QStringLiteral("label"), dayLabelShown(days, i) ? date : QString()},
            {QStringLiteral("date"), date},
            {QStringLiteral("tooltip"), date + QStringLiteral(": ") + pair(day.second)},
        });
    }
    return bars;
}

std::optional<int> busiestHour(const QList<InOut> &hours)
{
    std::optional<int> busiest;
    qint64 most = 0;
    for (int hour = 0; hour < hours.size(); ++hour) {
        const qint64 total = hours.at(hour).received() + hours.at(hour).sent();
        // Only a strictly greater total replaces the leader, so a tie keeps the earlier hour.
        // Starting from 0 leaves no busiest hour when every total is zero or the list is empty.
        if (total > most) {
            most = total;
            busiest = hour;
        }
    }
    return busiest;
}

QString hourCaption(const QList<InOut> &hours, const L &l)
{
    const std::optional<int> busiest = busiestHour(hours);
    if (!busiest)
        return l.analyticsNoMailToday();
    return l.analyticsBusiestHour()
        .replace(QStringLiteral("{from}"), hourText(*busiest))
        .replace(QStringLiteral("{to}"), hourText((*busiest + 1) % 24));
}

QVariantList hourBars(const QList<InOut> &hours)
{
    qint64 scale = 1;
    for (const InOut &hour : hours)
        scale = std::max(scale, hour.received() + hour.sent());
    QVariantList bars;
    for (int hour = 0; hour < hours.size(); ++hour) {
        const InOut &counts = hours.at(hour);
        bars.append(QVariantMap{
            {QStringLiteral("fraction"), barFraction(counts.received() + counts.sent(), scale)},
            {QStringLiteral("tooltip"), hourText(hour) + QStringLiteral(" — ") + pair(counts)},
        });
    }
    return bars;
}

QString memberLabel(const MemberStats &member)
{
    const QString name = member.name().value_or(QString()).trimmed();
    return name.isEmpty() ? member.email().section(QLatin1Char('@'), 0, 0) : name;
}

QString memberSubtitle(const MemberStats &member, const L &l)
{
    // The three known problem statuses replace the address line. Any other status shows the
    // address, with the position added only when it is not blank.
    const QString &status = member.status();
    if (status == QLatin1String("not_in_vexlo"))
        return l.analyticsNotInVexlo();
    if (status == QLatin1String("auth_failed"))
        return l.analyticsAuthFailed();
    if (status == QLatin1String("unavailable"))
        return l.analyticsUnavailable();
    const QString position = member.position().value_or(QString()).trimmed();
    return position.isEmpty() ? member.email() : member.email() + QStringLiteral(" · ") + position;
}

QVariantMap memberRow(const MemberStats &member, const L &l)
{
    // A member with no recorded activity gets the placeholder, and so does an unknown unread
    // count. Otherwise the local date is followed by the time of day.
    const std::optional<QDateTime> &last = member.lastActivityAt();
    return QVariantMap{
        {QStringLiteral("email"), member.email()},
        {QStringLiteral("label"), memberLabel(member)},
        {QStringLiteral("subtitle"), memberSubtitle(member, l)},
        {QStringLiteral("counted"), member.counted()},
        {QStringLiteral("todayReceived"), member.today().received()},
        {QStringLiteral("todaySent"), member.today().sent()},
        {QStringLiteral("periodReceived"), member.period().received()},
        {QStringLiteral("periodSent"), member.period().sent()},
        {QStringLiteral("unread"), member.unread() ? QString::number(*member.unread()) : placeholder},
        {QStringLiteral("lastActivity"),
         last ? formatShortDate(last->toLocalTime(), l, false) + QLatin1Char(' ') + formatTimeOfDay(*last, l)
              : placeholder},
    };
}

} // namespace analyticsview

} // namespace vexlo
