/*
 * Builds a checklist line from a server object; its id and sort fall back to 0 when absent.
 */
#include "core/api/models/ChecklistItem.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

ChecklistItem::ChecklistItem(qint64 id, QString title, bool isDone, qint64 sort)
    : m_id(id), m_title(std::move(title)), m_isDone(isDone), m_sort(sort)
{
}

ChecklistItem ChecklistItem::parse(const QJsonObject &object)
{
    // The arguments follow the constructor's order: id, title, done flag, sort.
    return ChecklistItem(parse::integer(object.value(QLatin1String("id"))).value_or(0),
                         parse::textForm(object.value(QLatin1String("title"))),
                         parse::trueFlag(object.value(QLatin1String("is_done"))),
                         parse::integer(object.value(QLatin1String("sort"))).value_or(0));
}

} // namespace vexlo
