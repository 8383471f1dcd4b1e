#pragma once

#include "features/todos/TasksState.h"

#include <QList>

#include <optional>
#include <utility>

// The bookkeeping that keeps every loaded task list consistent, as pure functions from one
// tasks state to the next. Lists that hold nothing to change are shared, not copied.
namespace vexlo::tasklists {

// Every copy of the task in the loaded lists and among the loose tasks replaced in place. A
// task is never added to a list nor moved between lists here.
TasksState put(const TasksState &state, const TodoItem &task);

// Every copy of the task gone from the loaded lists and the loose tasks.
TasksState drop(const TasksState &state, qint64 id);

// A task the server has just created, placed where it belongs among the loaded lists: at the
// head of Personal when it has no board, else at the end of its board's list, and at the head
// of My work when it is assigned to the user. A list that holds it already is left alone.
TasksState insert(const TasksState &state, const TodoItem &task);

// My work following the task's assignment: it leaves My work when it is no longer assigned to
// the user and comes in at the head when it now is. None when My work is not loaded or
// nothing changes.
std::optional<TasksState> syncMine(const TasksState &state, const TodoItem &task);

// The state with the view's list replaced in place, or added at the end of the load order.
TasksState withList(const TasksState &state, const TasksView &view, QList<TodoItem> items);

// Where a task sat before it was dropped: its first index in each loaded list that held it,
// and its loose entry.
struct Placement {
    QList<std::pair<TasksView, qsizetype>> indexes;
    std::optional<TodoItem> loose;
};
Placement placementOf(const TasksState &state, qint64 id);

// The task put back at its noted places in the lists as they are now (a list no longer loaded
// starts empty; an index beyond the end becomes the end), and its loose entry restored.
TasksState restore(const TasksState &state, const Placement &placement, const TodoItem &task);

} // namespace vexlo::tasklists
