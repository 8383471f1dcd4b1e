/*
 * Edits the loaded task lists of a `TasksState`, each function returning a new state built with
 * `copyWith` and leaving its input untouched. A state holds its lists as pairs of view and items,
 * plus loose tasks keyed by id. `put`, `drop`, `insert` and `syncMine` follow server answers.
 * `placementOf` and `restore` work as a pair: note where a task sat before `drop`, then put it
 * back.
 */
#include "features/todos/TaskListEdits.h"

#include <algorithm>

namespace vexlo::tasklists {

namespace {

// A linear scan that finds the first task with the id, or -1.
qsizetype indexOfTask(const QList<TodoItem> &items, qint64 id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).id() == id)
            return i;
    }
    return -1;
}

// The list with the task in front of it or after it; unchanged when it holds the task.
void place(TaskViewLists &lists, const TasksView &view, const TodoItem &task, bool atEnd)
{
    // Only the first loaded list whose key equals the view is touched; when the view is not
    // loaded, nothing is added.
    for (auto &[key, items] : lists) {
        if (!(key == view))
            continue;
        if (indexOfTask(items, task.id()) >= 0)
            return;
        if (atEnd)
            items.append(task);
        else
            items.prepend(task);
        return;
    }
}

} // namespace

TasksState put(const TasksState &state, const TodoItem &task)
{
    TaskViewLists lists = state.lists;
    for (auto &entry : lists) {
        // The scan reads only, so a list without the task is left unwritten.
        qsizetype index = indexOfTask(std::as_const(entry.second), task.id());
        if (index < 0)
            continue;
        QList<TodoItem> &items = entry.second;
        // The scan goes on from the first match, so duplicates further down the same list are
        // replaced too.
        for (; index < items.size(); ++index) {
            if (items.at(index).id() == task.id())
                items[index] = task;
        }
    }
    QHash<qint64, TodoItem> loose = state.loose;
    // A loose task is replaced only when it is already there; put never makes a task loose.
    if (loose.contains(task.id()))
        loose.insert(task.id(), task);
    return state.copyWith({.lists = std::move(lists), .loose = std::move(loose)});
}

TasksState drop(const TasksState &state, qint64 id)
{
    TaskViewLists lists = state.lists;
    for (auto &entry : lists) {
        // Removal runs only on lists that hold the id, so the others are not written.
        if (indexOfTask(std::as_const(entry.second), id) >= 0)
            entry.second.removeIf([id](const TodoItem &item) { return item.id() == id; });
    }
    QHash<qint64, TodoItem> loose = state.loose;
    loose.remove(id);
    return state.copyWith({.lists = std::move(lists), .loose = std::move(loose)});
}

TasksState insert(const TasksState &state, const TodoItem &task)
{
    TaskViewLists lists = state.lists;
    // A task with a board goes to that board's list and never to Personal.
    if (task.boardId())
        place(lists, TasksView::board(*task.boardId()), task, true);
    else
        place(lists, personalView, task, false);
    if (task.assignedToMe())
        place(lists, myWorkView, task, false);
    return state.copyWith({.lists = std::move(lists)});
}

std::optional<TasksState> syncMine(const TasksState &state, const TodoItem &task)
{
    const qsizetype mine = state.indexOfView(myWorkView);
    if (mine < 0)
        return std::nullopt;
    // Membership is compared with the assignment, so a task already in step gives no new state.
    const bool held = indexOfTask(state.lists.at(mine).second, task.id()) >= 0;
    if (held == task.assignedToMe())
        return std::nullopt;
    TaskViewLists lists = state.lists;
    QList<TodoItem> &items = lists[mine].second;
    // A task that leaves My work has every copy of it removed.
    if (held)
        items.removeIf([&task](const TodoItem &item) { return item.id() == task.id(); });
    else
        items.prepend(task);
    return state.copyWith({.lists = std::move(lists)});
}

TasksState withList(const TasksState &state, const TasksView &view, QList<TodoItem> items)
{
    TaskViewLists lists = state.lists;
    const qsizetype index = state.indexOfView(view);
    // A view loaded already keeps its position in the load order.
    if (index >= 0)
        lists[index].second = std::move(items);
    else
        lists.append({view, std::move(items)});
    return state.copyWith({.lists = std::move(lists)});
}

Placement placementOf(const TasksState &state, qint64 id)
{
    Placement placement;
    for (const auto &[view, items] : state.lists) {
        const qsizetype index = indexOfTask(items, id);
        // Only the first index in each list is noted, and a list without the task is not listed.
        if (index >= 0)
            placement.indexes.append({view, index});
    }
    const auto found = state.loose.constFind(id);
    if (found != state.loose.cend())
        placement.loose = *found;
    return placement;
}

TasksState restore(const TasksState &state, const Placement &placement, const TodoItem &task)
{
    TasksState next = state;
    for (const auto &[view, index] : placement.indexes) {
        // Each step reads the state left by the one before. A list that is no longer loaded starts
        // empty, and through withList it comes back at the end of the load order, holding only the
        // task.
        QList<TodoItem> items = next.listOf(view).value_or(QList<TodoItem>());
        // An index past the end is clamped: index 5 in a list now three long inserts at 3.
        items.insert(std::clamp<qsizetype>(index, 0, items.size()), task);
        next = withList(next, view, std::move(items));
    }
    if (placement.loose) {
        QHash<qint64, TodoItem> loose = next.loose;
        // The noted loose task is restored as it was noted, not as the `task` argument.
        loose.insert(placement.loose->id(), *placement.loose);
        next = next.copyWith({.loose = std::move(loose)});
    }
    return next;
}

} // namespace vexlo::tasklists
