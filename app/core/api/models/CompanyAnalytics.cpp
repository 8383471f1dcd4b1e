/*
 * Parses a company's message analytics: totals for today, for the period and optionally for
 * yesterday, a per-day series, a fixed 24-slot hourly breakdown, per-member stats, and how many
 * members were counted. List entries that do not fit are skipped, but a list field of the wrong
 * type throws. The QML getters turn the series, the hours and the members into variant lists.
 */
#include "core/api/models/CompanyAnalytics.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace vexlo {

namespace {

// The hour vector has exactly this many slots, so indexes 0 to 23 always exist.
constexpr int hoursOfDay = 24;

// The elements of a list that may be absent; another value fails the parse.
QJsonArray listOrEmpty(const QJsonValue &value)
{
    // Absent and null both mean no entries, while a non-list value throws so that a broken answer
    // is not read as empty.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw parse::ModelTypeError("expected a list");
    return value.toArray();
}

// An ISO-8601 date or date-time kept in the zone it was written in (a date alone, or a time
// without a zone, is local).
std::optional<QDateTime> isoAsWritten(QString text)
{
    text = text.trimmed();
    // A space between the date and the first time digit becomes "T", the separator of the ISO form
    // read below.
    static const QRegularExpression blankForT(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}) (\\d)"));
    text.replace(blankForT, QStringLiteral("\\1T\\2"));
    // A zone offset written without a colon at the end of a time gets one; for example, +0200
    // becomes +02:00.
    static const QRegularExpression compactOffset(QStringLiteral("(T.*[+-]\\d{2})(\\d{2})$"));
    text.replace(compactOffset, QStringLiteral("\\1:\\2"));
    // A full date-time is tried first, and only when it fails is the text read as a date alone,
    // placed at local midnight.
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (moment.isValid())
        return moment;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid())
        return QDateTime(day, QTime(0, 0));
    return std::nullopt;
}

} // namespace

// Default InOut values fill all 24 slots, so hours without data stay present.
CompanyAnalytics::CompanyAnalytics() : m_hours(hoursOfDay) {}

CompanyAnalytics CompanyAnalytics::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    const QJsonObject totals = parse::objectOrEmpty(at("totals"));
    const QJsonObject coverage = parse::objectOrEmpty(at("coverage"));

    CompanyAnalytics analytics;
    // Without "days", the period counts as 7 days.
    analytics.m_days = parse::integer(at("days")).value_or(7);
    analytics.m_generatedAt = parse::date(at("generated_at"));
    analytics.m_today = InOut::parse(totals.value(QLatin1String("today")));
    analytics.m_period = InOut::parse(totals.value(QLatin1String("period")));
    const QJsonValue yesterday = totals.value(QLatin1String("yesterday"));
    // Yesterday stays unset only when absent or null; any other value goes to InOut::parse.
    if (!yesterday.isUndefined() && !yesterday.isNull())
        analytics.m_yesterday = InOut::parse(yesterday);
    analytics.m_unread = parse::integer(totals.value(QLatin1String("unread"))).value_or(0);

    for (const QJsonValue &element : listOrEmpty(at("series"))) {
        // Non-object entries and entries whose date does not read are skipped; the series keeps
        // the server's order.
        if (!element.isObject())
            continue;
        const QJsonObject day = element.toObject();
        const std::optional<QDateTime> date =
            isoAsWritten(parse::textForm(day.value(QLatin1String("date"))));
        if (date)
            analytics.m_series.append({*date, InOut::parse(day)});
    }

    for (const QJsonValue &element : listOrEmpty(at("hours"))) {
        if (!element.isObject())
            continue;
        const std::optional<qint64> hour = parse::integer(element[QLatin1String("hour")]);
        // Missing hours and hours outside 0 to 23 are dropped, and a repeated hour overwrites the
        // earlier slot, so the last entry wins.
        if (hour && *hour >= 0 && *hour < hoursOfDay)
            analytics.m_hours[*hour] = InOut::parse(element);
    }

    analytics.m_members = parse::objectList<MemberStats>(at("members"));
    analytics.m_countedMembers =
        parse::integer(coverage.value(QLatin1String("counted"))).value_or(0);
    analytics.m_totalMembers = parse::integer(coverage.value(QLatin1String("total"))).value_or(0);
    return analytics;
}

QVariant CompanyAnalytics::generatedAtValue() const { return qmlvalue::orUndefined(m_generatedAt); }
QVariant CompanyAnalytics::yesterdayValue() const { return qmlvalue::orUndefined(m_yesterday); }

QVariantList CompanyAnalytics::seriesValue() const
{
    QVariantList days;
    days.reserve(m_series.size());
    for (const Day &day : m_series) {
        // Each day becomes a map with "date" and "counts", with the counts wrapped through
        // QVariant::fromValue.
        days.append(QVariantMap{{QStringLiteral("date"), day.first},
                                {QStringLiteral("counts"), QVariant::fromValue(day.second)}});
    }
    return days;
}

QVariantList CompanyAnalytics::hoursValue() const { return qmlvalue::list(m_hours); }
QVariantList CompanyAnalytics::membersValue() const { return qmlvalue::list(m_members); }

} // namespace vexlo
