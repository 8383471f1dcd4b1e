/*
 * Builds an assignee from JSON. The name falls back to the email only when it is absent or null;
 * an empty name text stays empty.
 */
#include "core/api/models/TaskAssignee.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

TaskAssignee::TaskAssignee(QString email, QString name)
    : m_email(std::move(email)), m_name(std::move(name))
{
}

TaskAssignee TaskAssignee::parse(const QJsonObject &object)
{
    const QString email = parse::textForm(object.value(QLatin1String("email")));
    const QJsonValue name = object.value(QLatin1String("name"));
    return TaskAssignee(email, parse::textForm(name, email));
}

} // namespace vexlo
