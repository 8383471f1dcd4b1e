/*
 * Drives a manager's task overview for one domain. It uses the inherited app, api, token, domain,
 * strings and clock, and it numbers its loads with startLoad and finishLoad. loaded() fetches
 * tasks, boards and people in one call for the current filter and person. Choosing a filter or a
 * person, changing a status, deleting and closing an opened detail all end in another load, so the
 * list follows the server. Status changes are applied locally first and rolled back on refusal,
 * while deletions wait for the server. Rows are rebuilt from the held lists on every read.
 */
#include "features/company/CompanyTasksModel.h"

#include "core/api/VexloApi.h"
#include "core/auth/AuthController.h"
#include "core/errors/ApiErrorValue.h"
#include "core/navigation/Navigator.h"
#include "core/state/StartedState.h"
#include "features/company/TaskOversightView.h"
#include "features/todos/TaskRules.h"

namespace vexlo {

namespace {

// The four statuses are tried in turn. An unknown name gives none, and statusSet then drops the
// change.
std::optional<TaskStatus> statusNamed(const QString &name)
{
    for (TaskStatus status : {TaskStatus::todo, TaskStatus::doing, TaskStatus::stuck, TaskStatus::done}) {
        if (wireName(status) == name)
            return status;
    }
    return std::nullopt;
}

} // namespace

CompanyTasksModel::CompanyTasksModel(QObject *parent) : OversightModel(parent) {}

void CompanyTasksModel::appChanged()
{
    // The navigator of the application the page belongs to tells when a detail closes.
    if (m_navigator)
        disconnect(m_navigator, nullptr, this, nullptr);
    // This is rewired on each app change: the old navigator is disconnected first, so a detail
    // closing there no longer reloads this page.
    m_navigator = app() ? app()->navigator() : nullptr;
    if (!m_navigator)
        return;
    connect(m_navigator, &Navigator::taskDetailClosed, this, [this](qint64 taskId) {
        // Only the detail this page opened counts, so closing any other task's detail is ignored.
        if (m_openDetail != taskId)
            return;
        // The id is cleared before loading, so a second close signal for the same id does nothing.
        m_openDetail.reset();
        load();
    });
}

QVariantList CompanyTasksModel::filters() const
{
    QVariantList list;
    const L l = strings();
    for (const QString &name : taskoversight::filterNames())
        list.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("label"), taskoversight::filterLabel(name, l)}});
    return list;
}

QString CompanyTasksModel::filterLabel() const { return taskoversight::filterLabel(m_filter, strings()); }

QString CompanyTasksModel::area() const
{
    // Once a list has arrived it stays shown, because a failed load only sets m_failure and never
    // clears m_tasks.
    if (m_tasks)
        return QStringLiteral("list");
    return m_failure ? QStringLiteral("error") : QStringLiteral("skeleton");
}

QVariant CompanyTasksModel::error() const { return m_tasks ? QVariant() : errorStateValue(m_failure); }

QVariantList CompanyTasksModel::people() const
{
    QVariantList rows;
    const L l = strings();
    for (const PersonLoad &load : m_people)
        rows.append(taskoversight::personRow(load, m_person, l));
    return rows;
}

QVariantList CompanyTasksModel::tasks() const
{
    QVariantList rows;
    // Before the first answer there are no rows; only area tells this apart from an empty answer.
    if (!m_tasks)
        return rows;
    const L l = strings();
    const QDateTime at = now();
    for (const TodoItem &task : *m_tasks)
        rows.append(taskoversight::taskRow(task, m_boards, l, at));
    return rows;
}

std::optional<TodoItem> CompanyTasksModel::taskOf(qint64 id) const
{
    if (m_tasks) {
        for (const TodoItem &task : *m_tasks) {
            // This is a linear search over the tasks shown. A task missing from the current list
            // gives none, and the actions on it then do nothing.
            if (task.id() == id)
                return task;
        }
    }
    return std::nullopt;
}

// The task is started and not kept; its own guard and load number decide whether its answer lands.
void CompanyTasksModel::load() { loaded(); }

QCoro::Task<> CompanyTasksModel::loaded()
{
    if (!app())
        co_return;
    // Each load takes a new number, and finishLoad(number) below drops an answer that a newer load
    // has overtaken. For example, when two filters are chosen quickly, only the second answer is
    // applied.
    const quint64 number = startLoad();
    const AnswerGuard live(this, AnswerGuardBase::SessionReader(), latestLoad());
    // The old failure is cleared while loading, so area returns to skeleton when no list is held.
    m_failure.reset();
    emit changed();
    std::optional<CompanyTaskOverview> answer;
    std::optional<ApiError> failure;
    try {
        QCoro::Task<CompanyTaskOverview> call = api().companyTasks(domain(), m_filter, m_person, token());
        answer = co_await std::move(call);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live || !live->finishLoad(number))
        co_return;
    // On failure the previous lists stay, and only m_failure is set.
    if (answer) {
        live->m_tasks = std::move(answer->tasks);
        live->m_boards = std::move(answer->boards);
        live->m_people = std::move(answer->people);
    } else {
        live->m_failure = failure;
    }
    emit live->changed();
}

void CompanyTasksModel::chooseFilter(const QString &filter)
{
    // Unknown filter names are ignored, while choosing the current filter still reloads.
    if (!taskoversight::filterNames().contains(filter))
        return;
    m_filter = filter;
    load();
}

void CompanyTasksModel::togglePerson(const QString &email)
{
    if (email.isEmpty())
        return;
    // Tapping the chosen person again returns to everybody, so tapping one address twice shows
    // that person's tasks and then everyone's.
    m_person = m_person == email ? QString() : email;
    load();
}

void CompanyTasksModel::toggle(qint64 id)
{
    const std::optional<TodoItem> task = taskOf(id);
    if (task)
        setStatus(id, task->doneAt() ? wireName(TaskStatus::todo) : wireName(TaskStatus::done));
}

void CompanyTasksModel::setStatus(qint64 id, const QString &status) { statusSet(id, status); }

QCoro::Task<> CompanyTasksModel::statusSet(qint64 id, QString status)
{
    const std::optional<TaskStatus> next = statusNamed(status);
    const std::optional<TodoItem> task = taskOf(id);
    // Nothing is sent for an unknown status, for a task not shown, or for a status the task
    // already has.
    if (!app() || !next || !task || *next == taskStatusOf(*task))
        co_return;
    const AnswerGuard live(this);
    // Shown at once and put back when the server refuses it; the reload that follows shows
    // what the server holds.
    StartedState change(live, [this, before = m_tasks] {
        m_tasks = before;
        emit changed();
    });
    TodoItem::Changes changes;
    changes.status(*next);
    // Marking done stamps doneAt locally with the model's clock, and any other status clears it so
    // that toggle reads the task as open.
    if (*next == TaskStatus::done)
        changes.doneAt(now());
    else
        changes.clearDone();
    // m_tasks holds a value here because taskOf found the task in it.
    for (TodoItem &shown : *m_tasks) {
        if (shown.id() == id)
            shown = shown.copyWith(changes);
    }
    emit changed();
    std::optional<ApiError> failure;
    try {
        TodoChanges sent;
        // Only the status is sent; the local doneAt serves the display until the reload.
        sent.status = *next;
        QCoro::Task<TodoItem> call = api().updateTodo(id, token(), sent);
        co_await std::move(call);
    } catch (const ApiError &error) {
        failure = error;
    }
    // If the model died during the call, nothing is restored and nothing is reloaded.
    if (!live)
        co_return;
    if (failure) {
        change.end();
        live->notify(failure->message());
    } else {
        change.keep();
    }
    // The reload runs after a success and after a refusal alike.
    co_await live->loaded();
}

void CompanyTasksModel::remove(qint64 id) { removed(id); }

QCoro::Task<> CompanyTasksModel::removed(qint64 id)
{
    if (!app() || !taskOf(id))
        co_return;
    const AnswerGuard live(this);
    std::optional<ApiError> failure;
    try {
        QCoro::Task<void> call = api().deleteTodo(id, token());
        co_await std::move(call);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live)
        co_return;
    // A refused deletion leaves the list as it is.
    if (failure) {
        live->notify(failure->message());
        co_return;
    }
    co_await live->loaded();
}

void CompanyTasksModel::open(qint64 id)
{
    const std::optional<TodoItem> task = taskOf(id);
    if (!task || !app())
        return;
    // The id is remembered so that the navigator's close signal for it triggers the reload in
    // appChanged.
    m_openDetail = id;
    app()->navigator()->openTaskDetail(*task, true);
}

} // namespace vexlo
