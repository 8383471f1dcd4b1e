#pragma once

#include "core/api/models/TaskBoard.h"
#include "core/api/models/TaskGroup.h"
#include "core/api/models/TaskStatus.h"
#include "core/api/models/TodoItem.h"

#include <QList>
#include <QString>

#include <optional>

// How a board is laid out on screen, as pure functions: the groups of the table with their
// tasks, the kanban columns and their widths, the colour of a new group and the row height.
namespace vexlo::taskboard {

// The width from which the table shows rows of fixed columns instead of compact rows.
inline constexpr qreal wideTableWidth = 720;
// The room the four kanban columns need to share the width without scrolling.
inline constexpr qreal kanbanFitRoom = 800;
inline constexpr qreal kanbanGap = 12;

// One section of the table: a group of the board (or the stand-in group of a board without
// groups) with its tasks in the order shown.
struct GroupTasks {
    TaskGroup group;
    bool fallback = false;
    QList<TodoItem> tasks;
};

// The board's groups in their order, or one stand-in group (id 0, named `fallbackName`, no
// colour) when it has none. Each task goes to its group; one without a group, or with a group
// the board does not have, goes to the first. Within a group the tasks without a done time
// come first, then those with one, each part in the order of `tasks`.
QList<GroupTasks> groupTasks(const TaskBoard &board, const QList<TodoItem> &tasks, const QString &fallbackName);

// The tasks whose effective status is `status`, in the order of `tasks`.
QList<TodoItem> columnTasks(const QList<TodoItem> &tasks, TaskStatus status);

// The group of a task among the board's groups, none when it has none or an unknown one.
std::optional<TaskGroup> groupOf(const TaskBoard &board, const TodoItem &task);

// The id of the board's first group, none without groups.
std::optional<qint64> firstGroupId(const TaskBoard &board);

struct KanbanLayout {
    qreal inset = 0;       // left and right
    qreal room = 0;        // for the columns: the width less the insets and the three gaps
    bool fits = false;     // four equal columns side by side, else a strip that scrolls sideways
    qreal columnWidth = 0;
};
// The kanban columns for a view `width` wide in a window that is wide (at least 1000) or not.
KanbanLayout kanbanLayout(qreal width, bool wideWindow);

// The colour of a new group on a board with these groups: the first palette colour none of
// them uses (compared without letter case), else the palette colour at the number of groups
// modulo the palette's length.
QString newGroupColor(const QList<TaskGroup> &groups);

// The height of the table's rows at a text scale: 44 scaled, kept within 44 … 76.
qreal rowHeight(qreal textScale);

} // namespace vexlo::taskboard
