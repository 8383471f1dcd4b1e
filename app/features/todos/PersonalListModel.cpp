/*
 * Builds what the personal list shows from the tasks state. refresh reads the personal view's
 * phase, error and list, splits the list by effective status through sectionsOf, and emits
 * changed. QML then calls summaryOf for each row, and each call takes the current time.
 */
#include "features/todos/PersonalListModel.h"

#include "core/api/models/QmlValue.h"
#include "core/errors/ApiErrorValue.h"
#include "features/todos/TaskBoardLayout.h"
#include "features/todos/TaskFormat.h"
#include "features/todos/TaskRules.h"
#include "features/todos/TaskText.h"
#include "features/todos/TasksController.h"

namespace vexlo {

QString PersonalListModel::summary(const TodoItem &task, const L &l, const QDateTime &now)
{
    QStringList parts;
    // The overdue prefix only comes with a due time. A task with neither a due time nor a
    // non-blank note gives an empty string.
    if (task.dueAt()) {
        const QString date = formatTaskDate(*task.dueAt(), l, now);
        parts.append(isTaskOverdue(task, now) ? l.taskOverdue() + QStringLiteral(" · ") + date : date);
    }
    const QString note = task.note().value_or(QString()).trimmed();
    if (!note.isEmpty())
        parts.append(note);
    return parts.join(QStringLiteral(" · "));
}

QVariantMap PersonalListModel::summaryOf(const QVariant &task) const
{
    const TodoItem item = task.value<TodoItem>();
    const QDateTime now = QDateTime::currentDateTime();
    // Without an app, the default L supplies the strings.
    return QVariantMap{{QStringLiteral("text"), summary(item, app() ? app()->l() : L(), now)},
                       {QStringLiteral("overdue"), isTaskOverdue(item, now)}};
}

QVariantList PersonalListModel::sectionsOf(const QList<TodoItem> &tasks, const L &l)
{
    QVariantList out;
    for (const TaskStatus status : {TaskStatus::todo, TaskStatus::doing, TaskStatus::stuck, TaskStatus::done}) {
        const QList<TodoItem> shown = taskboard::columnTasks(tasks, status);
        if (shown.isEmpty())
            continue;
        const QString header =
            TaskText::statusLabel(l, wireName(status)) + QStringLiteral(" · ") + QString::number(shown.size());
        out.append(QVariantMap{{QStringLiteral("status"), wireName(status)},
                               {QStringLiteral("header"), header},
                               {QStringLiteral("tasks"), qmlvalue::list(shown)}});
    }
    return out;
}

void PersonalListModel::refresh()
{
    const TasksState *state = tasksState();
    // Without the tasks state or the app, the previous phase, sections and error stay, and no
    // changed is emitted.
    if (!state || !app())
        return;
    m_phase = taskListPhase(*state, personalView);
    m_error = errorStateValue(state->listError(personalView));
    m_sections.clear();
    // When no list is there yet, the phase from taskListPhase stands and the sections stay empty.
    // A list that gives no section at all turns the phase to "empty".
    if (const std::optional<QList<TodoItem>> list = state->listOf(personalView)) {
        m_sections = sectionsOf(*list, app()->l());
        if (m_sections.isEmpty())
            m_phase = QStringLiteral("empty");
    }
    emit changed();
}

} // namespace vexlo
