/*
 * Reads a task board with its nested groups from JSON and exposes it to QML. Optional fields
 * appear there as undefined, and the groups as a list of TaskGroup gadgets. copyWith replaces only
 * the group list and keeps every other field.
 */
#include "core/api/models/TaskBoard.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

TaskBoard TaskBoard::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    TaskBoard board;
    board.m_id = parse::integer(at("id")).value_or(0);
    board.m_name = parse::textForm(at("name"));
    board.m_domain = parse::textForm(at("domain"));
    board.m_color = parse::optionalText(at("color"));
    board.m_sort = parse::integer(at("sort")).value_or(0);
    board.m_openCount = parse::integer(at("open_count"));
    board.m_doneCount = parse::integer(at("done_count"));
    // Only a literal true grants management.
    board.m_canManage = parse::trueFlag(at("can_manage"));
    // Group elements that are not objects are skipped. A "groups" that is neither a list nor
    // absent throws ModelTypeError, and the board is not built.
    board.m_groups = parse::objectList<TaskGroup>(at("groups"));
    return board;
}

// Groups are taken by value and moved in, so a caller passing a temporary avoids a copy.
TaskBoard TaskBoard::copyWith(QList<TaskGroup> groups) const
{
    TaskBoard copy = *this;
    copy.m_groups = std::move(groups);
    return copy;
}

QVariant TaskBoard::colorValue() const { return qmlvalue::orUndefined(m_color); }
QVariant TaskBoard::openCountValue() const { return qmlvalue::orUndefined(m_openCount); }
QVariant TaskBoard::doneCountValue() const { return qmlvalue::orUndefined(m_doneCount); }
QVariantList TaskBoard::groupsValue() const { return qmlvalue::list(m_groups); }

} // namespace vexlo
