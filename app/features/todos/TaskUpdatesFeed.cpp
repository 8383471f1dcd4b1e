#include "features/todos/TaskUpdatesFeed.h"

#include "core/api/models/TaskUpdate.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "features/todos/TaskActions.h"
#include "features/todos/TaskUpdatesController.h"
#include "features/todos/TasksLog.h"

namespace vexlo {

void TaskUpdatesFeed::setApp(AppFacade *app)
{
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
    if (m_feed && m_app)
        m_app->container().invalidate(taskUpdatesProvider, m_feed->taskId());
    m_feed = nullptr;
}

void TaskUpdatesFeed::attach()
{
    release();
    if (m_app && m_taskId != 0)
        m_feed = m_app->container().read(taskUpdatesProvider, m_taskId);
    emit feedChanged();
}

bool TaskUpdatesFeed::canDelete(const QVariant &update) const
{
    return update.canConvert<TaskUpdate>() && (update.value<TaskUpdate>().mine() || m_manages);
}

void TaskUpdatesFeed::send(const QString &text, QObject *messenger)
{
    const QString body = text.trimmed();
    if (body.isEmpty() || m_sending || !m_feed)
        return;
    detached(sendNow(body, messenger), lcTasks, "sending a task update");
}

QCoro::Task<> TaskUpdatesFeed::sendNow(QString text, QPointer<QObject> messenger)
{
    QPointer<TaskUpdatesFeed> self(this);
    QPointer<TaskUpdatesController> feed = m_feed;
    m_sending = true;
    emit sendingChanged();
    bool ok = false;
    try {
        co_await feed->add(text);
        ok = true;
    } catch (const ApiError &error) {
        tellMessenger(messenger, error.message());
    }
    if (!self)
        co_return;
    m_sending = false;
    emit sendingChanged();
    if (ok)
        emit sent();
}

void TaskUpdatesFeed::remove(const QVariant &update, QObject *messenger)
{
    if (!m_feed || !update.canConvert<TaskUpdate>())
        return;
    QPointer<TaskUpdatesController> feed = m_feed;
    const TaskUpdate item = update.value<TaskUpdate>();
    detached(
        [feed, item, reporter = QPointer<QObject>(messenger)]() -> QCoro::Task<> {
            if (!feed)
                co_return;
            QCoro::Task<> removal = feed->remove(item);
            co_await runTaskActionWith(reporter, std::move(removal));
        },
        lcTasks, "deleting a task update");
}

void TaskUpdatesFeed::retry() { attach(); }

} // namespace vexlo
