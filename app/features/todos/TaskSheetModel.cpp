/*
 * Backs the task sheet, the form that creates or edits one task. `start` fills the editable fields
 * from a task, or from defaults for a new one, and the setters change them from QML with `changed`
 * emitted. `save` checks the title and launches `saveNow`, which sends either an add or an edit
 * through the tasks controller. `saveNow` also keeps `busy` and the error text current, and emits
 * `saved` only on success.
 */
#include "features/todos/TaskSheetModel.h"

#include "core/api/models/QmlValue.h"
#include "core/errors/ApiError.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/todos/TaskQmlValues.h"
#include "features/todos/TaskRules.h"
#include "features/todos/TasksController.h"
#include "features/todos/TasksLog.h"

#include <QJsonValue>

#include <exception>

namespace vexlo {

using taskqml::momentOf;

using taskqml::idOf;

void TaskSheetModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    emit changed();
}

void TaskSheetModel::start(const QVariant &task, const QVariant &viewBoard)
{
    m_task = task.canConvert<TodoItem>() ? std::optional(task.value<TodoItem>()) : std::nullopt;
    // A task's own board wins; the view's board is used only for a new task or one without a
    // board.
    m_boardId = m_task && m_task->boardId() ? m_task->boardId() : idOf(viewBoard);
    const TasksController *tasks = m_app ? m_app->container().read(todosProvider) : nullptr;
    m_board = tasks && m_boardId ? tasks->state().boardById(m_boardId) : std::nullopt;
    m_status = m_task ? taskStatusOf(*m_task) : TaskStatus::todo;
    m_priority = m_task ? m_task->priority() : std::nullopt;
    m_start = m_task ? m_task->startAt() : std::nullopt;
    m_due = m_task ? m_task->dueAt() : std::nullopt;
    m_groupId = m_task ? m_task->groupId() : std::nullopt;
    // A task without a group, or a new one, defaults to the first group of its board when the
    // board is known.
    if (!m_groupId && m_board && !m_board->groups().isEmpty())
        m_groupId = m_board->groups().first().id();
    m_people = m_task ? m_task->assignees() : QList<TaskAssignee>();
    m_error.clear();
    emit changed();
    emit busyChanged();
}

QString TaskSheetModel::status() const { return wireName(m_status); }

void TaskSheetModel::setStatus(const QString &status)
{
    m_status = parseTaskStatus(QJsonValue(status));
    emit changed();
}

// No priority is handed to QML as an invalid QVariant.
QVariant TaskSheetModel::priorityValue() const { return m_priority ? QVariant(wireName(*m_priority)) : QVariant(); }

void TaskSheetModel::setPriority(const QVariant &priority)
{
    m_priority = taskqml::priorityOf(priority);
    emit changed();
}

void TaskSheetModel::setStartAt(const QVariant &when)
{
    m_start = momentOf(when);
    emit changed();
}

void TaskSheetModel::setDueAt(const QVariant &when)
{
    m_due = momentOf(when);
    emit changed();
}

void TaskSheetModel::setGroupId(const QVariant &id)
{
    m_groupId = idOf(id);
    emit changed();
}

QVariantList TaskSheetModel::peopleValue() const { return qmlvalue::list(m_people); }

void TaskSheetModel::setPeople(const QVariantList &people)
{
    m_people = taskqml::valuesOf<TaskAssignee>(QVariant(people));
    emit changed();
}

QString TaskSheetModel::groupName() const
{
    if (m_board && m_groupId) {
        for (const TaskGroup &group : m_board->groups()) {
            if (group.id() == *m_groupId)
                return group.name();
        }
    }
    // The dash shows when the board is unknown, no group is set, or the id matches none of the
    // board's groups.
    return QStringLiteral("—");
}

bool TaskSheetModel::save(const QString &title, const QString &note)
{
    // A true result means only that the save was started; the outcome arrives through `saved` or
    // the error text.
    if (title.trimmed().isEmpty() || m_busy || !m_app)
        return false;
    detached(saveNow(title.trimmed(), note.trimmed()), lcTasks, "saving a task");
    return true;
}

QCoro::Task<> TaskSheetModel::saveNow(QString title, QString note)
{
    const AnswerGuard live(this);
    // The controller and strings are read before the first suspension, and the strings are then
    // used to word any error.
    TasksController *tasks = m_app->container().read(todosProvider);
    const L strings = m_app->l();
    m_busy = true;
    m_error.clear();
    emit busyChanged();
    StartedState busy(live, [this] {
        m_busy = false;
        emit busyChanged();
    });
    std::optional<ApiError> refusal;
    try {
        if (!m_task) {
            NewTaskFields more{
                .assignees = m_boardId ? m_people : QList<TaskAssignee>(),
                .dueAt = m_due,
                .note = note.isEmpty() ? std::nullopt : std::optional(note),
                .priority = m_priority,
                .startAt = m_start,
            };
            const std::optional<qint64> group = m_boardId ? m_groupId : std::nullopt;
            co_await tasks->add(title, m_boardId, group, m_status, more);
        } else {
            TaskEditFields changes{
                .assignees = m_boardId ? std::optional(m_people) : std::nullopt,
                .dueAt = m_due,
                .groupId = m_boardId ? m_groupId : std::nullopt,
                .note = note,
                .priority = m_priority,
                .startAt = m_start,
                .status = m_status,
                .title = title,
            };
            // The task is copied before the await so that a `start` call during the save does not
            // change what is edited.
            const TodoItem task = *m_task;
            co_await tasks->edit(task, changes);
        }
    } catch (...) {
        refusal = ApiError::of(std::current_exception(), strings);
    }
    // A model destroyed during the save is not touched again.
    if (!live)
        co_return;
    // The error text is set before busy ends, and `saved` follows only when nothing was refused.
    live->m_error = refusal ? refusal->message() : QString();
    busy.end();
    if (!refusal)
        emit live->saved();
}

} // namespace vexlo
