/*
 * Builds changed copies of the task state and answers lookups over it. copyWith copies the whole
 * state and overlays each field given in the Change, field by field. The lookups scan the loaded
 * lists, the tasks opened from outside them and the boards, and return none when nothing matches.
 */
#include "features/todos/TasksState.h"

#include "core/state/CopyWith.h"

namespace vexlo {

TasksState TasksState::copyWith(const Change &change) const
{
    // The copy keeps every field the Change leaves absent; only given fields are swapped in below.
    TasksState next = *this;
    copywith::take(next.boards, change.boards);
    copywith::take(next.managed, change.managed);
    copywith::take(next.personalOpen, change.personalOpen);
    copywith::take(next.lists, change.lists);
    copywith::take(next.fetching, change.fetching);
    copywith::take(next.listErrors, change.listErrors);
    copywith::take(next.loose, change.loose);
    copywith::take(next.loading, change.loading);
    if (change.clearError)
        next.error.reset();
    else if (change.error)
        next.error = change.error;
    return next;
}

std::optional<TodoItem> TasksState::itemOf(qint64 id) const
{
    // The lists are searched before `loose`, so a task that is both loaded and opened from outside
    // resolves to its list copy.
    for (const auto &[view, items] : lists) {
        for (const TodoItem &item : items) {
            if (item.id() == id)
                return item;
        }
    }
    const auto found = loose.constFind(id);
    if (found != loose.cend())
        return *found;
    return std::nullopt;
}

qsizetype TasksState::indexOfView(const TasksView &view) const
{
    // A linear scan, because `lists` is an ordered list of pairs rather than a hash keyed by view.
    for (qsizetype i = 0; i < lists.size(); ++i) {
        if (lists.at(i).first == view)
            return i;
    }
    return -1;
}

std::optional<QList<TodoItem>> TasksState::listOf(const TasksView &view) const
{
    const qsizetype index = indexOfView(view);
    if (index < 0)
        return std::nullopt;
    return lists.at(index).second;
}

std::optional<ApiError> TasksState::listError(const TasksView &view) const
{
    const auto found = listErrors.constFind(view);
    if (found == listErrors.cend())
        return std::nullopt;
    return *found;
}

bool TasksState::managesBoard(const TaskBoard &board) const
{
    return board.canManage() || managed.contains(board.domain(), Qt::CaseSensitive);
}

std::optional<TaskBoard> TasksState::boardById(std::optional<qint64> id) const
{
    // A view without a board id asks for no board, so it finds none rather than searching.
    if (!id)
        return std::nullopt;
    // The first board with a matching id wins if ids repeat.
    for (const TaskBoard &board : boards) {
        if (board.id() == *id)
            return board;
    }
    return std::nullopt;
}

QVariantList TasksState::qmlBoards() const
{
    QVariantList out;
    out.reserve(boards.size());
    // Each board is wrapped as a QVariant so the `boards` property can hand QML a list.
    for (const TaskBoard &board : boards)
        out.append(QVariant::fromValue(board));
    return out;
}

} // namespace vexlo
