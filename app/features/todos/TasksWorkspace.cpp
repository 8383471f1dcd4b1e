/*
 * Turns the tasks state into what the tasks screens show and read back. TasksWorkspaceModel
 * watches two providers: the controller that owns the TasksState and the notifier that holds the
 * chosen view. Every property is computed afresh on read from both, and one `changed` signal tells
 * QML to read them again when either provider changes or the language changes. Views cross into
 * QML as {kind, boardId} maps through tasksViewValue and tasksViewOf. refresh and reloadBoards
 * start loads without waiting and log failures under lcTasks.
 */
#include "features/todos/TasksWorkspace.h"

#include "core/errors/ApiErrorValue.h"
#include "core/state/Detached.h"
#include "core/state/StartedState.h"
#include "features/todos/TasksController.h"
#include "features/todos/TasksLog.h"

#include <QJSValue>

namespace vexlo {

std::optional<TasksView> TasksWorkspace::resolve(const std::optional<TasksView> &chosen, const TasksState &state)
{
    // My work and Personal pass at once, even while loading; a board passes only while the state
    // still lists it. Example: chosen board 7 while the boards are [3] goes on to the fallback and
    // yields My work.
    if (chosen && (!chosen->boardId || state.boardById(chosen->boardId)))
        return chosen;
    // Loading with no boards yet gives none, so the screen waits instead of settling on Personal
    // and then jumping to My work.
    if (state.loading && state.boards.isEmpty())
        return std::nullopt;
    return state.boards.isEmpty() ? personalView : myWorkView;
}

QVariantMap tasksViewValue(const std::optional<TasksView> &view)
{
    if (!view)
        return QVariantMap{{QStringLiteral("kind"), QStringLiteral("none")}};
    if (view->mine)
        return QVariantMap{{QStringLiteral("kind"), QStringLiteral("mine")}};
    if (!view->boardId)
        return QVariantMap{{QStringLiteral("kind"), QStringLiteral("personal")}};
    // The only shape that carries a boardId; tasksViewOf reads it back.
    return QVariantMap{{QStringLiteral("kind"), QStringLiteral("board")}, {QStringLiteral("boardId"), *view->boardId}};
}

std::optional<TasksView> tasksViewOf(const QVariant &value)
{
    const QVariantMap map = value.toMap();
    const QString kind = map.value(QStringLiteral("kind")).toString();
    // Any other kind, including "none", a missing kind or a non-map value, falls through to none.
    if (kind == QLatin1String("mine"))
        return myWorkView;
    if (kind == QLatin1String("personal"))
        return personalView;
    if (kind == QLatin1String("board")) {
        bool ok = false;
        // A boardId that does not convert to a whole number makes the value none, not board 0.
        const qint64 id = map.value(QStringLiteral("boardId")).toLongLong(&ok);
        if (ok)
            return TasksView::board(id);
    }
    return std::nullopt;
}

std::optional<qint64> openMyWorkCount(const TasksState &state)
{
    const std::optional<QList<TodoItem>> list = state.listOf(myWorkView);
    if (!list)
        return std::nullopt;
    // A task counts as open when it has no done time.
    return std::count_if(list->begin(), list->end(), [](const TodoItem &task) { return !task.doneAt(); });
}

TasksWorkspaceModel::TasksWorkspaceModel(QObject *parent) : QObject(parent) {}

TasksWorkspaceModel::~TasksWorkspaceModel() = default;

void TasksWorkspaceModel::setApp(AppFacade *app)
{
    // Setting the same app again keeps the watches and emits nothing.
    if (m_app == app)
        return;
    // Drops every connection from the old app to this model, including lChanged, before the new
    // one is wired.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The old watches go before new ones are built, so no callback from the previous app's
    // providers can fire into this model.
    m_tasks.reset();
    m_chosen.reset();
    if (m_app) {
        m_tasks = std::make_unique<ProviderWatch<TasksController>>(m_app->container(), todosProvider, this,
                                                                    [this] { emit changed(); });
        m_chosen = std::make_unique<ProviderWatch<TaskWorkspaceViewNotifier>>(
            m_app->container(), taskWorkspaceViewProvider, this, [this] { emit changed(); });
        // A language change reruns title(), whose text comes from the app's L.
        connect(m_app, &AppFacade::lChanged, this, &TasksWorkspaceModel::changed);
    }
    // `changed` is emitted even with a null app, so QML reads the empty defaults at once.
    emit appChanged();
    emit changed();
}

const TasksState *TasksWorkspaceModel::state() const
{
    // Null while there is no app or the controller provider has nothing current yet; every getter
    // checks this before reading.
    const TasksController *tasks = m_tasks ? m_tasks->current() : nullptr;
    return tasks ? &tasks->state() : nullptr;
}

std::optional<TasksView> TasksWorkspaceModel::resolved() const
{
    const TasksState *tasks = state();
    const TaskWorkspaceViewNotifier *chosen = m_chosen ? m_chosen->current() : nullptr;
    if (!tasks)
        return std::nullopt;
    // Without a view notifier it resolves as if nothing were chosen, falling back to My work or
    // Personal.
    return TasksWorkspace::resolve(chosen ? chosen->state() : std::nullopt, *tasks);
}

QVariantMap TasksWorkspaceModel::view() const { return tasksViewValue(resolved()); }

QString TasksWorkspaceModel::title() const
{
    const std::optional<TasksView> shown = resolved();
    // Without an app the default L is used for the fallback titles.
    const L l = m_app ? m_app->l() : L();
    if (shown && shown->boardId) {
        // state() is non-null here because resolved() returns a view only when it has a state.
        if (const std::optional<TaskBoard> found = state()->boardById(shown->boardId))
            return found->name();
    }
    // Personal also covers a board the state no longer holds and the unresolved case.
    return shown && shown->mine ? l.taskMyWork() : l.taskPersonal();
}

QVariant TasksWorkspaceModel::board() const
{
    const std::optional<TasksView> shown = resolved();
    if (!shown || !shown->boardId)
        return {};
    const std::optional<TaskBoard> found = state()->boardById(shown->boardId);
    return found ? QVariant::fromValue(*found) : QVariant();
}

// False whenever board() is undefined, because manages() then finds no TaskBoard to convert.
bool TasksWorkspaceModel::managesBoard() const { return manages(board()); }

bool TasksWorkspaceModel::hasBoards() const { return state() && !state()->boards.isEmpty(); }

bool TasksWorkspaceModel::canManage() const { return state() && state()->canManage(); }

QStringList TasksWorkspaceModel::managed() const { return state() ? state()->managed : QStringList(); }

QVariantList TasksWorkspaceModel::boards() const
{
    QVariantList out;
    if (!state())
        return out;
    for (const TaskBoard &board : state()->boards) {
        out.append(QVariantMap{{QStringLiteral("id"), board.id()},
                               {QStringLiteral("name"), board.name()},
                               {QStringLiteral("count"), board.openCount().value_or(0)}});
    }
    return out;
}

qint64 TasksWorkspaceModel::myWorkCount() const
{
    return state() ? openMyWorkCount(*state()).value_or(-1) : -1;
}

qint64 TasksWorkspaceModel::personalOpen() const { return state() ? state()->personalOpen : 0; }

// True before any state exists, so the screen shows loading rather than empty content.
bool TasksWorkspaceModel::loading() const { return !state() || state()->loading; }

QVariant TasksWorkspaceModel::error() const { return state() ? errorStateValue(state()->error) : QVariant(); }

QVariant TasksWorkspaceModel::boardValue(qint64 id) const
{
    const std::optional<TaskBoard> found = state() ? state()->boardById(id) : std::nullopt;
    return found ? QVariant::fromValue(*found) : QVariant();
}

bool TasksWorkspaceModel::manages(const QVariant &board) const
{
    // A QML value that is not a TaskBoard gives false rather than reading a default board.
    return state() && board.canConvert<TaskBoard>() && state()->managesBoard(board.value<TaskBoard>());
}

void TasksWorkspaceModel::choose(const QVariant &view)
{
    // Without a view notifier the choice is dropped; a value tasksViewOf does not recognise stores
    // none, which clears the choice.
    if (TaskWorkspaceViewNotifier *chosen = m_chosen ? m_chosen->current() : nullptr)
        chosen->set(tasksViewOf(view));
}

void TasksWorkspaceModel::refresh()
{
    TasksController *tasks = m_tasks ? m_tasks->current() : nullptr;
    const std::optional<TasksView> shown = resolved();
    if (!tasks)
        return;
    // The list is loaded only when a view resolves; the board list is reloaded in every case.
    if (shown)
        detached(tasks->load(*shown), lcTasks, "refreshing a task list");
    detached(tasks->loadBoards(), lcTasks, "refreshing the boards");
}

void TasksWorkspaceModel::reloadBoards(const QJSValue &done)
{
    // The controller is taken now and held through a QPointer, so the coroutine sees null if it is
    // destroyed before it runs.
    TasksController *tasks = m_tasks ? m_tasks->current() : nullptr;
    QPointer<TasksWorkspaceModel> self(this);
    detached(
        [tasks = QPointer<TasksController>(tasks), self, done]() -> QCoro::Task<> {
            // The screen's callback runs however the load ends, while the screen lives.
            const AnswerGuard live(self.data());
            StartedState loading(live, [done]() mutable {
                if (done.isCallable())
                    done.call();
            });
            // Without a controller the coroutine ends at once, and the callback still runs on
            // leaving.
            if (tasks)
                co_await tasks->loadBoards();
        },
        lcTasks, "loading the boards");
}

} // namespace vexlo
