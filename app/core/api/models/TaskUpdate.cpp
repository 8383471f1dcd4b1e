/*
 * Builds one discussion entry from its JSON object and turns its optional members into QVariants
 * for the QML properties.
 */
#include "core/api/models/TaskUpdate.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

TaskUpdate TaskUpdate::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    TaskUpdate update;
    // The id is 0 when parse::integer gives no value.
    update.m_id = parse::integer(at("id")).value_or(0);
    update.m_body = parse::textForm(at("body"));
    // An author that is missing or not an object leaves author empty instead of failing.
    if (at("author").isObject())
        update.m_author = TaskAssignee::parse(at("author").toObject());
    update.m_mine = parse::trueFlag(at("mine"));
    update.m_createdAt = parse::date(at("created_at"));
    return update;
}

QVariant TaskUpdate::authorValue() const { return qmlvalue::orUndefined(m_author); }
QVariant TaskUpdate::createdAtValue() const { return qmlvalue::orUndefined(m_createdAt); }

} // namespace vexlo
