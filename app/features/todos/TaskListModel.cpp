/*
 * Holds the shared base of the task list screen models, which watches the tasks controller and
 * starts loads of the view a subclass follows. `setApp` wires the watch and language changes to
 * `refresh`, then schedules a load. `scheduleLoad` coalesces requests into one deferred `load`,
 * while `reload` loads at once with a QML callback. Loads run as detached coroutines that hold
 * only weak pointers to the model and controller.
 */
#include "features/todos/TaskListModel.h"

#include "core/state/Detached.h"
#include "core/state/StartedState.h"
#include "features/todos/TasksController.h"
#include "features/todos/TasksLog.h"

#include <QTimer>

namespace vexlo {

QString taskListPhase(const TasksState &state, const TasksView &view)
{
    // A loaded list wins over any error recorded for the view.
    if (state.listOf(view))
        return QStringLiteral("list");
    if (state.listError(view) && !state.fetching.contains(view))
        return QStringLiteral("error");
    return QStringLiteral("skeleton");
}

TaskListModel::TaskListModel(QObject *parent) : QObject(parent) {}

TaskListModel::~TaskListModel() = default;

void TaskListModel::setApp(AppFacade *app)
{
    // Setting the same app again changes nothing and does not load again.
    if (m_app == app)
        return;
    // Old connections are cut and the old watch dropped before the new app is followed, so a
    // replaced app can no longer call refresh.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    m_tasks.reset();
    if (m_app) {
        m_tasks = std::make_unique<ProviderWatch<TasksController>>(m_app->container(), todosProvider, this,
                                                                    [this] { refresh(); });
        follow(m_app->container());
        connect(m_app, &AppFacade::lChanged, this, [this] { refresh(); });
    }
    emit appChanged();
    refresh();
    scheduleLoad();
}

const TasksState *TaskListModel::tasksState() const
{
    const TasksController *controller = tasks();
    return controller ? &controller->state() : nullptr;
}

TasksController *TaskListModel::tasks() const { return m_tasks ? m_tasks->current() : nullptr; }

void TaskListModel::scheduleLoad()
{
    if (!m_app || !followedView())
        return;
    // Each request takes a new number, and the deferred call loads only if no later request came
    // first: two requests in one event both run their timers, but only the second loads.
    const quint64 asked = ++m_loadAsked;
    QTimer::singleShot(0, this, [this, asked] {
        if (asked == m_loadAsked)
            load({}, true);
    });
}

void TaskListModel::reload(const QJSValue &done)
{
    load(done, false);
}

void TaskListModel::load(const QJSValue &done, bool shown)
{
    TasksController *controller = tasks();
    const std::optional<TasksView> view = followedView();
    if (!controller || !view) {
        // Without a controller or a view, the callback still runs at once, so the screen is never
        // left waiting.
        if (done.isCallable())
            done.call();
        return;
    }
    // The model and controller are held by QPointer because the coroutine may outlive either of
    // them; a controller that is gone skips the load.
    QPointer<TaskListModel> self(this);
    detached(
        [controller = QPointer<TasksController>(controller), view = *view, self, done, shown]() -> QCoro::Task<> {
            // The screen's callback runs however the load ends, while the screen lives.
            const AnswerGuard live(self.data());
            StartedState loading(live, [done]() mutable {
                if (done.isCallable())
                    done.call();
            });
            if (controller && shown)
                co_await controller->loadShown(view);
            else if (controller)
                co_await controller->load(view);
        },
        lcTasks, "loading a task list");
}

} // namespace vexlo
