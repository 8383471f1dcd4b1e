#pragma once

#include "core/api/models/TaskBoard.h"
#include "core/state/ProviderWatch.h"
#include "features/todos/TaskBoardLayout.h"
#include "features/todos/TaskBoardModeController.h"
#include "features/todos/TaskListModel.h"
#include "features/todos/TaskViewProviders.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vexlo {

struct TasksState;

// What the board view shows of one board, worked out from the tasks state, the board mode and
// the collapsed groups at each of their changes: which presentation (`phase`), the board and
// whether the user manages it, the table's groups with their tasks and the kanban columns.
// Placing it, and giving it another board id, asks for the board's list right after the
// current event (TaskListModel); the screen follows the state while that load runs.
class TaskBoardModel : public TaskListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 boardId READ boardId WRITE setBoardId NOTIFY boardIdChanged)
    // "table", "kanban", "skeleton", "error" or "empty".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QVariant board READ boardValue NOTIFY changed)
    Q_PROPERTY(bool manages READ manages NOTIFY changed)
    // One map per section of the table: id, name, group (the TaskGroup; a stand-in for a
    // board without groups), fallback, managed (its menu shows). Told only when it changes, so
    // that the sections (and their add fields) stay while tasks change.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    // The tasks shown in each section, by the section's id (as text).
    Q_PROPERTY(QVariantMap groupTasks READ groupTasks NOTIFY changed)
    // The tasks of each kanban column, by status ("todo", "doing", "stuck", "done").
    Q_PROPERTY(QVariantMap columnTasks READ columnTasks NOTIFY changed)
    // The first group's id, undefined on a board without groups.
    Q_PROPERTY(QVariant firstGroupId READ firstGroupId NOTIFY changed)
    // The failed first load, as ErrorState reads it; undefined without one.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList collapsed READ collapsed NOTIFY collapsedChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight CONSTANT)
public:
    explicit TaskBoardModel(QObject *parent = nullptr);
    ~TaskBoardModel() override;

    qint64 boardId() const { return m_boardId; }
    void setBoardId(qint64 id);

    QString phase() const { return m_phase; }
    QVariant boardValue() const;
    bool manages() const { return m_manages; }
    QVariantList groups() const { return m_groups; }
    QVariantMap groupTasks() const { return m_groupTasks; }
    QVariantMap columnTasks() const { return m_columnTasks; }
    QVariant firstGroupId() const;
    QVariant error() const { return m_error; }
    QVariantList collapsed() const;
    qreal rowHeight() const;

    // What the view shows of board `boardId` in `mode`.
    static QString phaseOf(const TasksState &state, qint64 boardId, TaskBoardMode mode);

    // The kanban columns for a view `width` wide: {inset, room, fits, columnWidth}.
    Q_INVOKABLE static QVariantMap kanbanLayout(qreal width, bool wideWindow);

    // Collapses the group, or expands it when it is collapsed; for every board.
    Q_INVOKABLE void toggleCollapsed(qint64 groupId);

signals:
    void boardIdChanged();
    void changed();
    void groupsChanged();
    void collapsedChanged();

protected:
    std::optional<TasksView> followedView() const override;
    void refresh() override;
    void follow(ProviderContainer &container) override;

private:
    qint64 m_boardId = 0;
    QString m_phase = QStringLiteral("skeleton");
    std::optional<TaskBoard> m_board;
    bool m_manages = false;
    QVariantList m_groups;
    QVariantMap m_groupTasks;
    QVariantMap m_columnTasks;
    QVariant m_error;
    std::unique_ptr<ProviderWatch<TaskBoardModeController>> m_mode;
    std::unique_ptr<ProviderWatch<CollapsedGroupsNotifier>> m_collapsed;
};

} // namespace vexlo
