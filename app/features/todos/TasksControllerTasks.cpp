/*
 * Task-level changes. Single-property edits go through patch(), which shows the change at once and
 * holds it over loads, undoes it if the request throws, and otherwise settles the server's copy in
 * its place. Checklist edits follow the same pattern with their own undo steps. Creating, editing,
 * removing and attaching wait for the server or settle its answer. Changes that can move the board
 * counts (status, create, edit, remove) end with refreshCounts().
 */
#include "features/todos/TasksController.h"

#include "core/api/VexloApi.h"
#include "core/platform/Clock.h"
#include "core/networking/MultipartForm.h"
#include "core/state/StartedState.h"
#include "features/todos/TaskListEdits.h"
#include "features/todos/TaskRules.h"

namespace vexlo {

namespace {

QStringList emailsOf(const QList<TaskAssignee> &assignees)
{
    QStringList emails;
    emails.reserve(assignees.size());
    for (const TaskAssignee &assignee : assignees)
        emails.append(assignee.email());
    return emails;
}

// The same moment in the same kind of time (UTC, local, offset).
bool sameMoment(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    // Two empty values match; an empty value never matches a set one.
    if (!a || !b)
        return !a && !b;
    // Matching instants in different kinds of time count as different. For example, 12:00 UTC
    // against 13:00 at +01:00 is a change, and edit() sends it.
    return *a == *b && a->timeSpec() == b->timeSpec();
}

QList<ChecklistItem> withoutLine(const QList<ChecklistItem> &lines, qint64 id)
{
    QList<ChecklistItem> kept = lines;
    // Every line with the id is removed, not only the first.
    kept.removeIf([id](const ChecklistItem &line) { return line.id() == id; });
    return kept;
}

// The task with `changes` applied, for whatever copy of it a state holds.
std::function<TodoItem(const TodoItem &)> changed(const TodoItem::Changes &changes)
{
    return [changes](const TodoItem &task) { return task.copyWith(changes); };
}

TodoItem withChecklist(const TodoItem &task, const QList<ChecklistItem> &lines)
{
    return task.copyWith(TodoItem::Changes().checklist(lines));
}

// Every line with the id ticked as `done`, or flipped when it is none.
TodoItem withLineDone(const TodoItem &task, qint64 id, std::optional<bool> done)
{
    QList<ChecklistItem> lines = task.checklist();
    for (ChecklistItem &line : lines) {
        if (line.id() == id)
            line = ChecklistItem(line.id(), line.title(), done.value_or(!line.isDone()), line.sort());
    }
    return withChecklist(task, lines);
}

// Every line with the id replaced by `line`.
TodoItem withLine(const TodoItem &task, qint64 id, const ChecklistItem &line)
{
    QList<ChecklistItem> lines = task.checklist();
    for (ChecklistItem &each : lines) {
        if (each.id() == id)
            each = line;
    }
    return withChecklist(task, lines);
}

} // namespace

QCoro::Task<> TasksController::patch(TodoItem previous, TaskChange change, TodoChanges changes, bool followMine,
                                     bool counts)
{
    const AnswerGuard live = answering();
    // The change is keyed by id, so it applies to whichever copy of the task a state holds.
    const quint64 held = show(changeOf(previous.id(), std::move(change)));
    // The undo puts back the whole previous copy, replacing whatever the state holds for the task
    // at that moment.
    StartedState shown(live, [this, previous, held] {
        release(held);
        put(previous);
    });
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    const TodoItem answer = co_await client->updateTodo(previous.id(), tokenNow, changes);
    if (!live)
        co_return;
    // keep() stops the undo from running once the server has answered.
    shown.keep();
    live->settle(answer, followMine, held);
    if (counts)
        live->refreshCounts();
}

QCoro::Task<TodoItem> TasksController::add(QString title, std::optional<qint64> boardId,
                                           std::optional<qint64> groupId, TaskStatus status,
                                           NewTask more)
{
    const AnswerGuard live = answering();
    // Assignees are sent only as their email addresses.
    NewTodo todo{
        .title = title,
        .note = more.note,
        .startAt = more.startAt,
        .dueAt = more.dueAt,
        .boardId = boardId,
        .groupId = groupId,
        .assigneeEmails = emailsOf(more.assignees),
        .status = status,
        .priority = more.priority,
    };
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    const TodoItem created = co_await client->createTodo(todo, tokenNow);
    if (live) {
        // The created task is inserted into the loaded lists it belongs to. It is also held for
        // the loads still out, which may have read before it existed.
        live->settle([created](const TasksState &state) { return tasklists::insert(state, created); });
        live->refreshCounts();
    }
    co_return created;
}

QCoro::Task<> TasksController::edit(TodoItem task, TaskEdit edit)
{
    const AnswerGuard live = answering();
    // The title and note go as given; the other fields are compared with the caller's copy, not
    // with the state's.
    TodoChanges changes{.title = edit.title, .note = edit.note};
    bool assigneesChanged = false;
    if (edit.assignees) {
        const QStringList emails = emailsOf(*edit.assignees);
        assigneesChanged = !sameEmails(emails, emailsOf(task.assignees()));
        if (assigneesChanged)
            changes.assigneeEmails = emails;
    }
    // Status is compared with the task's effective status, so asking for the status it already has
    // sends nothing.
    if (edit.status && *edit.status != taskStatusOf(task))
        changes.status = edit.status;
    // If the task has a priority and none is given, clearPriority is set; if neither has one,
    // nothing is sent.
    if (edit.priority != task.priority()) {
        changes.priority = edit.priority;
        changes.clearPriority = !edit.priority;
    }
    if (!sameMoment(edit.startAt, task.startAt())) {
        changes.startAt = edit.startAt;
        changes.clearStart = !edit.startAt;
    }
    if (!sameMoment(edit.dueAt, task.dueAt())) {
        changes.dueAt = edit.dueAt;
        changes.clearDue = !edit.dueAt;
    }
    if (edit.groupId && edit.groupId != task.groupId())
        changes.groupId = edit.groupId;
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    const TodoItem answer = co_await client->updateTodo(task.id(), tokenNow, changes);
    if (!live)
        co_return;
    // My work follows the answer only when the assignee emails differ.
    live->settle(answer, assigneesChanged);
    live->refreshCounts();
}

QCoro::Task<> TasksController::remove(TodoItem task)
{
    const AnswerGuard live = answering();
    // The placement is captured before the drop, so a refusal can restore the task at the places
    // it had.
    const tasklists::Placement placement = tasklists::placementOf(state(), task.id());
    const TodoItem current = currentOf(task);
    const StateChange drop = [id = task.id()](const TasksState &state) { return tasklists::drop(state, id); };
    // The drop is held, so lists read while the delete is out do not show the task again.
    const quint64 held = show(drop);
    StartedState dropped(live, [this, placement, current, held] {
        release(held);
        setState(tasklists::restore(state(), placement, current));
    });
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    co_await client->deleteTodo(task.id(), tokenNow);
    if (!live)
        co_return;
    dropped.keep();
    live->settle(drop, held);
    live->refreshCounts();
}

QCoro::Task<> TasksController::toggle(TodoItem task)
{
    // The choice follows the done time, not the status field.
    const TaskStatus next = task.doneAt() ? TaskStatus::todo : TaskStatus::done;
    co_await setStatus(task, next);
}

QCoro::Task<> TasksController::setStatus(TodoItem task, TaskStatus status)
{
    // The state's newer copy is compared, so a change already shown is not sent again.
    const TodoItem previous = currentOf(task);
    if (status == taskStatusOf(previous))
        co_return;
    TodoItem::Changes local = TodoItem::Changes().status(status);
    // The local done time comes from the clock, while the server receives only the status.
    if (status == TaskStatus::done)
        local.doneAt(m_services.clock.now());
    else
        local.clearDone();
    const TodoChanges changes{.status = status};
    co_await patch(previous, changed(local), changes, false, true);
}

QCoro::Task<> TasksController::setPriority(TodoItem task, std::optional<TaskPriority> priority)
{
    const TodoItem previous = currentOf(task);
    // Optionals compare equal when both are empty, so clearing a task that has no priority makes
    // no call.
    if (priority == previous.priority())
        co_return;
    TodoItem::Changes local;
    if (priority)
        local.priority(*priority);
    else
        local.clearPriority();
    const TodoChanges changes{.priority = priority, .clearPriority = !priority};
    co_await patch(previous, changed(local), changes);
}

QCoro::Task<> TasksController::setDue(TodoItem task, std::optional<QDateTime> due)
{
    co_await setTime(task, due, true);
}

QCoro::Task<> TasksController::setStart(TodoItem task, std::optional<QDateTime> start)
{
    co_await setTime(task, start, false);
}

QCoro::Task<> TasksController::setTime(TodoItem task, std::optional<QDateTime> moment, bool due)
{
    const TodoItem previous = currentOf(task);
    TodoItem::Changes local;
    TodoChanges changes;
    if (due) {
        // The clear flag, set when no moment is given, decides whether the time is cleared locally
        // and on the server.
        local.dueAt(moment.value_or(QDateTime())).clearDue(!moment);
        changes.dueAt = moment;
        changes.clearDue = !moment;
    } else {
        local.startAt(moment.value_or(QDateTime())).clearStart(!moment);
        changes.startAt = moment;
        changes.clearStart = !moment;
    }
    co_await patch(previous, changed(local), changes);
}

QCoro::Task<> TasksController::setAssignees(TodoItem task, QList<TaskAssignee> assignees)
{
    const TodoItem previous = currentOf(task);
    const TodoChanges changes{.assigneeEmails = emailsOf(assignees)};
    // followMine is set so that My work gains or loses the task according to the server's answer.
    co_await patch(previous, changed(TodoItem::Changes().assignees(assignees)), changes, true);
}

QCoro::Task<> TasksController::removeAssignee(TodoItem task, QString email)
{
    QList<TaskAssignee> kept = currentOf(task).assignees();
    // Assignees are filtered from the current copy. The caller's copy is passed on, and
    // setAssignees looks up the current copy again.
    kept.removeIf([&email](const TaskAssignee &assignee) { return sameAddress(assignee.email(), email); });
    co_await setAssignees(task, kept);
}

QCoro::Task<> TasksController::moveToGroup(TodoItem task, qint64 groupId)
{
    const TodoItem previous = currentOf(task);
    if (previous.groupId() == groupId)
        co_return;
    const TodoChanges changes{.groupId = groupId};
    co_await patch(previous, changed(TodoItem::Changes().groupId(groupId)), changes);
}

QCoro::Task<> TasksController::addChecklistItem(qint64 taskId, QString title)
{
    const AnswerGuard live = answering();
    // Temporary ids run -1, -2 and so on. They never reset, not even on rebuild, so they stay
    // distinct from each other and from server ids.
    const qint64 temporary = m_nextTempId--;
    const ChecklistItem line(temporary, title, false, 0);
    const quint64 held = show(changeOf(taskId, [line](const TodoItem &task) {
        QList<ChecklistItem> lines = task.checklist();
        lines.append(line);
        return withChecklist(task, lines);
    }));
    StartedState shown(live, [this, taskId, temporary, held] {
        release(held);
        // A refusal removes only the temporary line and keeps any other change made meanwhile.
        mutate(taskId, [temporary](const TodoItem &task) {
            return withChecklist(task, withoutLine(task.checklist(), temporary));
        });
    });
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    const TodoItem answer = co_await client->addChecklistItem(taskId, title, tokenNow);
    if (!live)
        co_return;
    shown.keep();
    // The server's copy replaces the whole task, so the temporary line gives way to the server's
    // line.
    live->settle(answer, false, held);
}

QCoro::Task<> TasksController::removeChecklistItem(qint64 taskId, ChecklistItem item)
{
    const AnswerGuard live = answering();
    const quint64 held = show(changeOf(taskId, [id = item.id()](const TodoItem &task) {
        return withChecklist(task, withoutLine(task.checklist(), id));
    }));
    // A refused removal appends the line at the end again.
    StartedState removed(live, [this, taskId, item, held] {
        release(held);
        // The line goes back at the end, not at its old place.
        mutate(taskId, [&item](const TodoItem &task) {
            QList<ChecklistItem> lines = task.checklist();
            lines.append(item);
            return withChecklist(task, lines);
        });
    });
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    const TodoItem answer = co_await client->removeChecklistItem(taskId, item.id(), tokenNow);
    if (!live)
        co_return;
    removed.keep();
    live->settle(answer, false, held);
}

QCoro::Task<> TasksController::toggleChecklistItem(qint64 taskId, ChecklistItem item)
{
    const AnswerGuard live = answering();
    // The line is flipped at once, but the held change sets an explicit value. Laying it over a
    // read that already shows the new value therefore leaves it as it is, where a second flip
    // would undo it.
    mutate(taskId, [&item](const TodoItem &task) { return withLineDone(task, item.id(), std::nullopt); });
    // Over a list read meanwhile, the line shows as it was asked to become.
    const quint64 held = hold(changeOf(taskId, [id = item.id(), done = !item.isDone()](const TodoItem &task) {
        return withLineDone(task, id, done);
    }));
    StartedState toggled(live, [this, taskId, item, held] {
        release(held);
        // A refusal restores the line exactly as the caller passed it.
        mutate(taskId, [&item](const TodoItem &task) { return withLine(task, item.id(), item); });
    });
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    // The value sent is the opposite of the caller's copy, not of the state's.
    const TodoItem answer = co_await client->updateChecklistItem(taskId, item.id(), !item.isDone(), tokenNow);
    if (!live)
        co_return;
    toggled.keep();
    live->settle(answer, false, held);
}

QCoro::Task<> TasksController::uploadAttachment(qint64 taskId, QString path, QString fileName)
{
    const AnswerGuard live = answering();
    MultipartForm form;
    // The file is added from disk under the form field "file" with the given name.
    form.addDiskFile(QStringLiteral("file"), fileName, path);
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    // A file that went away or cannot be read fails with the unreadable-file error, unsent.
    const TodoItem answer = co_await client->uploadTaskAttachment(taskId, std::move(form), tokenNow);
    if (live)
        live->settle(answer);
}

QCoro::Task<> TasksController::removeAttachment(qint64 taskId, qint64 attachmentId)
{
    const AnswerGuard live = answering();
    VexloApi *client = api();
    const std::optional<QString> tokenNow = token();
    // The answer is the task's new copy, which settle() puts in place.
    const TodoItem answer = co_await client->removeAttachment(taskId, attachmentId, tokenNow);
    if (live)
        live->settle(answer);
}

} // namespace vexlo
