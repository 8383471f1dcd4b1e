/*
 * Builds one group of a task board from JSON through the full constructor. Missing ids and sort
 * become 0, and a missing colour stays absent and reaches QML as undefined.
 */
#include "core/api/models/TaskGroup.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

TaskGroup::TaskGroup(qint64 id, qint64 boardId, QString name, std::optional<QString> color,
                     qint64 sort)
    : m_id(id), m_boardId(boardId), m_name(std::move(name)), m_color(std::move(color)),
      m_sort(sort)
{
}

TaskGroup TaskGroup::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    // Only "color" can throw here; integer and textForm never do.
    return TaskGroup(parse::integer(at("id")).value_or(0),
                     parse::integer(at("board_id")).value_or(0), parse::textForm(at("name")),
                     parse::optionalText(at("color")), parse::integer(at("sort")).value_or(0));
}

QVariant TaskGroup::colorValue() const { return qmlvalue::orUndefined(m_color); }

} // namespace vexlo
