/*
 * Reads one staff directory entry. Domain and email are written as text and are empty when absent,
 * and phone is only type-checked, not kept. The label prefers the trimmed name and falls back to
 * the email.
 */
#include "core/api/models/StaffMember.h"

#include "core/api/models/NameLabel.h"
#include "core/api/models/ParseRules.h"

namespace vexlo {

StaffMember StaffMember::parse(const QJsonObject &object)
{
    StaffMember member;
    member.m_domain = parse::textForm(object.value(u"domain"));
    member.m_email = parse::textForm(object.value(u"email"));
    member.m_name = parse::optionalText(object.value(u"name"));
    member.m_position = parse::optionalText(object.value(u"position"));
    parse::optionalText(object.value(u"phone"));
    return member;
}

QString StaffMember::label() const { return nameOr(m_name, m_email); }

} // namespace vexlo
