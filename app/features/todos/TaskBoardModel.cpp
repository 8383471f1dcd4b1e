/*
 * Works out the board view from three sources. refresh combines the tasks state for m_boardId with
 * the mode from taskBoardModeProvider into the phase, the board, the groups and the per-group and
 * per-column task lists. follow installs watches on the mode and collapsed-group providers: a mode
 * change reruns refresh, while a collapsed change only emits collapsedChanged. Before follow has
 * run there is no mode, so refresh returns without effect.
 */
#include "features/todos/TaskBoardModel.h"

#include "core/api/models/QmlValue.h"
#include "core/errors/ApiErrorValue.h"
#include "core/theme/TextScale.h"
#include "features/todos/TasksController.h"

#include <algorithm>
#include <memory>

namespace vexlo {

namespace {

// The same status order as the personal list's sections.
const QList<TaskStatus> columnOrder{TaskStatus::todo, TaskStatus::doing, TaskStatus::stuck, TaskStatus::done};

} // namespace

TaskBoardModel::TaskBoardModel(QObject *parent) : TaskListModel(parent) {}

TaskBoardModel::~TaskBoardModel() = default;

void TaskBoardModel::setBoardId(qint64 id)
{
    if (m_boardId == id)
        return;
    m_boardId = id;
    emit boardIdChanged();
    // refresh first shows whatever the state already holds for the new board; scheduleLoad then
    // asks for its list.
    refresh();
    scheduleLoad();
}

std::optional<TasksView> TaskBoardModel::followedView() const
{
    // Board id 0 stands for no board, so no view is followed.
    return m_boardId != 0 ? std::optional(TasksView::board(m_boardId)) : std::nullopt;
}

void TaskBoardModel::follow(ProviderContainer &container)
{
    m_mode = std::make_unique<ProviderWatch<TaskBoardModeController>>(container, taskBoardModeProvider, this,
                                                                      [this] { refresh(); });
    m_collapsed = std::make_unique<ProviderWatch<CollapsedGroupsNotifier>>(container, collapsedGroupsProvider, this,
                                                                           [this] { emit collapsedChanged(); });
    // Emitted once now, so QML rereads the collapsed set through the new watch.
    emit collapsedChanged();
}

void TaskBoardModel::toggleCollapsed(qint64 groupId)
{
    // Before follow, or while the provider yields no notifier, the toggle is dropped.
    if (CollapsedGroupsNotifier *groups = m_collapsed ? m_collapsed->current() : nullptr)
        groups->toggle(groupId);
}

QVariantList TaskBoardModel::collapsed() const
{
    QVariantList out;
    const CollapsedGroupsNotifier *groups = m_collapsed ? m_collapsed->current() : nullptr;
    if (!groups)
        return out;
    QList<qint64> ids = groups->state().values();
    // Sorted so QML always receives the ids in ascending order, whatever the set's iteration
    // order.
    std::sort(ids.begin(), ids.end());
    for (qint64 id : ids)
        out.append(id);
    return out;
}

qreal TaskBoardModel::rowHeight() const { return taskboard::rowHeight(appliedTextScale()); }

QVariant TaskBoardModel::boardValue() const { return qmlvalue::orUndefined(m_board); }

QVariant TaskBoardModel::firstGroupId() const
{
    if (!m_board)
        return {};
    const std::optional<qint64> id = taskboard::firstGroupId(*m_board);
    return id ? QVariant(*id) : QVariant();
}

QVariantMap TaskBoardModel::kanbanLayout(qreal width, bool wideWindow)
{
    const taskboard::KanbanLayout layout = taskboard::kanbanLayout(width, wideWindow);
    return QVariantMap{{QStringLiteral("inset"), layout.inset},
                       {QStringLiteral("room"), layout.room},
                       {QStringLiteral("fits"), layout.fits},
                       {QStringLiteral("columnWidth"), layout.columnWidth}};
}

QString TaskBoardModel::phaseOf(const TasksState &state, qint64 boardId, TaskBoardMode mode)
{
    // A board missing from the state shows "skeleton" while loading and "empty" after. For a known
    // board the list phase applies, with "list" replaced by the mode's name, so "list" in kanban
    // mode gives "kanban".
    if (!state.boardById(boardId))
        return state.loading ? QStringLiteral("skeleton") : QStringLiteral("empty");
    const QString list = taskListPhase(state, TasksView::board(boardId));
    return list == QLatin1String("list") ? taskBoardModeName(mode) : list;
}

void TaskBoardModel::refresh()
{
    const TasksState *state = tasksState();
    const TaskBoardModeController *mode = m_mode ? m_mode->current() : nullptr;
    if (!state || !mode)
        return;
    const TasksView view = TasksView::board(m_boardId);
    m_phase = phaseOf(*state, m_boardId, mode->state());
    m_board = state->boardById(m_boardId);
    m_manages = m_board && state->managesBoard(*m_board);
    m_error = errorStateValue(state->listError(view));
    QVariantList groups;
    m_groupTasks.clear();
    m_columnTasks.clear();
    const std::optional<QList<TodoItem>> list = state->listOf(view);
    if (m_board && list) {
        const QString fallbackName = app() ? app()->l().taskBoardFallbackGroup() : QString();
        for (const taskboard::GroupTasks &section : taskboard::groupTasks(*m_board, *list, fallbackName)) {
            groups.append(QVariantMap{
                {QStringLiteral("id"), section.group.id()},
                {QStringLiteral("name"), section.group.name()},
                {QStringLiteral("group"), QVariant::fromValue(section.group)},
                {QStringLiteral("fallback"), section.fallback},
                {QStringLiteral("managed"), m_manages && section.group.id() > 0},
            });
            m_groupTasks.insert(QString::number(section.group.id()), qmlvalue::list(section.tasks));
        }
        for (TaskStatus status : columnOrder)
            m_columnTasks.insert(wireName(status), qmlvalue::list(taskboard::columnTasks(*list, status)));
    }
    // groupsChanged fires only on a difference, while changed fires on every refresh.
    if (groups != m_groups) {
        m_groups = groups;
        emit groupsChanged();
    }
    emit changed();
}

} // namespace vexlo
