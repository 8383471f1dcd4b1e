/*
 * A QML-side holder that binds an app and a task id to one taskUpdatesProvider entry. Each change
 * of either invalidates the entry it held and reads a new one, so the controller is rebuilt and
 * loads again. Sending and deleting go to that controller, and their refusals are reported on a
 * snack host.
 */
#include "features/todos/TaskUpdatesFeed.h"

#include "core/api/models/TaskUpdate.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/todos/TaskActions.h"
#include "features/todos/TaskUpdatesController.h"
#include "features/todos/TasksLog.h"

namespace vexlo {

void TaskUpdatesFeed::setApp(AppFacade *app)
{
    // Setting the same app again does nothing, so a repeated binding does not reload the feed.
    if (m_app == app)
        return;
    m_app = app;
    attach();
}

void TaskUpdatesFeed::setTaskId(qint64 id)
{
    if (m_taskId == id)
        return;
    m_taskId = id;
    attach();
}

void TaskUpdatesFeed::setManages(bool manages)
{
    if (m_manages == manages)
        return;
    m_manages = manages;
    emit managesChanged();
}

TaskUpdatesFeed::~TaskUpdatesFeed() { release(); }

void TaskUpdatesFeed::release()
{
    // The entry is found by the feed's own task id because setTaskId has already overwritten
    // m_taskId by the time attach calls here.
    if (m_feed && m_app)
        m_app->container().invalidate(taskUpdatesProvider, m_feed->taskId());
    m_feed = nullptr;
}

void TaskUpdatesFeed::attach()
{
    release();
    // A task id of 0 means no task: the feed stays null, but feedChanged is still emitted.
    if (m_app && m_taskId != 0)
        m_feed = m_app->container().read(taskUpdatesProvider, m_taskId);
    emit feedChanged();
}

bool TaskUpdatesFeed::canDelete(const QVariant &update) const
{
    return update.canConvert<TaskUpdate>() && (update.value<TaskUpdate>().mine() || m_manages);
}

void TaskUpdatesFeed::send(const QString &text, SnackHost *snacks)
{
    const QString body = text.trimmed();
    if (body.isEmpty() || m_sending || !m_feed || !m_app)
        return;
    // sendNow checks the same conditions again, since they can change before it runs.
    detached(sendNow(body, snacks), lcTasks, "sending a task update");
}

QCoro::Task<> TaskUpdatesFeed::sendNow(QString text, QPointer<SnackHost> snacks)
{
    const AnswerGuard live(this);
    // The controller is copied before the await because attach may replace m_feed meanwhile.
    QPointer<TaskUpdatesController> feed = m_feed;
    if (!feed || !m_app)
        co_return;
    const L strings = m_app->l();
    m_sending = true;
    emit sendingChanged();
    StartedState sending(live, [this] {
        m_sending = false;
        emit sendingChanged();
    });
    QCoro::Task<> adding = feed->add(text);
    // The success flag decides whether `sent` is emitted, which lets QML clear the text only after
    // a success.
    const bool ok = co_await runTaskActionWith(snacks, strings, std::move(adding));
    if (!live)
        co_return;
    sending.end();
    if (ok)
        emit live->sent();
}

void TaskUpdatesFeed::remove(const QVariant &update, SnackHost *snacks)
{
    if (!m_feed || !m_app || !update.canConvert<TaskUpdate>())
        return;
    QCoro::Task<> removal = m_feed->remove(update.value<TaskUpdate>());
    detached(runReported(snacks, m_app->l(), std::move(removal)), lcTasks, "deleting a task update");
}

// Invalidating and reading again builds a fresh controller, and its constructor loads.
void TaskUpdatesFeed::retry() { attach(); }

} // namespace vexlo
