#include "core/api/models/Signature.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

Signature Signature::parse(const QJsonObject &object)
{
    Signature signature;
    signature.m_id = parse::integer(object.value(u"id")).value_or(0);
    signature.m_body = parse::textForm(object.value(u"body"));
    // Not kept, but checked: a signature object of another shape is not one we understand.
    parse::optionalText(object.value(u"address"));
    parse::optionalText(object.value(u"lang"));
    return signature;
}

} // namespace vexlo
