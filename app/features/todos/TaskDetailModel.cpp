#include "features/todos/TaskDetailModel.h"

#include "features/todos/TaskFormat.h"
#include "features/todos/TaskRules.h"
#include "features/todos/TasksController.h"

namespace vexlo {

namespace {

// Finds the task's group by id among the board's groups; nullopt when there is no board, the task
// has no group id, or that id is not on the board.
std::optional<TaskGroup> groupOf(const TodoItem &task, const std::optional<TaskBoard> &board)
{
    if (!board || !task.groupId())
        return std::nullopt;
    for (const TaskGroup &group : board->groups()) {
        if (group.id() == *task.groupId())
            return group;
    }
    return std::nullopt;
}

} // namespace

TaskDetailModel::TaskDetailModel(QObject *parent) : QObject(parent)
{
    // Each selection change also rebuilds the view map; without this link the texts would follow
    // only language and theme changes.
    connect(this, &TaskDetailModel::selectionChanged, this, &TaskDetailModel::viewChanged);
}

TaskDetailModel::~TaskDetailModel() = default;

void TaskDetailModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // Drops every connection from the previous app to this object, so its language and colour
    // signals stop reaching viewChanged.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The previous watch belongs to the old app's container; it is dropped even when the new app
    // is null, so nothing refreshes from a stale container.
    m_watch.reset();
    if (m_app) {
        connect(m_app, &AppFacade::lChanged, this, &TaskDetailModel::viewChanged);
        connect(m_app, &AppFacade::cChanged, this, &TaskDetailModel::viewChanged);
        m_watch = std::make_unique<ProviderWatch<TasksController>>(m_app->container(), todosProvider, this,
                                                                    [this] { refresh(); });
    }
    emit inputsChanged();
    // Applies the current state at once instead of waiting for the next change.
    refresh();
}

void TaskDetailModel::setTaskId(qint64 id)
{
    if (m_taskId == id)
        return;
    m_taskId = id;
    // A new id may report vanished again, even if the previous one already did.
    m_told = false;
    emit inputsChanged();
    refresh();
}

TaskDetailModel::Selection TaskDetailModel::select(const TasksState &state, qint64 taskId)
{
    Selection selection;
    selection.task = state.itemOf(taskId);
    // Without the task the board stays nullopt and manages stays false.
    if (!selection.task)
        return selection;
    selection.board = state.boardById(selection.task->boardId());
    // manages can only be true when the board was found in the state.
    selection.manages = selection.board && state.managesBoard(*selection.board);
    return selection;
}

void TaskDetailModel::refresh()
{
    const TasksController *tasks = m_watch ? m_watch->current() : nullptr;
    // With no controller or id 0 the previous selection is kept and no signal is sent.
    if (!tasks || m_taskId == 0)
        return;
    const Selection next = select(tasks->state(), m_taskId);
    const Selection now{m_task, m_board, m_manages};
    // The defaulted comparison covers the task, board and flag, so state changes touching other
    // tasks emit nothing.
    if (next == now)
        return;
    // Read before m_task is overwritten, so it tells whether the task was shown until now.
    const bool wasPresent = m_task.has_value();
    m_task = next.task;
    m_board = next.board;
    m_manages = next.manages;
    emit selectionChanged();
    // vanished goes out at most once per id, and only when the task was shown before or the state
    // is not loading.
    if (!m_task && !m_told && (wasPresent || !tasks->state().loading)) {
        m_told = true;
        emit vanished();
    }
}

// An invalid QVariant when there is no task, so QML sees no value.
QVariant TaskDetailModel::taskValue() const { return m_task ? QVariant::fromValue(*m_task) : QVariant(); }

QVariant TaskDetailModel::boardValue() const { return m_board ? QVariant::fromValue(*m_board) : QVariant(); }

QVariantMap TaskDetailModel::view() const
{
    // Without an app the map uses a default L, the light colours and an invalid now.
    if (!m_app)
        return viewOf({}, L(), AppColors::light(), QDateTime());
    return viewOf(Selection{m_task, m_board, m_manages}, m_app->l(), m_app->c(), QDateTime::currentDateTime());
}

QVariantMap TaskDetailModel::viewOf(const Selection &selection, const L &l, const AppColors &c, const QDateTime &now)
{
    if (!selection.task) {
        // Every key with an empty value: what the screen shows while it closes.
        return QVariantMap{{QStringLiteral("origin"), QString()}, {QStringLiteral("originDot"), false},
                           {QStringLiteral("originColor"), c.textTertiary}, {QStringLiteral("title"), QString()},
                           {QStringLiteral("note"), QString()}, {QStringLiteral("showGroup"), false},
                           {QStringLiteral("groupName"), QString()}, {QStringLiteral("groupColor"), c.textTertiary},
                           {QStringLiteral("showAssignees"), false}, {QStringLiteral("showAuthor"), false},
                           {QStringLiteral("authorName"), QString()}, {QStringLiteral("authorEmail"), QString()},
                           {QStringLiteral("status"), QStringLiteral("todo")}, {QStringLiteral("priority"), QVariant()},
                           {QStringLiteral("hasStart"), false}, {QStringLiteral("startText"), QString()},
                           {QStringLiteral("hasDue"), false}, {QStringLiteral("dueText"), QString()},
                           {QStringLiteral("overdue"), false}, {QStringLiteral("checklistHeader"), QString()},
                           {QStringLiteral("updatesHeader"), QString()}};
    }
    const TodoItem &task = *selection.task;
    const std::optional<TaskBoard> &board = selection.board;
    const std::optional<TaskGroup> group = groupOf(task, board);
    // The group's hex colour, or textTertiary when there is no group or the colour does not parse.
    const QColor groupColor = group ? taskHexColor(group->color()).value_or(c.textTertiary) : c.textTertiary;

    // Personal text without a board; with one, e.g. board "Ops" and group "Bugs" give "Ops ·
    // Bugs", and a task without a group gives just "Ops".
    QString origin = l.taskPersonal();
    if (board)
        origin = group ? board->name() + QStringLiteral(" · ") + group->name() : board->name();

    // A missing note and one of only spaces both become an empty text.
    const QString note = task.note().value_or(QString()).trimmed();
    const qint64 items = task.checklist().size();
    QString checklistHeader = l.taskChecklistHeader();
    // With 5 lines and 2 done the header gets " · 2/5"; an empty checklist gets no count.
    if (items > 0)
        checklistHeader += QStringLiteral(" · %1/%2").arg(task.checklistDone()).arg(items);
    QString updatesHeader = l.taskUpdatesHeader();
    // The count is added only from one update on.
    if (task.updatesCount() >= 1)
        updatesHeader += QStringLiteral(" · ") + QString::number(task.updatesCount());

    const bool overdue = isTaskOverdue(task, now);
    QString due = l.taskNoDueDate();
    if (task.dueAt()) {
        due = formatTaskDate(*task.dueAt(), l, now);
        // An overdue date reads as the overdue text, " · ", and the formatted date; without a due
        // date the no-due text is shown.
        if (overdue)
            due = l.taskOverdue() + QStringLiteral(" · ") + due;
    }
    // The author is shown only for board tasks that carry one.
    const bool showAuthor = board && task.author();

    // groupName falls back to the priority-none text; overdue needs a due date even if
    // isTaskOverdue says yes.
    return QVariantMap{
        {QStringLiteral("origin"), origin},
        {QStringLiteral("originDot"), bool(group)},
        {QStringLiteral("originColor"), groupColor},
        {QStringLiteral("title"), task.title()},
        {QStringLiteral("note"), note},
        {QStringLiteral("showGroup"), board && !board->groups().isEmpty()},
        {QStringLiteral("groupName"), group ? group->name() : l.taskPriorityNone()},
        {QStringLiteral("groupColor"), groupColor},
        {QStringLiteral("showAssignees"), bool(board)},
        {QStringLiteral("showAuthor"), showAuthor},
        {QStringLiteral("authorName"), showAuthor ? task.author()->name() : QString()},
        {QStringLiteral("authorEmail"), showAuthor ? task.author()->email() : QString()},
        {QStringLiteral("status"), wireName(taskStatusOf(task))},
        {QStringLiteral("priority"), task.priority() ? QVariant(wireName(*task.priority())) : QVariant()},
        {QStringLiteral("hasStart"), task.startAt().has_value()},
        {QStringLiteral("startText"), task.startAt() ? formatTaskDate(*task.startAt(), l, now) : l.taskNoStartDate()},
        {QStringLiteral("hasDue"), task.dueAt().has_value()},
        {QStringLiteral("dueText"), due},
        {QStringLiteral("overdue"), overdue && task.dueAt().has_value()},
        {QStringLiteral("checklistHeader"), checklistHeader},
        {QStringLiteral("updatesHeader"), updatesHeader},
    };
}

} // namespace vexlo
