/*
 * Reads one person's task counts, with missing counts becoming 0. A non-text email or name throws
 * ModelTypeError. Both reach QML as undefined when absent, which is how the unassigned load shows
 * no address.
 */
#include "core/api/models/PersonLoad.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

PersonLoad PersonLoad::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    PersonLoad load;
    load.m_email = parse::optionalText(at("email"));
    load.m_name = parse::optionalText(at("name"));
    load.m_open = parse::integer(at("open")).value_or(0);
    load.m_overdue = parse::integer(at("overdue")).value_or(0);
    load.m_done = parse::integer(at("done")).value_or(0);
    return load;
}

QVariant PersonLoad::emailValue() const { return qmlvalue::orUndefined(m_email); }
QVariant PersonLoad::nameValue() const { return qmlvalue::orUndefined(m_name); }

} // namespace vexlo
