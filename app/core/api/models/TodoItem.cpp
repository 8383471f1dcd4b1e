/*
 * Builds tasks from their JSON objects, derives edited copies through copyWith, and exposes each
 * optional or list member to QML as a QVariant or QVariantList. copyWith starts from a full copy,
 * so the fields Changes cannot name (id, title, note, sort, board, author, attachments,
 * assignedToMe) keep their values. Each optional field is then settled by the changed helper: a
 * clear wins, else a given value, else the current one.
 */
#include "core/api/models/TodoItem.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

#include <algorithm>

namespace vexlo {

namespace {

// A changed optional field: cleared, replaced, or kept.
template <class T>
std::optional<T> changed(const std::optional<T> &current, const std::optional<T> &next, bool clear)
{
    // Clearing beats a value given in the same Changes: clearDue together with a dueAt still
    // empties the due date.
    if (clear)
        return std::nullopt;
    // An empty next means the field was not named, so the current value stays.
    return next ? next : current;
}

} // namespace

TodoItem TodoItem::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    TodoItem item;
    item.m_id = parse::integer(at("id")).value_or(0);
    item.m_title = parse::textForm(at("title"));
    item.m_note = parse::optionalText(at("note"));
    item.m_dueAt = parse::date(at("due_at"));
    item.m_startAt = parse::date(at("start_at"));
    item.m_doneAt = parse::date(at("done_at"));
    item.m_sort = parse::integer(at("sort")).value_or(0);
    // Board and group ids stay empty when parse::integer gives none, unlike id and sort, which
    // fall back to 0.
    item.m_boardId = parse::integer(at("board_id"));
    item.m_groupId = parse::integer(at("group_id"));
    item.m_status = parseTaskStatus(at("status"));
    item.m_priority = parseTaskPriority(at("priority"));
    item.m_assigneeEmail = parse::optionalText(at("assignee_email"));
    item.m_assigneeName = parse::optionalText(at("assignee_name"));
    item.m_assignedToMe = parse::trueFlag(at("assigned_to_me"));
    item.m_assignees = parse::objectList<TaskAssignee>(at("assignees"));
    // A missing or non-object author leaves author empty instead of throwing.
    if (at("author").isObject())
        item.m_author = TaskAssignee::parse(at("author").toObject());
    item.m_updatesCount = parse::integer(at("updates_count")).value_or(0);
    item.m_checklist = parse::objectList<ChecklistItem>(at("checklist"));
    item.m_attachments = parse::objectList<TaskAttachment>(at("attachments"));
    return item;
}

TodoItem TodoItem::copyWith(const Changes &changes) const
{
    TodoItem copy = *this;
    // Status is never empty on a task, so it has no clear flag; it is only replaced or kept.
    copy.m_status = changes.m_status.value_or(m_status);
    copy.m_priority = changed(m_priority, changes.m_priority, changes.m_clearPriority);
    copy.m_dueAt = changed(m_dueAt, changes.m_dueAt, changes.m_clearDue);
    copy.m_startAt = changed(m_startAt, changes.m_startAt, changes.m_clearStart);
    copy.m_doneAt = changed(m_doneAt, changes.m_doneAt, changes.m_clearDone);
    copy.m_groupId = changed(m_groupId, changes.m_groupId, false);
    if (changes.m_assignees) {
        copy.m_assignees = *changes.m_assignees;
        if (copy.m_assignees.isEmpty()) {
            copy.m_assigneeEmail.reset();
            copy.m_assigneeName.reset();
        } else {
            copy.m_assigneeEmail = copy.m_assignees.first().email();
            copy.m_assigneeName = copy.m_assignees.first().name();
        }
    }
    copy.m_checklist = changes.m_checklist.value_or(m_checklist);
    copy.m_updatesCount = changes.m_updatesCount.value_or(m_updatesCount);
    return copy;
}

qint64 TodoItem::checklistDone() const
{
    // Counts the lines whose isDone is true; an empty checklist gives 0.
    return std::count_if(m_checklist.cbegin(), m_checklist.cend(),
                         [](const ChecklistItem &line) { return line.isDone(); });
}

QVariant TodoItem::noteValue() const { return qmlvalue::orUndefined(m_note); }
QVariant TodoItem::dueAtValue() const { return qmlvalue::orUndefined(m_dueAt); }
QVariant TodoItem::startAtValue() const { return qmlvalue::orUndefined(m_startAt); }
QVariant TodoItem::doneAtValue() const { return qmlvalue::orUndefined(m_doneAt); }
QVariant TodoItem::boardIdValue() const { return qmlvalue::orUndefined(m_boardId); }
QVariant TodoItem::groupIdValue() const { return qmlvalue::orUndefined(m_groupId); }
QString TodoItem::statusName() const { return wireName(m_status); }
QVariant TodoItem::priorityName() const
{
    // Gives an invalid QVariant for no priority, without going through qmlvalue::orUndefined.
    return m_priority ? QVariant(wireName(*m_priority)) : QVariant();
}
QVariantList TodoItem::assigneesValue() const { return qmlvalue::list(m_assignees); }
QVariant TodoItem::authorValue() const { return qmlvalue::orUndefined(m_author); }
QVariantList TodoItem::checklistValue() const { return qmlvalue::list(m_checklist); }
QVariantList TodoItem::attachmentsValue() const { return qmlvalue::list(m_attachments); }

} // namespace vexlo
