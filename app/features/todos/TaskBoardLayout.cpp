/*
 * Pure helpers that the board and personal list models call on each refresh. groupTasks and
 * columnTasks split a task list into table sections or status columns. kanbanLayout and rowHeight
 * turn a width or a text scale into sizes, and newGroupColor picks a palette colour.
 */
#include "features/todos/TaskBoardLayout.h"

#include "features/todos/TaskRules.h"
#include "features/todos/TaskText.h"

#include <QSet>

#include <algorithm>

namespace vexlo::taskboard {

QList<GroupTasks> groupTasks(const TaskBoard &board, const QList<TodoItem> &tasks, const QString &fallbackName)
{
    QList<GroupTasks> out;
    for (const TaskGroup &group : board.groups())
        out.append(GroupTasks{group, false, {}});
    if (out.isEmpty())
        out.append(GroupTasks{TaskGroup(0, board.id(), fallbackName, std::nullopt, 0), true, {}});

    // A linear search per task. No group id, or an id no real group has, maps to index 0, the
    // first section.
    const auto indexOf = [&out](const std::optional<qint64> &id) -> qsizetype {
        if (!id)
            return 0;
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (!out.at(i).fallback && out.at(i).group.id() == *id)
                return i;
        }
        return 0;
    };
    for (const TodoItem &task : tasks)
        out[indexOf(task.groupId())].tasks.append(task);
    for (GroupTasks &section : out) {
        // stable_partition keeps each part in its incoming order, so open tasks come first without
        // reshuffling.
        std::stable_partition(section.tasks.begin(), section.tasks.end(),
                              [](const TodoItem &task) { return !task.doneAt().has_value(); });
    }
    return out;
}

QList<TodoItem> columnTasks(const QList<TodoItem> &tasks, TaskStatus status)
{
    QList<TodoItem> out;
    for (const TodoItem &task : tasks) {
        if (taskStatusOf(task) == status)
            out.append(task);
    }
    return out;
}

std::optional<TaskGroup> groupOf(const TaskBoard &board, const TodoItem &task)
{
    if (!task.groupId())
        return std::nullopt;
    for (const TaskGroup &group : board.groups()) {
        if (group.id() == *task.groupId())
            return group;
    }
    return std::nullopt;
}

std::optional<qint64> firstGroupId(const TaskBoard &board)
{
    if (board.groups().isEmpty())
        return std::nullopt;
    return board.groups().constFirst().id();
}

KanbanLayout kanbanLayout(qreal width, bool wideWindow)
{
    KanbanLayout layout;
    layout.inset = wideWindow ? 16 : 12;
    // Example: width 1000 in a wide window gives inset 16 and room 1000 − 32 − 36 = 932, which
    // fits, so columns are 233 wide. Width 600 in a narrow window gives inset 12 and room 540,
    // which does not fit, so the column is min(492, 300) = 300.
    layout.room = width - 2 * layout.inset - 3 * kanbanGap;
    layout.fits = layout.room >= kanbanFitRoom;
    layout.columnWidth = layout.fits ? layout.room / 4 : std::min(0.82 * width, qreal(300));
    return layout;
}

QString newGroupColor(const QList<TaskGroup> &groups)
{
    QSet<QString> used;
    for (const TaskGroup &group : groups)
        used.insert(group.color().value_or(QString()).toUpper());
    const QStringList palette = TaskText::palette();
    for (const QString &color : palette) {
        if (!used.contains(color.toUpper()))
            return color;
    }
    // Reached only when every palette colour is taken. It then cycles through the palette by the
    // group count.
    return palette.at(groups.size() % palette.size());
}

// Example: scale 1.5 gives 66. Scale 2 would give 88 but is held at 76, and scales below 1 give
// 44.
qreal rowHeight(qreal textScale) { return std::clamp(44 * textScale, qreal(44), qreal(76)); }

} // namespace vexlo::taskboard
