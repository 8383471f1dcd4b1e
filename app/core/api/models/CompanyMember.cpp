/*
 * Builds one company member from the members answer and exposes its optional fields to QML. The
 * private *Value getters pass each optional through qmlvalue::orUndefined for the Q_PROPERTY
 * declarations. `label` chooses the display text from the name or the address.
 */
#include "core/api/models/CompanyMember.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

CompanyMember CompanyMember::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    CompanyMember member;
    member.m_email = parse::textForm(at("email"));
    member.m_name = parse::optionalText(at("name"));
    member.m_position = parse::optionalText(at("position"));
    // Only a real JSON boolean is taken, so "true" as text, a number or a missing key all leave
    // the value empty.
    if (at("has_mailbox").isBool())
        member.m_hasMailbox = at("has_mailbox").toBool();
    member.m_usedMb = parse::numberOrNone(at("used_mb"));
    member.m_quotaMb = parse::numberOrNone(at("quota_mb"));
    // A missing or non-integer count reads as 0 open sessions.
    member.m_sessions = parse::integer(at("sessions")).value_or(0);
    member.m_isSelf = parse::trueFlag(at("is_self"));
    // Not kept, but a phone of the wrong type means the object is not what we think it is.
    parse::optionalText(at("phone"));
    return member;
}

QString CompanyMember::label() const
{
    const QString name = m_name.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    const qsizetype at = m_email.indexOf(QLatin1Char('@'));
    return at < 0 ? m_email : m_email.left(at);
}

QVariant CompanyMember::nameValue() const { return qmlvalue::orUndefined(m_name); }
QVariant CompanyMember::positionValue() const { return qmlvalue::orUndefined(m_position); }
QVariant CompanyMember::hasMailboxValue() const { return qmlvalue::orUndefined(m_hasMailbox); }
QVariant CompanyMember::usedMbValue() const { return qmlvalue::orUndefined(m_usedMb); }
QVariant CompanyMember::quotaMbValue() const { return qmlvalue::orUndefined(m_quotaMb); }

} // namespace vexlo
