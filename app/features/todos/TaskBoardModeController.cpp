/*
 * Keeps the board mode as notifier state and mirrors it into the preferences. The constructor
 * queues load, so the stored mode arrives one event after construction. m_chosen lets a set() made
 * before then win over the stored value.
 */
#include "features/todos/TaskBoardModeController.h"

#include "core/platform/Platform.h"
#include "core/platform/Preferences.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

namespace {

const QString kanbanName = QStringLiteral("kanban");

} // namespace

QString taskBoardModeName(TaskBoardMode mode)
{
    return mode == TaskBoardMode::kanban ? kanbanName : QStringLiteral("table");
}

TaskBoardModeController::TaskBoardModeController(Preferences *preferences, QObject *parent)
    : StateNotifier(TaskBoardMode::table, parent)
    , m_preferences(preferences)
{
    // Queued rather than called here, so that a set() during the current event can mark m_chosen
    // first.
    QMetaObject::invokeMethod(this, &TaskBoardModeController::load, Qt::QueuedConnection);
}

void TaskBoardModeController::set(TaskBoardMode mode)
{
    m_chosen = true;
    setState(mode);
    // The state changes even without preferences. Only "kanban" or "table" is ever written.
    if (m_preferences)
        m_preferences->setValue(QLatin1String(preferenceKey), taskBoardModeName(mode));
}

void TaskBoardModeController::set(const QString &name)
{
    set(name == kanbanName ? TaskBoardMode::kanban : TaskBoardMode::table);
}

void TaskBoardModeController::load()
{
    // A choice made before the stored mode was read is the newer one.
    if (m_chosen || !m_preferences)
        return;
    const QVariant stored = m_preferences->value(QLatin1String(preferenceKey));
    // A stored value that is not a string, or any string but "kanban", leaves the table default.
    if (stored.typeId() == QMetaType::QString && stored.toString() == kanbanName)
        setState(TaskBoardMode::kanban);
}

const Provider<TaskBoardModeController> taskBoardModeProvider{[](ProviderContainer &container) {
    return new TaskBoardModeController(container.platform().preferences);
}};

} // namespace vexlo
