/*
 * Builds a manager's analytics for one company domain from invented but repeatable numbers: a hash
 * of the mailbox address, the day and a slot number stands in for traffic, so the same mailbox and
 * day always give the same counts. The route first checks that the caller manages the company and
 * owns the domain, and clamps the period. It then passes every mailbox of the domain through
 * countMember, which adds into a day series, an hour list and totals that the route sized
 * beforehand. Only the unread count comes from real mailbox state.
 */
#include "AnalyticsRoutes.h"

#include "Answers.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Router.h"

#include <QJsonArray>

#include <algorithm>

namespace vexlo::dev {

namespace {

const QString base = QStringLiteral("/api/v1");

// The periods the analytics count; another asked for counts the nearest one below (at least 1).
constexpr qint64 longestPeriod = 30;

// A number from 0 to `range` - 1 that depends only on the mailbox, the day and the slot.
qint64 invented(const QString &email, qint64 day, int slot, qint64 range)
{
    // The address hash is mixed with the day and the slot, and the result is hashed again, so
    // different slots give unrelated numbers for the same mailbox and day.
    const size_t seed = qHash(email) ^ (size_t(day) * 2654435761u) ^ (size_t(slot) * 40503u);
    // A range below 1 is treated as 1, which makes the result 0 and keeps the modulo from dividing
    // by zero.
    return qint64(qHash(seed) % size_t(std::max<qint64>(range, 1)));
}

// A mailbox's mail of one day: fewer at the weekend.
QJsonObject dayCounts(const QString &email, const QDate &date)
{
    // dayOfWeek gives 6 and 7 for Saturday and Sunday. Received is 6 to 29 on a weekday and 1 to 6
    // at the weekend; sent is 2 to 13 on a weekday and 0 to 2 at the weekend.
    const bool weekend = date.dayOfWeek() >= 6;
    const qint64 received = invented(email, date.toJulianDay(), 0, weekend ? 6 : 24) + (weekend ? 1 : 6);
    const qint64 sent = invented(email, date.toJulianDay(), 1, weekend ? 3 : 12) + (weekend ? 0 : 2);
    return QJsonObject{{QStringLiteral("received"), received}, {QStringLiteral("sent"), sent}};
}

// A mailbox's mail of one hour of today, only up to the current hour: most in working hours.
QJsonObject hourCounts(const QString &email, const QDate &today, int hour, int now)
{
    // Hours after the current one give 0, so today's curve stops at now. In hours 9 to 18,
    // received is 0 to 4 and sent 0 to 2. Outside them, received is 0 to 1 and sent is always 0,
    // because its range is 1.
    if (hour > now)
        return QJsonObject{{QStringLiteral("received"), 0}, {QStringLiteral("sent"), 0}};
    const bool working = hour >= 9 && hour <= 18;
    // Slots 100+hour and 200+hour keep the hourly values apart from the daily slots 0 and 1.
    const qint64 received = invented(email, today.toJulianDay(), 100 + hour, working ? 5 : 2);
    const qint64 sent = invented(email, today.toJulianDay(), 200 + hour, working ? 3 : 1);
    return QJsonObject{{QStringLiteral("received"), received}, {QStringLiteral("sent"), sent}};
}

void addTo(QJsonObject &sum, const QJsonObject &counts)
{
    // Adds received and sent into sum; a key missing on either side counts as 0.
    for (const QString &key : {QStringLiteral("received"), QStringLiteral("sent")})
        sum.insert(key, sum.value(key).toInteger() + counts.value(key).toInteger());
}

QJsonObject zero() { return QJsonObject{{QStringLiteral("received"), 0}, {QStringLiteral("sent"), 0}}; }

// The domain's sums over its counted mailboxes.
struct Totals {
    // Each sum starts at zero, so addTo never needs a first-time case.
    QJsonObject today = zero();
    QJsonObject yesterday = zero();
    QJsonObject period = zero();
    qint64 unread = 0;

    QJsonObject json() const
    {
        return QJsonObject{{QStringLiteral("today"), today}, {QStringLiteral("yesterday"), yesterday},
                           {QStringLiteral("period"), period}, {QStringLiteral("unread"), unread}};
    }
};

// One member's row and its share of the domain's totals.
struct MemberCount {
    QJsonObject row;
    // Stays false for a member who is listed but left out of the totals and the coverage count.
    bool counted = false;
};

// series must have `days` entries and hours must have 24. The caller sizes them, and this function
// adds into them by index.
MemberCount countMember(DemoWorld &world, const DemoMailbox &box, qint64 days, const QDateTime &now,
                        QList<QJsonObject> &series, QList<QJsonObject> &hours, Totals &totals)
{
    const QString &email = box.owner.email;
    MemberCount member;
    member.row = QJsonObject{{QStringLiteral("email"), email},
                             {QStringLiteral("name"), box.owner.name},
                             {QStringLiteral("position"), box.position}};
    // A mailbox made by the manager that has never signed in cannot be read.
    if (box.createdByManager && world.sessionsOf(email, QString()).isEmpty()) {
        // Such a member keeps only email, name, position and status, and adds nothing to the
        // series, hours or totals.
        member.row.insert(QStringLiteral("status"), QStringLiteral("not_in_vexlo"));
        return member;
    }
    member.counted = true;
    const QDate today = now.date();
    QJsonObject period = zero();
    for (qint64 i = 0; i < days; ++i) {
        // Index i is the day today + i - days + 1. With days = 7, i = 0 is six days ago and i = 6
        // is today, the same mapping the route uses for the dates.
        const QJsonObject counts = dayCounts(email, today.addDays(i - days + 1));
        addTo(series[i], counts);
        addTo(period, counts);
    }
    QJsonObject todayCounts = zero();
    for (int hour = 0; hour < 24; ++hour) {
        const QJsonObject counts = hourCounts(email, today, hour, now.time().hour());
        addTo(hours[hour], counts);
        addTo(todayCounts, counts);
    }
    // Yesterday's counts go only into the totals, not into the member's row.
    const QJsonObject yesterday = dayCounts(email, today.addDays(-1));
    qint64 unread = 0;
    for (const DemoMessage &message : box.messages)
        unread += message.unread ? 1 : 0;
    // Last received is 5 to 94 minutes before now and last sent 20 to 319 minutes before now, each
    // from its own slot, 300 and 301.
    const QDateTime lastReceived = now.addSecs(-60 * (5 + invented(email, today.toJulianDay(), 300, 90)));
    const QDateTime lastSent = now.addSecs(-60 * (20 + invented(email, today.toJulianDay(), 301, 300)));
    member.row.insert(QStringLiteral("status"), QStringLiteral("ok"));
    member.row.insert(QStringLiteral("today"), todayCounts);
    member.row.insert(QStringLiteral("period"), period);
    member.row.insert(QStringLiteral("unread"), unread);
    member.row.insert(QStringLiteral("last_received_at"), lastReceived.toString(Qt::ISODate));
    member.row.insert(QStringLiteral("last_sent_at"), lastSent.toString(Qt::ISODate));
    addTo(totals.today, todayCounts);
    addTo(totals.period, period);
    addTo(totals.yesterday, yesterday);
    totals.unread += unread;
    return member;
}

} // namespace

void AnalyticsRoutes::add(Router &router, DemoWorld &world)
{
    router.add("GET", base + QStringLiteral("/company/analytics"), [&world](ApiCall &call) {
        // The route's guard only needs a session; the manager check happens here and answers 403.
        if (!guards::manages(world, call))
            return answers::notManager();
        const QString domain = call.query(QStringLiteral("domain"));
        if (!guards::ownsDomain(world, domain))
            return answers::error(404, QStringLiteral("The company has no such domain."), QStringLiteral("not_found"));
        // A missing or non-numeric days gives 7; 0 becomes 1 and 45 becomes 30.
        const qint64 days = std::clamp<qint64>(call.queryInt(QStringLiteral("days")).value_or(7), 1, longestPeriod);
        // now is read once, so every date, the hour cut-off and generated_at agree with each
        // other.
        const QDateTime now = QDateTime::currentDateTime();

        QList<QJsonObject> series(days, zero());
        QList<QJsonObject> hours(24, zero());
        Totals totals;
        QJsonArray members;
        qint64 counted = 0;
        for (const DemoMailbox *box : world.mailboxes()) {
            // Matching "@" plus the domain means a mailbox at a subdomain is not counted under its
            // parent domain.
            if (!box->owner.email.endsWith(QLatin1Char('@') + domain, Qt::CaseInsensitive))
                continue;
            const MemberCount member = countMember(world, *box, days, now, series, hours, totals);
            members.append(member.row);
            counted += member.counted ? 1 : 0;
        }

        QJsonArray seriesJson;
        for (qint64 i = 0; i < days; ++i) {
            QJsonObject day = series.at(i);
            day.insert(QStringLiteral("date"), now.date().addDays(i - days + 1).toString(Qt::ISODate));
            seriesJson.append(day);
        }
        QJsonArray hoursJson;
        for (int hour = 0; hour < 24; ++hour) {
            QJsonObject entry = hours.at(hour);
            entry.insert(QStringLiteral("hour"), hour);
            hoursJson.append(entry);
        }
        // coverage sets the members counted against all members listed, including those with
        // status not_in_vexlo.
        return answers::data(QJsonObject{
            {QStringLiteral("days"), days},
            {QStringLiteral("generated_at"), now.toString(Qt::ISODate)},
            {QStringLiteral("totals"), totals.json()},
            {QStringLiteral("series"), seriesJson},
            {QStringLiteral("hours"), hoursJson},
            {QStringLiteral("members"), members},
            {QStringLiteral("coverage"),
             QJsonObject{{QStringLiteral("counted"), counted}, {QStringLiteral("total"), qint64(members.size())}}},
        });
    }, guards::anySession(world));
}

} // namespace vexlo::dev
