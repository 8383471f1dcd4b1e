#include "features/todos/TasksController.h"

#include "core/api/VexloApi.h"
#include "features/todos/TaskListEdits.h"

namespace vexlo {

void TasksController::putBoard(const TaskBoard &board)
{
    QList<TaskBoard> boards = state().boards;
    for (TaskBoard &each : boards) {
        if (each.id() == board.id())
            each = board;
    }
    setState(state().copyWith({.boards = std::move(boards)}));
}

QCoro::Task<TaskBoard> TasksController::addBoard(QString name, std::optional<QString> domain)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const QString domainName = domain.value_or(QString());
    const std::optional<QString> tokenNow = token();
    const TaskBoard created = co_await client->createBoard(name, domainName, tokenNow);
    if (live) {
        QList<TaskBoard> boards = live->state().boards;
        boards.append(created);
        live->setState(live->state().copyWith({.boards = std::move(boards)}));
    }
    co_return created;
}

QCoro::Task<> TasksController::renameBoard(TaskBoard board, QString name)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    TaskBoard renamed = co_await client->updateBoard(board.id(), name, tokenNow);
    if (!live)
        co_return;
    if (renamed.groups().isEmpty())
        renamed = renamed.copyWith(live->state().boardById(board.id()).value_or(board).groups());
    live->putBoard(renamed);
}

QCoro::Task<> TasksController::deleteBoard(TaskBoard board)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    co_await client->deleteBoard(board.id(), tokenNow);
    if (!live)
        co_return;
    const TasksState &now = live->state();
    QList<TaskBoard> boards = now.boards;
    boards.removeIf([&board](const TaskBoard &each) { return each.id() == board.id(); });
    TaskViewLists lists = now.lists;
    const TasksView view = TasksView::board(board.id());
    lists.removeIf([&view](const auto &entry) { return entry.first == view; });
    live->setState(now.copyWith({.boards = std::move(boards), .lists = std::move(lists)}));
}

QCoro::Task<TaskGroup> TasksController::addGroup(TaskBoard board, QString name, QString color)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    const TaskGroup created = co_await client->createGroup(board.id(), name, color, tokenNow);
    if (live) {
        const TaskBoard held = live->state().boardById(board.id()).value_or(board);
        QList<TaskGroup> groups = held.groups();
        groups.append(created);
        live->putBoard(held.copyWith(groups));
    }
    co_return created;
}

QCoro::Task<> TasksController::updateGroup(TaskGroup group, std::optional<QString> name,
                                           std::optional<QString> color)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    const TaskGroup answer = co_await client->updateGroup(group.id(), name, color, tokenNow);
    if (!live)
        co_return;
    const std::optional<TaskBoard> board = live->state().boardById(group.boardId());
    if (!board)
        co_return;
    QList<TaskGroup> groups = board->groups();
    for (TaskGroup &each : groups) {
        if (each.id() == group.id())
            each = TaskGroup(each.id(), each.boardId(), answer.name(), answer.color() ? answer.color() : each.color(),
                             each.sort());
    }
    live->putBoard(board->copyWith(groups));
}

QCoro::Task<> TasksController::deleteGroup(TaskGroup group)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    co_await client->deleteGroup(group.id(), tokenNow);
    if (!live)
        co_return;
    TasksController *self = live.get();
    const std::optional<TaskBoard> board = self->state().boardById(group.boardId());
    if (!board)
        co_return;
    QList<TaskGroup> remaining = board->groups();
    remaining.removeIf([&group](const TaskGroup &each) { return each.id() == group.id(); });
    self->putBoard(board->copyWith(remaining));
    const TasksView view = TasksView::board(board->id());
    std::optional<QList<TodoItem>> items = self->state().listOf(view);
    if (items && !remaining.isEmpty()) {
        // The tasks show under the first remaining group until the reload places them.
        const qint64 first = remaining.first().id();
        for (TodoItem &task : *items) {
            if (task.groupId() == group.id())
                task = task.copyWith(TodoItem::Changes().groupId(first));
        }
        self->setState(tasklists::withList(self->state(), view, std::move(*items)));
    }
    co_await self->load(view);
}

} // namespace vexlo
