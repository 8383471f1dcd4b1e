/*
 * Builds display rows for the security page from raw session records. of() picks the title, icon
 * and current flag, and joins a subtitle from "this device", the IP and a relative last-use time.
 * toMap hands the row to QML with the icon as a name. deviceIcon, iconName and ago are pure
 * helpers used by of() and toMap().
 */
#include "features/settings/SessionRow.h"

#include "core/api/models/ParseRules.h"

#include <QJsonValue>
#include <QStringList>

namespace vexlo {

namespace {

// The text form of a record's value; none when the key is absent or null.
std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return parse::textForm(value);
}

} // namespace

SessionRow SessionRow::of(const QJsonObject &session, const L &l, const QDateTime &now)
{
    SessionRow row;
    row.id = textOf(session.value(QLatin1String("id"))).value_or(QString());
    const std::optional<QString> device = textOf(session.value(QLatin1String("device")));
    // A device text, even an empty one, wins over "name"; only an absent or null device lets
    // "name", then the unknown-device label, take over.
    row.title = device ? *device
                       : textOf(session.value(QLatin1String("name"))).value_or(l.secUnknownDevice());
    // The icon depends on device alone, so a row titled from "name" gets the computer icon, since
    // deviceIcon("") falls to computer.
    row.icon = deviceIcon(device.value_or(QString()));
    row.current = session.value(QLatin1String("is_current")) == QJsonValue(true);

    QStringList parts;
    if (row.current)
        parts.append(l.secThisDevice());
    const QString ip = textOf(session.value(QLatin1String("ip"))).value_or(QString());
    // An empty IP is left out, so it adds no stray separator.
    if (!ip.isEmpty())
        parts.append(ip);
    if (const std::optional<QString> used = textOf(session.value(QLatin1String("last_used_at"))))
        parts.append(ago(*used, l, now));
    row.subtitle = parts.join(QStringLiteral(" · "));
    return row;
}

QVariantMap SessionRow::toMap() const
{
    return QVariantMap{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("icon"), iconName(icon)},
        {QStringLiteral("current"), current},
    };
}

SessionRow::Icon SessionRow::deviceIcon(const QString &description)
{
    const QString text = description.toLower();
    // Phone words are checked first, so "Android tablet" counts as a phone.
    const auto has = [&text](const char *word) { return text.contains(QLatin1String(word)); };
    if (has("iphone") || has("android") || has("mobil"))
        return Icon::phone;
    if (has("ipad") || has("tablet"))
        return Icon::tablet;
    return Icon::computer;
}

QString SessionRow::iconName(Icon icon)
{
    switch (icon) {
    case Icon::phone:
        return QStringLiteral("smartphone");
    case Icon::tablet:
        return QStringLiteral("tablet");
    case Icon::computer:
        // computer breaks out to the shared return below, which also answers for any value outside
        // the enum.
        break;
    }
    return QStringLiteral("computer");
}

QString SessionRow::ago(const QString &iso, const L &l, const QDateTime &now)
{
    const std::optional<QDateTime> when = parse::date(QJsonValue(iso));
    if (!when)
        return QString();
    // A future time gives negative seconds, which stay under one minute and read as just now.
    // Example: 7,500 s is 125 minutes, so hours = 2; 90,000 s gives 25 hours, so days = 1,
    // truncated.
    const qint64 seconds = when->secsTo(now);
    const qint64 minutes = seconds / 60;
    if (minutes < 1)
        return l.secJustNow();
    if (minutes < 60)
        return l.secMinutesAgo(minutes);
    const qint64 hours = seconds / 3600;
    if (hours < 24)
        return l.secHoursAgo(hours);
    return l.secDaysAgo(seconds / 86400);
}

} // namespace vexlo
