/*
 * Keeps one task's updates as an AsyncValue and changes it through the server. Loading replaces
 * the whole list, adding puts the server's returned update in front, and removing drops the update
 * at once, restoring the saved list if the delete fails. Each coroutine takes an AnswerGuard
 * before it awaits and touches the object only through it afterwards. The task's update count in
 * the tasks state goes through a second guard, built over the TasksController and its generation,
 * so it can move even after this feed is gone.
 */
#include "features/todos/TaskUpdatesController.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/todos/TasksController.h"
#include "features/todos/TasksLog.h"

#include <QPointer>

namespace vexlo {

namespace {

// The tasks state of the identity the feed was made in, for as long as that identity lasts.
std::optional<AnswerGuard<TasksController>> countIn(TasksController *tasks)
{
    if (!tasks)
        return std::nullopt;
    return AnswerGuard(tasks, [tasks] { return tasks->generation(); });
}

} // namespace

TaskUpdatesController::TaskUpdatesController(qint64 taskId, Services services, QObject *parent)
    : StateNotifier(TaskUpdateFeed{}, parent)
    , m_taskId(taskId)
    , m_services(std::move(services))
{
    // The load runs detached, so the provider hands out the entry at once in its initial state.
    detached(load(), lcTasks, "loading a task's updates");
}

QVariantList TaskUpdatesController::updates() const
{
    QVariantList out;
    // While loading, or after a failure, there is no value and QML gets an empty list.
    for (const TaskUpdate &update : state().value.value_or(QList<TaskUpdate>()))
        out.append(QVariant::fromValue(update));
    return out;
}

QCoro::Task<> TaskUpdatesController::load()
{
    // The counter is raised before the guard is built over it, so a later load raises it again and
    // marks this request's answer as stale.
    ++m_request;
    const AnswerGuard live(this, AnswerGuardBase::SessionReader(), &m_request);
    VexloApi *client = m_services.api();
    std::optional<QList<TaskUpdate>> feed;
    std::optional<ApiError> failure;
    // Only ApiError is caught and becomes the state's error. Exactly one of feed and failure is
    // set when the try ends.
    try {
        const std::optional<QString> tokenNow = m_services.token();
        feed = co_await client->taskUpdates(m_taskId, tokenNow);
    } catch (const ApiError &error) {
        failure = error;
    }
    // An answer for a disposed feed or a superseded load is dropped.
    if (!live)
        co_return;
    live->setState(feed ? TaskUpdateFeed::of(*feed) : TaskUpdateFeed::failed(*failure));
}

QCoro::Task<> TaskUpdatesController::add(QString body)
{
    const AnswerGuard live(this);
    const qint64 taskId = m_taskId;
    const std::optional<AnswerGuard<TasksController>> counted = countIn(m_services.tasks());
    VexloApi *client = m_services.api();
    const std::optional<QString> tokenNow = m_services.token();
    const TaskUpdate added = co_await client->addTaskUpdate(taskId, body, tokenNow);
    // The task's count follows also when the feed went with its closed detail meanwhile.
    if (counted && *counted)
        (*counted)->bumpUpdates(taskId, +1);
    if (!live)
        co_return;
    // The list is read again after the await, so changes made in the meantime (such as a removal)
    // are kept.
    QList<TaskUpdate> feed = live->state().value.value_or(QList<TaskUpdate>());
    feed.prepend(added);
    live->setState(TaskUpdateFeed::of(feed));
}

QCoro::Task<> TaskUpdatesController::remove(TaskUpdate update)
{
    const AnswerGuard live(this);
    // This snapshot is the list that the callback below puts back.
    const QList<TaskUpdate> kept = state().value.value_or(QList<TaskUpdate>());
    QList<TaskUpdate> without = kept;
    without.removeIf([&update](const TaskUpdate &each) { return each.id() == update.id(); });
    setState(TaskUpdateFeed::of(without));
    // The callback restores the snapshot; `keep` after a confirmed delete is what stops it. A
    // refusal thrown by the await skips both `keep` and the count change.
    StartedState removed(live, [this, kept] { setState(TaskUpdateFeed::of(kept)); });
    const qint64 taskId = m_taskId;
    const std::optional<AnswerGuard<TasksController>> counted = countIn(m_services.tasks());
    VexloApi *client = m_services.api();
    const std::optional<QString> tokenNow = m_services.token();
    co_await client->deleteTaskUpdate(taskId, update.id(), tokenNow);
    removed.keep();
    if (counted && *counted)
        (*counted)->bumpUpdates(taskId, -1);
}

const Family<TaskUpdatesController, qint64> taskUpdatesProvider{
    [](ProviderContainer &container, const qint64 &taskId) {
        // The QPointer lets the services see that the container is gone.
        QPointer<ProviderContainer> owner(&container);
        return new TaskUpdatesController(taskId, TaskUpdatesController::Services{
            [owner]() { return owner->read(apiProvider); },
            tasksTokenSource(container),
            [owner]() -> TasksController * { return owner ? owner->read(todosProvider) : nullptr; },
            [owner] { return owner ? owner->read(lProvider)->state() : L(); },
        });
    },
    ProviderScope::session};

} // namespace vexlo
