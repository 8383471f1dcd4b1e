/*
 * Runs task, board, group and checklist changes asked for by QML and answers the picker queries
 * behind them. Each invokable converts its QML values into model types at once, captures copies in
 * a lambda, and hands that to run. run takes the controller from the app's container, builds the
 * operation's task, and passes it to a detached coroutine that awaits runTaskActionWith with the
 * snack host and texts taken at the start, then calls done with the result. addBoard shares a slot
 * with its answer so done also gets the created board. candidates, toggled and chosen answer
 * synchronously from the staff list, the auth state and the given values.
 */
#include "features/todos/TaskEdits.h"

#include "core/api/models/ChecklistItem.h"
#include "core/api/models/QmlValue.h"
#include "core/auth/AuthController.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "features/todos/TaskActions.h"
#include "features/todos/TaskBoardLayout.h"
#include "features/todos/TaskPeople.h"
#include "features/todos/TaskQmlValues.h"
#include "features/todos/TaskViewProviders.h"
#include "features/todos/TasksController.h"
#include "features/todos/TasksLog.h"

#include <QJSEngine>
#include <QJSValue>
#include <QJsonValue>

#include <algorithm>
#include <memory>

namespace vexlo {

using taskqml::idOf;
using taskqml::momentOf;

namespace {

TodoItem taskOf(const QVariant &value) { return value.value<TodoItem>(); }

// Undefined or null means no value ("leave it" or "none"); any other value becomes its text, and
// an empty text stays a value.
std::optional<QString> textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// The created task is in the state once this ends; the caller needs no more of it.
QCoro::Task<> addTask(TasksController &tasks, QString title, std::optional<qint64> board, std::optional<qint64> group,
                      TaskStatus status)
{
    // Awaits the add and drops the created task, so the operation has the Task<> shape run takes.
    QCoro::Task<TodoItem> adding = tasks.add(std::move(title), board, group, status);
    co_await std::move(adding);
}

QCoro::Task<> addBoardTo(TasksController &tasks, QString name, std::optional<QString> domain,
                         std::shared_ptr<std::optional<TaskBoard>> created)
{
    // The created board lands in the shared slot, where addBoard's answer reads it after the
    // operation ends.
    QCoro::Task<TaskBoard> adding = tasks.addBoard(std::move(name), std::move(domain));
    *created = co_await std::move(adding);
}

QCoro::Task<> addGroupTo(TasksController &tasks, TaskBoard board, QString name, QString color)
{
    QCoro::Task<TaskGroup> adding = tasks.addGroup(std::move(board), std::move(name), std::move(color));
    // Drops the created group for the same Task<> shape.
    co_await std::move(adding);
}

// The assignees held by a QML list value.
QList<TaskAssignee> peopleOf(const QVariant &value) { return taskqml::valuesOf<TaskAssignee>(value); }

} // namespace

void TaskEdits::setApp(AppFacade *app)
{
    // No appChanged when the same app is set again.
    if (m_app == app)
        return;
    m_app = app;
    emit appChanged();
}

// nullptr without an app; read anew from the container on each call.
TasksController *TaskEdits::tasks() const { return m_app ? m_app->container().read(todosProvider) : nullptr; }

bool TaskEdits::run(const std::function<QCoro::Task<>(TasksController &)> &operation, SnackHost *snacks,
                    const QJSValue &done, const char *what, std::function<QJSValueList(bool)> answer)
{
    TasksController *controller = tasks();
    // Without a controller nothing runs and done is never called.
    if (!controller)
        return false;
    // The guarded pointer becomes null if the snack host is destroyed before the answer, instead
    // of dangling.
    QPointer<SnackHost> reporter(snacks);
    // The texts are copied now, so a report uses the language of the moment the change started.
    const L strings = m_app->l();
    // Guard taken on this object; the coroutine checks it before calling done.
    const AnswerGuard live(this);
    // The operation's task is built here, while the controller pointer is known to be set.
    QCoro::Task<> action = operation(*controller);
    // The task moves into a shared pointer held by the lambda; what names the operation for the
    // lcTasks category.
    detached(
        [action = std::make_shared<QCoro::Task<>>(std::move(action)), reporter, strings, live, done,
         answer]() -> QCoro::Task<> {
            // ok is the result runTaskActionWith gives after reporting any refusal on the
            // reporter.
            const bool ok = co_await runTaskActionWith(reporter, strings, std::move(*action));
            // The callback belongs to the screen: it is called only while the screen lives.
            if (live && done.isCallable())
                done.call(answer ? answer(ok) : QJSValueList{QJSValue(ok)});
        },
        lcTasks, what);
    return true;
}

void TaskEdits::setStatus(const QVariant &task, const QString &status, SnackHost *snacks, const QJSValue &done)
{
    // Values are converted before run, so the lambda holds model copies rather than the QML
    // variants.
    const TodoItem item = taskOf(task);
    // The status comes from its wire name, given as a JSON string.
    const TaskStatus value = parseTaskStatus(QJsonValue(status));
    run([item, value](TasksController &c) { return c.setStatus(item, value); }, snacks, done, "setting a status");
}

void TaskEdits::setPriority(const QVariant &task, const QVariant &priority, SnackHost *snacks, const QJSValue &done)
{
    const TodoItem item = taskOf(task);
    // undefined or "" gives nullopt, which clears the priority.
    const std::optional<TaskPriority> value = taskqml::priorityOf(priority);
    run([item, value](TasksController &c) { return c.setPriority(item, value); }, snacks, done,
        "setting a priority");
}

void TaskEdits::setDue(const QVariant &task, const QVariant &when, SnackHost *snacks, const QJSValue &done)
{
    const TodoItem item = taskOf(task);
    // undefined gives nullopt and clears the date.
    const std::optional<QDateTime> value = momentOf(when);
    run([item, value](TasksController &c) { return c.setDue(item, value); }, snacks, done, "setting a due date");
}

void TaskEdits::setStart(const QVariant &task, const QVariant &when, SnackHost *snacks, const QJSValue &done)
{
    const TodoItem item = taskOf(task);
    const std::optional<QDateTime> value = momentOf(when);
    run([item, value](TasksController &c) { return c.setStart(item, value); }, snacks, done,
        "setting a start date");
}

void TaskEdits::moveToGroup(const QVariant &task, qint64 groupId, SnackHost *snacks, const QJSValue &done)
{
    const TodoItem item = taskOf(task);
    run([item, groupId](TasksController &c) { return c.moveToGroup(item, groupId); }, snacks, done,
        "moving a task to a group");
}

void TaskEdits::setAssignees(const QVariant &task, const QVariant &people, SnackHost *snacks, const QJSValue &done)
{
    const TodoItem item = taskOf(task);
    const QList<TaskAssignee> value = peopleOf(people);
    run([item, value](TasksController &c) { return c.setAssignees(item, value); }, snacks, done,
        "setting assignees");
}

void TaskEdits::removeAssignee(const QVariant &task, const QString &email, SnackHost *snacks, const QJSValue &done)
{
    const TodoItem item = taskOf(task);
    run([item, email](TasksController &c) { return c.removeAssignee(item, email); }, snacks, done,
        "removing an assignee");
}

void TaskEdits::remove(const QVariant &task, SnackHost *snacks, const QJSValue &done)
{
    const TodoItem item = taskOf(task);
    run([item](TasksController &c) { return c.remove(item); }, snacks, done, "deleting a task");
}

void TaskEdits::toggleChecklistItem(qint64 taskId, const QVariant &item, SnackHost *snacks, const QJSValue &done)
{
    // The checklist line arrives as its QML value and is converted here.
    const ChecklistItem line = item.value<ChecklistItem>();
    run([taskId, line](TasksController &c) { return c.toggleChecklistItem(taskId, line); }, snacks, done,
        "ticking a checklist line");
}

void TaskEdits::removeChecklistItem(qint64 taskId, const QVariant &item, SnackHost *snacks, const QJSValue &done)
{
    const ChecklistItem line = item.value<ChecklistItem>();
    run([taskId, line](TasksController &c) { return c.removeChecklistItem(taskId, line); }, snacks, done,
        "removing a checklist line");
}

void TaskEdits::addChecklistItem(qint64 taskId, const QString &title, SnackHost *snacks, const QJSValue &done)
{
    run([taskId, title](TasksController &c) { return c.addChecklistItem(taskId, title); }, snacks, done,
        "adding a checklist line");
}

void TaskEdits::add(const QString &title, const QVariant &boardId, const QVariant &groupId, const QString &status,
                    SnackHost *snacks, const QJSValue &done)
{
    // undefined ids become nullopt: no board means Personal, no group means none.
    const std::optional<qint64> board = idOf(boardId);
    const std::optional<qint64> group = idOf(groupId);
    const TaskStatus value = parseTaskStatus(QJsonValue(status));
    // addTask wraps add so its created task is not passed on.
    run([title, board, group, value](TasksController &c) { return addTask(c, title, board, group, value); },
        snacks, done, "adding a task");
}

void TaskEdits::toggle(const QVariant &task, SnackHost *snacks, const QJSValue &done)
{
    const TodoItem item = taskOf(task);
    run([item](TasksController &c) { return c.toggle(item); }, snacks, done, "toggling a task");
}

void TaskEdits::addBoard(const QString &name, const QVariant &domain, SnackHost *snacks, const QJSValue &done)
{
    std::optional<QString> inDomain = textOf(domain);
    // "" is handled like undefined: the board gets no domain.
    if (inDomain && inDomain->isEmpty())
        inDomain.reset();
    // Shared between the operation, which fills it, and the answer, which reads it.
    auto created = std::make_shared<std::optional<TaskBoard>>();
    // Guarded, so the answer uses the QML engine only while this object still exists.
    QPointer<TaskEdits> self(this);
    run([name, inDomain, created](TasksController &c) { return addBoardTo(c, name, inDomain, created); }, snacks,
        done, "adding a board", [self, created](bool ok) {
            QJSValue board;
            QJSEngine *engine = self ? qjsEngine(self.data()) : nullptr;
            // Without an engine or a created board, the second argument stays an undefined
            // QJSValue.
            if (engine && *created)
                board = engine->toScriptValue(QVariant::fromValue(**created));
            return QJSValueList{QJSValue(ok), board};
        });
}

void TaskEdits::renameBoard(const QVariant &board, const QString &name, SnackHost *snacks, const QJSValue &done)
{
    const TaskBoard value = board.value<TaskBoard>();
    run([value, name](TasksController &c) { return c.renameBoard(value, name); }, snacks, done,
        "renaming a board");
}

void TaskEdits::deleteBoard(const QVariant &board, SnackHost *snacks, const QJSValue &done)
{
    const TaskBoard value = board.value<TaskBoard>();
    run([value](TasksController &c) { return c.deleteBoard(value); }, snacks, done, "deleting a board");
}

void TaskEdits::addGroup(const QVariant &board, const QString &name, SnackHost *snacks, const QJSValue &done)
{
    const TaskBoard given = board.value<TaskBoard>();
    run(
        [given, name](TasksController &c) {
            // The groups as they are now: another group may have come since the view was drawn.
            const TaskBoard current = c.state().boardById(given.id()).value_or(given);
            // The colour is chosen from the groups the state holds now, falling back to the groups
            // of the given board when the state no longer has it.
            return addGroupTo(c, current, name, taskboard::newGroupColor(current.groups()));
        },
        snacks, done, "adding a group");
}

void TaskEdits::updateGroup(const QVariant &group, const QVariant &name, const QVariant &color, SnackHost *snacks,
                            const QJSValue &done)
{
    const TaskGroup value = group.value<TaskGroup>();
    // Each of name and colour is left as it is when undefined or null.
    const std::optional<QString> newName = textOf(name);
    const std::optional<QString> newColor = textOf(color);
    run([value, newName, newColor](TasksController &c) { return c.updateGroup(value, newName, newColor); },
        snacks, done, "changing a group");
}

void TaskEdits::deleteGroup(const QVariant &group, SnackHost *snacks, const QJSValue &done)
{
    const TaskGroup value = group.value<TaskGroup>();
    run([value](TasksController &c) { return c.deleteGroup(value); }, snacks, done, "deleting a group");
}

void TaskEdits::adopt(const QVariant &task)
{
    if (TasksController *controller = tasks(); controller && task.canConvert<TodoItem>())
        controller->adopt(task.value<TodoItem>());
}

QVariant TaskEdits::viewBoardOf(const QVariant &task)
{
    // The view's board id, or an invalid QVariant (undefined in QML) for a task without a board.
    const std::optional<qint64> board = taskOf(task).boardId();
    return board ? QVariant(*board) : QVariant();
}

TaskBoardModeController *TaskEdits::boardMode() const
{
    return m_app ? m_app->container().read(taskBoardModeProvider) : nullptr;
}

TaskStaffNotifier *TaskEdits::staff() const { return m_app ? m_app->container().read(taskStaffProvider) : nullptr; }

QVariantList TaskEdits::candidates(const QVariant &current, const QVariant &domain) const
{
    const TaskStaffNotifier *notifier = staff();
    // An empty staff list without a notifier or before its list has a value.
    const QList<StaffMember> members =
        notifier ? notifier->state().value.value_or(QList<StaffMember>()) : QList<StaffMember>();
    // Without an app the picker works with a default own person.
    const OwnPerson own = m_app ? ownPersonOf(m_app->auth()->state()) : OwnPerson{};
    // Only a non-empty domain text narrows the candidates; undefined, null and "" give none.
    const std::optional<QString> wanted =
        domain.isValid() && !domain.isNull() && !domain.toString().isEmpty() ? std::optional(domain.toString())
                                                                             : std::nullopt;
    return qmlvalue::list(assigneeCandidates(members, peopleOf(current), wanted, own));
}

QVariantList TaskEdits::toggled(const QVariant &chosen, const QVariant &person)
{
    // The chosen people after toggling `person` in or out, as a QML list.
    return qmlvalue::list(toggledAssignee(peopleOf(chosen), person.value<TaskAssignee>()));
}

bool TaskEdits::chosen(const QVariant &chosen, const QString &email)
{
    const QList<TaskAssignee> people = peopleOf(chosen);
    // Two emails differing only in letter case count as the same person.
    return std::any_of(people.begin(), people.end(),
                       [&](const TaskAssignee &person) { return person.email().compare(email, Qt::CaseInsensitive) == 0; });
}

} // namespace vexlo
