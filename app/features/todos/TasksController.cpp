/*
 * Builds the task controller, resets it on each identity change, loads the board list and the
 * per-view task lists, and keeps the record of changes still to be laid over load answers. Every
 * load takes a serial from loadSent() and stays in m_loadsOut until loadEnded(). Changes shown
 * before their answer sit in m_held, and settledOver() replays them on whatever a load reads, so a
 * change made meanwhile is not overwritten. Async steps take an AnswerGuard first and write only
 * through it, so an answer that arrives after a rebuild changes nothing.
 */
#include "features/todos/TasksController.h"

#include "core/api/VexloApi.h"
#include "core/auth/PageOwner.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LNotifier.h"
#include "core/platform/Platform.h"
#include "core/state/Detached.h"
#include "core/state/StartedState.h"
#include "core/state/ProviderContainer.h"
#include "features/todos/TaskListEdits.h"
#include "features/todos/TaskRules.h"
#include "features/todos/TasksLog.h"

#include <QTimer>

namespace vexlo {

TasksController::TasksController(Services services, QObject *parent)
    : StateNotifier(TasksState{}, parent)
    , m_services(std::move(services))
{
    // The first rebuild moves the generation from 0 to 1 and schedules the first board-list load.
    rebuild();
}

AnswerGuard<TasksController> TasksController::answering()
{
    // The guard is handed a reader of m_generation, so it can tell whether a rebuild has happened
    // since the step took it.
    return AnswerGuard(this, [this] { return m_generation; });
}

void TasksController::rebuild()
{
    // Bumping the generation makes every guard taken earlier fail, so answers of the old identity
    // are dropped. The load records and held changes are cleared so that none of them is laid over
    // the new identity's loads.
    ++m_generation;
    m_appliedLoad.clear();
    m_loadsOut.clear();
    m_held.clear();
    setState(TasksState{});
    const quint64 generation = m_generation;
    // The load waits for the event loop. If two rebuilds happen in one pass, the first timer sees
    // a newer generation and does nothing, so only one load goes out.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            detached(loadBoards(), lcTasks, "loading the task boards");
    });
}

QCoro::Task<> TasksController::loadBoards()
{
    const AnswerGuard live = answering();
    setState(state().copyWith({.loading = true, .clearError = true}));
    // A backstop for paths that end without either setState below. It writes only while loading is
    // still on.
    StartedState loading(live, [this] {
        if (state().loading)
            setState(state().copyWith({.loading = false}));
    });
    // Counting the request as an open load keeps answered changes held until it returns; settle()
    // relies on this.
    const quint64 serial = loadSent();
    StartedState out(live, [this, serial] { loadEnded(serial); });
    VexloApi *client = api();
    std::optional<BoardList> list;
    std::optional<ApiError> failure;
    try {
        const std::optional<QString> tokenNow = token();
        list = co_await client->boards(tokenNow);
    } catch (const ApiError &error) {
        failure = error;
    }
    // After a rebuild or destruction, nothing is written. Past this point the state is reached
    // only through live.
    if (!live)
        co_return;
    if (failure) {
        live->setState(live->state().copyWith({.loading = false, .error = *failure}));
        co_return;
    }
    // Only the boards pass through the held changes; the managed domains and the personal count
    // come straight from the answer.
    TasksState::Change change = live->boardListRead(serial, *list);
    change.loading = false;
    live->setState(live->state().copyWith(change));
    // My work is asked for once: not again while its first load (a screen's) is on its way.
    const TasksState &now = live->state();
    if (!list->boards.isEmpty() && now.indexOfView(myWorkView) < 0 && !now.fetching.contains(myWorkView))
        detached(live->load(myWorkView), lcTasks, "loading my work");
}

QCoro::Task<QList<TodoItem>> TasksController::fetch(TasksView view)
{
    VexloApi *client = api();
    // My work asks for the "assigned" scope; any other view sends an empty scope.
    const QString scope = view.mine ? QStringLiteral("assigned") : QString();
    const std::optional<QString> tokenNow = token();
    const QList<TodoItem> items = co_await client->todos(tokenNow, view.boardId, scope);
    co_return items;
}

QCoro::Task<> TasksController::load(TasksView view)
{
    const AnswerGuard live = answering();
    const quint64 serial = loadSent();
    // A view counts as first-loaded when the state holds no list for it yet, even if another first
    // load is already out.
    const bool first = state().indexOfView(view) < 0;
    if (first) {
        // A first load marks the view as fetching and drops any error left by an earlier failed
        // first load.
        QSet<TasksView> fetching = state().fetching;
        fetching.insert(view);
        QHash<TasksView, ApiError> errors = state().listErrors;
        errors.remove(view);
        setState(state().copyWith({.fetching = std::move(fetching), .listErrors = std::move(errors)}));
    }
    // Only a first load marks the view as fetched; a reload leaves the mark to the load that set it.
    StartedState fetching(live, [this, view, first] {
        if (!first || !state().fetching.contains(view))
            return;
        QSet<TasksView> marks = state().fetching;
        marks.remove(view);
        setState(state().copyWith({.fetching = std::move(marks)}));
    });
    StartedState out(live, [this, serial] { loadEnded(serial); });
    std::optional<QList<TodoItem>> items;
    std::optional<ApiError> failure;
    try {
        items = co_await fetch(view);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live)
        co_return;
    TasksController *self = live.get();
    // An answer older than one already shown is stale.
    if (serial < self->m_appliedLoad.value(view, 0))
        co_return;
    self->m_appliedLoad.insert(view, serial);
    // The mark is removed on both outcomes, including for a reload that did not set it.
    QSet<TasksView> marks = self->state().fetching;
    marks.remove(view);
    if (items) {
        // The answer is wrapped in an empty state so that the held changes can be replayed on it
        // alone.
        const TasksState read = TasksState{}.copyWith({.lists = TaskViewLists{{view, std::move(*items)}}});
        // listOf can come back empty when a held change removes the list, as a board deletion
        // does.
        std::optional<QList<TodoItem>> shown = self->settledOver(serial, read).listOf(view);
        // A list whose board was deleted meanwhile is not shown again.
        const TasksState next = shown ? tasklists::withList(self->state(), view, std::move(*shown)) : self->state();
        self->setState(next.copyWith({.fetching = std::move(marks)}));
        co_return;
    }
    // Reaching here means the fetch threw an ApiError. A reload keeps the list that is shown; only
    // a first load records the error.
    TasksState::Change change{.fetching = std::move(marks)};
    if (first) {
        QHash<TasksView, ApiError> errors = self->state().listErrors;
        errors.insert(view, *failure);
        change.listErrors = std::move(errors);
    }
    self->setState(self->state().copyWith(change));
}

QCoro::Task<> TasksController::loadShown(TasksView view)
{
    // Only first loads set the mark, so a reload already on its way does not stop a second one.
    if (state().fetching.contains(view))
        co_return;
    co_await load(view);
}

TasksController::StateChange TasksController::changeOf(qint64 taskId, TaskChange change)
{
    return [taskId, change = std::move(change)](const TasksState &state) {
        // When the state does not hold the task, it is returned unchanged, so the change can be
        // laid over any list.
        const std::optional<TodoItem> current = state.itemOf(taskId);
        return current ? tasklists::put(state, change(*current)) : state;
    };
}

quint64 TasksController::hold(StateChange change)
{
    // Handles start at 1, so 0 is never a real handle; settle()'s default of 0 and release(0)
    // remove nothing.
    m_held.append({.id = ++m_lastHeld, .afterLoad = std::nullopt, .change = std::move(change)});
    return m_lastHeld;
}

quint64 TasksController::show(StateChange change)
{
    setState(change(state()));
    return hold(std::move(change));
}

void TasksController::release(quint64 held)
{
    m_held.removeIf([held](const HeldChange &each) { return each.id == held; });
}

void TasksController::settle(StateChange change, quint64 held)
{
    // The answered change takes the place of the shown one before it is applied, so the two never
    // stack.
    release(held);
    setState(change(state()));
    // The change is kept only while a load is out, tagged with the newest serial sent. For
    // example, with loads 6 and 7 out, afterLoad is 7: loads 6 and 7 get it, but load 8 reads
    // after the answer and does not.
    if (!m_loadsOut.isEmpty())
        m_held.append({.id = ++m_lastHeld, .afterLoad = m_loadSerial, .change = std::move(change)});
}

void TasksController::settle(const TodoItem &answer, bool followMine, quint64 held)
{
    settle(
        [answer, followMine](const TasksState &state) {
            TasksState next = tasklists::put(state, answer);
            if (!followMine)
                return next;
            // When syncMine gives nothing, the state with the task put in place stands.
            return tasklists::syncMine(next, answer).value_or(std::move(next));
        },
        held);
}

TasksState TasksController::settledOver(quint64 serial, TasksState read) const
{
    for (const HeldChange &held : m_held) {
        // A load sent after the answer came has read what holds the change.
        if (!held.afterLoad || *held.afterLoad >= serial)
            read = held.change(read);
    }
    return read;
}

TasksState::Change TasksController::boardListRead(quint64 serial, const BoardList &list) const
{
    const TasksState read = TasksState{}.copyWith({.boards = list.boards});
    return {.boards = settledOver(serial, read).boards, .managed = list.managed, .personalOpen = list.personalOpen};
}

quint64 TasksController::loadSent()
{
    // Serials start at 1 and only grow, so the 0 default in m_appliedLoad is below any real load.
    m_loadsOut.insert(++m_loadSerial);
    return m_loadSerial;
}

void TasksController::loadEnded(quint64 serial)
{
    m_loadsOut.remove(serial);
    if (m_loadsOut.isEmpty())
        m_held.removeIf([](const HeldChange &each) { return each.afterLoad.has_value(); });
}

void TasksController::put(const TodoItem &task)
{
    setState(tasklists::put(state(), task));
}

void TasksController::mutate(qint64 taskId, const std::function<TodoItem(const TodoItem &)> &change)
{
    // A task the state does not hold is left alone, and change is not called.
    if (const std::optional<TodoItem> current = itemById(taskId))
        put(change(*current));
}

void TasksController::adopt(const TodoItem &task)
{
    if (itemById(task.id())) {
        put(task);
        return;
    }
    // An unknown task goes into the loose map by id; adopting the same id again replaces it.
    QHash<qint64, TodoItem> loose = state().loose;
    loose.insert(task.id(), task);
    setState(state().copyWith({.loose = std::move(loose)}));
}

void TasksController::bumpUpdates(qint64 taskId, qint64 delta)
{
    mutate(taskId, [delta](const TodoItem &task) {
        // For example, a count of 2 with a delta of -5 gives 0.
        return task.copyWith(TodoItem::Changes().updatesCount(std::max<qint64>(0, task.updatesCount() + delta)));
    });
}

void TasksController::refreshCounts()
{
    detached(runRefreshCounts(), lcTasks, "refreshing the task counts");
}

QCoro::Task<> TasksController::runRefreshCounts()
{
    const AnswerGuard live = answering();
    // Registered as a load so that held changes are laid over the boards it reads.
    const quint64 serial = loadSent();
    StartedState out(live, [this, serial] { loadEnded(serial); });
    VexloApi *client = api();
    std::optional<BoardList> list;
    try {
        const std::optional<QString> tokenNow = token();
        list = co_await client->boards(tokenNow);
    } catch (const ApiError &) {
        // The counts stay as they were; the next change or load brings them.
    }
    if (!live || !list)
        co_return;
    live->setState(live->state().copyWith(live->boardListRead(serial, *list)));
}

std::function<std::optional<QString>()> tasksTokenSource(ProviderContainer &container)
{
    // The QPointer makes the source answer with no token once the container is gone.
    QPointer<ProviderContainer> owner(&container);
    return [owner]() -> std::optional<QString> {
        return owner ? tasksToken(owner->read(authControllerProvider)->state()) : std::nullopt;
    };
}

const Provider<TasksController> todosProvider{[](ProviderContainer &container) {
    QPointer<ProviderContainer> owner(&container);
    auto *controller = new TasksController(TasksController::Services{
        // Whoever is active at the call: after the last sign-out nothing is asked.
        [owner]() { return activeOwnerApi(*owner); },
        tasksTokenSource(container),
        *container.platform().clock,
        [owner] { return owner ? owner->read(lProvider)->state() : L(); },
    });
    // The controller is the receiver, so the connection ends with it. Each session-key change
    // starts a new identity.
    QObject::connect(&container, &ProviderContainer::sessionKeyChanged, controller, &TasksController::rebuild);
    return controller;
}};

} // namespace vexlo
