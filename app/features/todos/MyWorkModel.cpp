/*
 * Builds the My work screen's data from the tasks state. refresh buckets the My work list with
 * bucketMyWork at the current time. Each non-empty bucket becomes a section map holding its key,
 * caption, count, colour tone and tasks, and refresh also sets the phase and error shown around
 * them. origin names the board and group a task comes from, and rowHeightAt sizes rows by the text
 * scale.
 */
#include "features/todos/MyWorkModel.h"

#include "core/api/models/QmlValue.h"
#include "core/errors/ApiErrorValue.h"
#include "core/theme/TextScale.h"
#include "features/todos/MyWork.h"
#include "features/todos/TaskBoardLayout.h"
#include "features/todos/TaskFormat.h"
#include "features/todos/TasksController.h"

#include <algorithm>

namespace vexlo {

// 54 at scale 1, growing with the scale up to 90: scale 1.5 gives 81, 2 gives 90 and 0.8 gives 54.
qreal MyWorkModel::rowHeightAt(qreal textScale) { return std::clamp(54 * textScale, qreal(54), qreal(90)); }

qreal MyWorkModel::rowHeight() const { return rowHeightAt(appliedTextScale()); }

QVariantMap MyWorkModel::origin(const TodoItem &task, const QList<TaskBoard> &boards, const AppColors &c)
{
    // A task without a board id matches no board and so shows no origin.
    const auto board = std::find_if(boards.begin(), boards.end(),
                                    [&task](const TaskBoard &b) { return task.boardId() && b.id() == *task.boardId(); });
    if (board == boards.end())
        return QVariantMap{{QStringLiteral("show"), false}, {QStringLiteral("text"), QString()},
                           {QStringLiteral("color"), c.textTertiary}};
    const std::optional<TaskGroup> group = taskboard::groupOf(*board, task);
    const QString text = group ? board->name() + QStringLiteral(" · ") + group->name() : board->name();
    // The group's colour when its hex parses, else the tertiary text colour; a task with no group
    // shows only the board's name.
    const QColor color = group ? taskHexColor(group->color()).value_or(c.textTertiary) : c.textTertiary;
    return QVariantMap{{QStringLiteral("show"), true}, {QStringLiteral("text"), text}, {QStringLiteral("color"), color}};
}

QVariantMap MyWorkModel::originOf(const QVariant &task) const
{
    const TasksState *state = tasksState();
    // Light colours when no app is set.
    const AppColors colors = app() ? app()->c() : AppColors::light();
    return origin(task.value<TodoItem>(), state ? state->boards : QList<TaskBoard>(), colors);
}

void MyWorkModel::refresh()
{
    const TasksState *state = tasksState();
    // With no tasks state or app, the previous sections stay and changed is not emitted.
    if (!state || !app())
        return;
    const L l = app()->l();
    const AppColors c = app()->c();
    m_phase = taskListPhase(*state, myWorkView);
    m_error = errorStateValue(state->listError(myWorkView));
    m_sections.clear();
    // Without a loaded list the sections stay empty and the phase is what taskListPhase gave.
    if (const std::optional<QList<TodoItem>> list = state->listOf(myWorkView)) {
        for (const auto &[bucket, tasks] : bucketMyWork(*list, QDateTime::currentDateTime())) {
            if (tasks.isEmpty())
                continue;
            QColor tone = c.text;
            if (bucket == MyWorkBucket::overdue)
                tone = c.danger;
            else if (bucket == MyWorkBucket::today)
                tone = c.warning;
            else if (bucket == MyWorkBucket::done)
                tone = c.success;
            m_sections.append(QVariantMap{{QStringLiteral("bucket"), myWorkBucketName(bucket)},
                                          {QStringLiteral("label"), myWorkBucketLabel(l, bucket)},
                                          {QStringLiteral("count"), l.tasksGroupCount(tasks.size())},
                                          {QStringLiteral("tone"), tone},
                                          {QStringLiteral("tasks"), qmlvalue::list(tasks)}});
        }
        // A loaded list whose buckets are all empty overrides the phase with "empty".
        if (m_sections.isEmpty())
            m_phase = QStringLiteral("empty");
    }
    emit changed();
}

} // namespace vexlo
