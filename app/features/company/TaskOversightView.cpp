/*
 * Builds the QVariant rows that the company task overview binds to: the filter captions, one row
 * per person's task load, and one row per task. Text comes from the passed strings, and times are
 * judged against the passed now. None of these functions keeps state, so the same inputs always
 * give the same rows.
 */
#include "features/company/TaskOversightView.h"

#include "core/api/models/TaskPriority.h"
#include "features/todos/TaskFormat.h"
#include "features/todos/TaskRules.h"

namespace vexlo::taskoversight {

const QStringList &filterNames()
{
    // The function-local static is built once, and the reference it hands out stays valid for the
    // whole run.
    static const QStringList names{QStringLiteral("open"), QStringLiteral("overdue"), QStringLiteral("done"),
                                   QStringLiteral("all")};
    return names;
}

QString filterLabel(const QString &filter, const L &l)
{
    if (filter == QLatin1String("overdue"))
        return l.oversightOverdue();
    if (filter == QLatin1String("done"))
        return l.oversightDone();
    if (filter == QLatin1String("all"))
        return l.oversightAll();
    // Any value other than overdue, done or all, the empty string included, gets the Open caption.
    return l.oversightOpen();
}

QVariantMap personRow(const PersonLoad &load, const QString &chosen, const L &l)
{
    const QString email = load.email().value_or(QString());
    // A whitespace-only name counts as missing. The fallback order is name, then address, then the
    // unassigned caption.
    QString name = load.name().value_or(QString()).trimmed();
    if (name.isEmpty())
        name = email.isEmpty() ? l.oversightUnassigned() : email;
    // Each count is turned into text for its localized template. For example, 3 open, 1 overdue
    // and 7 done give the three filled captions joined by " · ".
    const QString subtitle = l.oversightOpenCount(QString::number(load.open())) + QStringLiteral(" · ")
                             + l.oversightOverdueCount(QString::number(load.overdue())) + QStringLiteral(" · ")
                             + l.oversightDoneCount(QString::number(load.done()));
    // Only rows with an address can be tapped or selected. The unassigned row has an empty
    // address, so it is never selected, even when chosen is also empty.
    return QVariantMap{
        {QStringLiteral("email"), email},
        {QStringLiteral("name"), name},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("danger"), load.overdue() >= 1},
        {QStringLiteral("tappable"), !email.isEmpty()},
        {QStringLiteral("selected"), !email.isEmpty() && email == chosen},
    };
}

QString taskSubtitle(const TodoItem &task, const QList<TaskBoard> &boards)
{
    QStringList parts;
    if (task.boardId()) {
        for (const TaskBoard &board : boards) {
            // The loop stops at the first board with the task's board id, and a board with an
            // empty name adds nothing.
            if (board.id() == *task.boardId()) {
                if (!board.name().isEmpty())
                    parts.append(board.name());
                break;
            }
        }
    }
    QStringList people;
    for (const TaskAssignee &assignee : task.assignees())
        people.append(assignee.name().isEmpty() ? assignee.email() : assignee.name());
    people.removeAll(QString());
    if (!people.isEmpty())
        parts.append(people.join(QStringLiteral(", ")));
    // A board named B with assignees P and Q gives "B · P, Q". No board name and no people gives
    // an empty string.
    return parts.join(QStringLiteral(" · "));
}

QVariantMap taskRow(const TodoItem &task, const QList<TaskBoard> &boards, const L &l, const QDateTime &now)
{
    // priority is an invalid QVariant when there is none, so QML sees it as undefined. due is an
    // empty string when there is no due date.
    return QVariantMap{
        {QStringLiteral("id"), task.id()},
        {QStringLiteral("title"), task.title()},
        {QStringLiteral("done"), task.doneAt().has_value()},
        {QStringLiteral("subtitle"), taskSubtitle(task, boards)},
        {QStringLiteral("status"), wireName(taskStatusOf(task))},
        {QStringLiteral("priority"), task.priority() ? QVariant(wireName(*task.priority())) : QVariant()},
        {QStringLiteral("due"), task.dueAt() ? formatTaskDate(*task.dueAt(), l, now) : QString()},
        {QStringLiteral("overdue"), isTaskOverdue(task, now)},
        {QStringLiteral("task"), QVariant::fromValue(task)},
    };
}

} // namespace vexlo::taskoversight
