/*
 * Reads one address-book entry. Missing id gives 0, and the two group keys are read only to check
 * their type and are then discarded.
 */
#include "core/api/models/Contact.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

Contact Contact::parse(const QJsonObject &object)
{
    Contact contact;
    contact.m_id = parse::integer(object.value(u"id")).value_or(0);
    contact.m_name = parse::textForm(object.value(u"name"));
    contact.m_email = parse::textForm(object.value(u"email"));
    contact.m_role = parse::optionalText(object.value(u"role"));
    contact.m_phone = parse::optionalText(object.value(u"phone"));
    contact.m_isShared = parse::trueFlag(object.value(u"is_shared"));
    parse::optionalText(object.value(u"group_name"));
    parse::optionalText(object.value(u"dept"));
    return contact;
}

} // namespace vexlo
