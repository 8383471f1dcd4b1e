/*
 * Reads a company domain from the server's or the vault's JSON and writes it back in the stored
 * form, so the output of `toJson` can be given to `parse` again. Optional values that are absent
 * are written as JSON null. The entitlement date is written as local time with a fixed offset.
 * `isPendingOrder` tests only the provider status text.
 */
#include "core/api/models/CompanyDomain.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

namespace {

// An absent value becomes a default QJsonValue, which is JSON null.
QJsonValue orNull(const std::optional<QString> &value) { return value ? QJsonValue(*value) : QJsonValue(); }
QJsonValue orNull(const std::optional<qint64> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

// Local wall-clock time with its offset ("2024-03-08T10:00:00.000+04:00"), so the stored
// instant survives a change of the computer's time zone.
QJsonValue orNull(const std::optional<QDateTime> &value)
{
    if (!value)
        return QJsonValue();
    // Converting to a fixed offset pins the current local offset into the value, so the ISO text
    // carries it explicitly.
    const QDateTime local = value->toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

CompanyDomain CompanyDomain::parse(const QJsonObject &object)
{
    CompanyDomain domain;
    domain.m_domain = parse::textForm(object.value(u"domain"));
    domain.m_plan = parse::optionalText(object.value(u"plan"));
    domain.m_isEntitled = parse::notFalseFlag(object.value(u"is_entitled"));
    domain.m_entitledUntil = parse::date(object.value(u"entitled_until"));
    domain.m_corvaneStatus = parse::optionalText(object.value(u"corvane_status"));
    domain.m_corvaneServiceId = parse::integer(object.value(u"corvane_service_id"));
    domain.m_emailLimit = parse::integer(object.value(u"email_limit"));
    // Unlike the optional limit above, a missing or non-integer staff count falls back to 0.
    domain.m_staffCount = parse::integer(object.value(u"staff_count")).value_or(0);
    return domain;
}

QJsonObject CompanyDomain::toJson() const
{
    return QJsonObject{
        {QStringLiteral("domain"), m_domain},
        {QStringLiteral("plan"), orNull(m_plan)},
        {QStringLiteral("is_entitled"), m_isEntitled},
        {QStringLiteral("entitled_until"), orNull(m_entitledUntil)},
        {QStringLiteral("corvane_service_id"), orNull(m_corvaneServiceId)},
        {QStringLiteral("email_limit"), orNull(m_emailLimit)},
        {QStringLiteral("staff_count"), m_staffCount},
        {QStringLiteral("corvane_status"), orNull(m_corvaneStatus)},
    };
}

bool CompanyDomain::isPendingOrder() const
{
    // Comparing an empty optional with a text yields false, so a domain with no status is never
    // pending.
    return m_corvaneStatus == QLatin1String("waiting") || m_corvaneStatus == QLatin1String("pending");
}

} // namespace vexlo
