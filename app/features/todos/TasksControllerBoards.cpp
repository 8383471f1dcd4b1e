/*
 * Board and group changes, each made only after the server answers. The answer goes through
 * settle(), so the change is shown at once and is also replayed over board lists and task lists
 * that were read before the answer. For that reason each StateChange works from the state it is
 * given, not from a copy taken earlier. deleteGroup also reloads the board's list so that the
 * server places the moved tasks.
 */
#include "features/todos/TasksController.h"

#include "core/api/VexloApi.h"
#include "features/todos/TaskListEdits.h"

namespace vexlo {

namespace {

// Every board with the same id replaced by `board`, order kept; a board not there is not added.
TasksState withBoard(const TasksState &state, const TaskBoard &board)
{
    // When no board has the id, the list is kept as it is. A board missing from a later read
    // therefore does not come back.
    QList<TaskBoard> boards = state.boards;
    for (TaskBoard &each : boards) {
        if (each.id() == board.id())
            each = board;
    }
    return state.copyWith({.boards = std::move(boards)});
}

// The board's groups with `group` in place of the one with its id, or appended.
QList<TaskGroup> withGroup(QList<TaskGroup> groups, const TaskGroup &group)
{
    // Only the first matching group is replaced. If none matches, the group is appended.
    for (TaskGroup &each : groups) {
        if (each.id() == group.id()) {
            each = group;
            return groups;
        }
    }
    groups.append(group);
    return groups;
}

} // namespace

QCoro::Task<TaskBoard> TasksController::addBoard(QString name, std::optional<QString> domain)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    // A domain that is not given is sent as an empty string.
    const QString domainName = domain.value_or(QString());
    const std::optional<QString> tokenNow = token();
    const TaskBoard created = co_await client->createBoard(name, domainName, tokenNow);
    if (live) {
        live->settle([created](const TasksState &state) {
            // A board list read after the server made it holds it already.
            if (state.boardById(created.id()))
                return withBoard(state, created);
            // When the board is not there yet, it goes at the end, after every board already
            // shown.
            QList<TaskBoard> boards = state.boards;
            boards.append(created);
            return state.copyWith({.boards = std::move(boards)});
        });
    }
    co_return created;
}

QCoro::Task<> TasksController::renameBoard(TaskBoard board, QString name)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    const TaskBoard renamed = co_await client->updateBoard(board.id(), name, tokenNow);
    if (!live)
        co_return;
    live->settle([renamed, board](const TasksState &state) {
        // Groups the server sends win. Without them, the state's groups are used, or the caller's
        // copy when the state lacks the board.
        if (!renamed.groups().isEmpty())
            return withBoard(state, renamed);
        // A rename never empties the board's groups.
        return withBoard(state, renamed.copyWith(state.boardById(board.id()).value_or(board).groups()));
    });
}

QCoro::Task<> TasksController::deleteBoard(TaskBoard board)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    co_await client->deleteBoard(board.id(), tokenNow);
    if (!live)
        co_return;
    // The board's own list goes together with the board. Over a later list read, this makes load()
    // find no list to show.
    live->settle([id = board.id()](const TasksState &state) {
        QList<TaskBoard> boards = state.boards;
        boards.removeIf([id](const TaskBoard &each) { return each.id() == id; });
        TaskViewLists lists = state.lists;
        const TasksView view = TasksView::board(id);
        lists.removeIf([&view](const auto &entry) { return entry.first == view; });
        return state.copyWith({.boards = std::move(boards), .lists = std::move(lists)});
    });
}

QCoro::Task<TaskGroup> TasksController::addGroup(TaskBoard board, QString name, QString color)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    const TaskGroup created = co_await client->createGroup(board.id(), name, color, tokenNow);
    if (live) {
        live->settle([board, created](const TasksState &state) {
            // The state's copy of the board, if it has one, keeps groups added meanwhile.
            // withGroup replaces a group that a read already holds instead of adding it twice.
            const TaskBoard held = state.boardById(board.id()).value_or(board);
            return withBoard(state, held.copyWith(withGroup(held.groups(), created)));
        });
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
    // When the board is gone from the state, nothing is settled.
    if (!live || !live->state().boardById(group.boardId()))
        co_return;
    live->settle([group, answer](const TasksState &state) {
        const std::optional<TaskBoard> board = state.boardById(group.boardId());
        if (!board)
            return state;
        QList<TaskGroup> groups = board->groups();
        for (TaskGroup &each : groups) {
            if (each.id() == group.id())
                each = TaskGroup(each.id(), each.boardId(), answer.name(),
                                 answer.color() ? answer.color() : each.color(), each.sort());
        }
        return withBoard(state, board->copyWith(groups));
    });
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
    // The board is looked up in the current state, and the target group is chosen once here, so
    // every read the change is laid over uses the same group.
    const std::optional<TaskBoard> board = self->state().boardById(group.boardId());
    if (!board)
        co_return;
    QList<TaskGroup> remaining = board->groups();
    remaining.removeIf([&group](const TaskGroup &each) { return each.id() == group.id(); });
    // For example, with groups 10, 11 and 12, deleting 10 moves its tasks to 11. Deleting the only
    // group leaves none, and the tasks keep their old group id.
    const std::optional<qint64> first =
        remaining.isEmpty() ? std::nullopt : std::optional<qint64>(remaining.first().id());
    const TasksView view = TasksView::board(board->id());
    self->settle([groupId = group.id(), boardId = board->id(), view, first](const TasksState &state) {
        TasksState next = state;
        if (const std::optional<TaskBoard> held = state.boardById(boardId)) {
            QList<TaskGroup> groups = held->groups();
            groups.removeIf([groupId](const TaskGroup &each) { return each.id() == groupId; });
            next = withBoard(state, held->copyWith(groups));
        }
        std::optional<QList<TodoItem>> items = next.listOf(view);
        if (!items || !first)
            return next;
        // The tasks show under the first remaining group until the reload places them.
        for (TodoItem &task : *items) {
            if (task.groupId() == groupId)
                task = task.copyWith(TodoItem::Changes().groupId(*first));
        }
        return tasklists::withList(next, view, std::move(*items));
    });
    // load() completes normally on a refusal, so a failed reload does not turn the finished delete
    // into an error.
    co_await self->load(view);
}

} // namespace vexlo
