#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

class Preferences;

// How boards are shown: a grouped table (the default) or kanban columns.
enum class TaskBoardMode { table, kanban };

// "table" or "kanban": the name stored in the preferences.
QString taskBoardModeName(TaskBoardMode mode);

// The board mode of the installation (not of an account), kept under "vexlo.tasks.boardMode".
// Starts as table and reads the stored mode right after the current event; only a stored
// "kanban" changes it, and only when the user has not chosen a mode before it was read. A
// preference that cannot be read or written leaves the mode in memory only.
class TaskBoardModeController : public StateNotifier<TaskBoardMode> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(QString mode READ modeName NOTIFY stateChanged)
public:
    static constexpr const char *preferenceKey = "vexlo.tasks.boardMode";

    explicit TaskBoardModeController(Preferences *preferences, QObject *parent = nullptr);

    QString modeName() const { return taskBoardModeName(state()); }

    // Shows the mode at once, then stores it.
    void set(TaskBoardMode mode);
    // The same by name, for QML: "kanban" is kanban, any other name table.
    Q_INVOKABLE void set(const QString &name);

private:
    void load();

    Preferences *m_preferences;
    bool m_chosen = false;
};

extern const Provider<TaskBoardModeController> taskBoardModeProvider;

} // namespace vexlo
