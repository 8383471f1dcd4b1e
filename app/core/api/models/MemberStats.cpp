/*
 * Builds one member's analytics row from a JSON object and wraps its optional fields as QVariant
 * for the QML properties.
 */
#include "core/api/models/MemberStats.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

MemberStats MemberStats::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    MemberStats stats;
    stats.m_email = parse::textForm(at("email"));
    stats.m_name = parse::optionalText(at("name"));
    stats.m_position = parse::optionalText(at("position"));
    // A missing status counts as "ok", so the row is counted.
    stats.m_status = parse::textForm(at("status"), QStringLiteral("ok"));
    stats.m_today = InOut::parse(at("today"));
    stats.m_period = InOut::parse(at("period"));
    stats.m_unread = parse::integer(at("unread"));
    const std::optional<QDateTime> received = parse::date(at("last_received_at"));
    const std::optional<QDateTime> sent = parse::date(at("last_sent_at"));
    // With both dates the later one wins; with one date, that one; with neither, none. For a last
    // receive at 10:00 and a last send at 11:30, the row shows 11:30.
    if (received && sent)
        stats.m_lastActivityAt = std::max(*received, *sent);
    else
        stats.m_lastActivityAt = received ? received : sent;
    return stats;
}

QVariant MemberStats::nameValue() const { return qmlvalue::orUndefined(m_name); }
QVariant MemberStats::positionValue() const { return qmlvalue::orUndefined(m_position); }
QVariant MemberStats::unreadValue() const { return qmlvalue::orUndefined(m_unread); }
QVariant MemberStats::lastActivityAtValue() const { return qmlvalue::orUndefined(m_lastActivityAt); }

} // namespace vexlo
