#pragma once

#include "AppFacade.h"
#include "core/api/models/TaskBoard.h"
#include "core/api/models/TodoItem.h"
#include "core/state/ProviderWatch.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vexlo {

class TasksController;
struct TasksState;

// What the task detail shows of one task, looked up by id in the tasks state at every change:
// the task, its board (none for a task without a board or with a board not in the list), the
// manage flag of that board, and the texts of the header and the property rows (`view`). The
// screen is told of a change only when one of the three selections changed, and of new texts
// also when the language or the theme changes. Once the task is gone from the state (deleted
// here or elsewhere, another account) `present` turns false and `vanished` is emitted once: the
// screen then closes its own route.
class TaskDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY inputsChanged)
    Q_PROPERTY(qint64 taskId READ taskId WRITE setTaskId NOTIFY inputsChanged)
    Q_PROPERTY(bool present READ present NOTIFY selectionChanged)
    Q_PROPERTY(QVariant task READ taskValue NOTIFY selectionChanged)
    Q_PROPERTY(QVariant board READ boardValue NOTIFY selectionChanged)
    Q_PROPERTY(bool manages READ manages NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
public:
    explicit TaskDetailModel(QObject *parent = nullptr);
    ~TaskDetailModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    qint64 taskId() const { return m_taskId; }
    void setTaskId(qint64 id);

    bool present() const { return m_task.has_value(); }
    QVariant taskValue() const;
    QVariant boardValue() const;
    bool manages() const { return m_manages; }
    // Header and rows: origin, originDot, originColor, title, note, showGroup, groupName,
    // groupColor, showAssignees, showAuthor, authorName, authorEmail, status, priority,
    // startText, hasStart, dueText, hasDue, overdue, checklistHeader, updatesHeader. Built anew
    // when the selections, the language or the theme change.
    QVariantMap view() const;

    // The selections of `state` for the task id.
    struct Selection {
        std::optional<TodoItem> task;
        std::optional<TaskBoard> board;
        bool manages = false;
        bool operator==(const Selection &) const = default;
    };
    static Selection select(const TasksState &state, qint64 taskId);
    // The texts of `selection`, in the language of `l`, dates seen from `now`.
    static QVariantMap viewOf(const Selection &selection, const L &l, const AppColors &c, const QDateTime &now);

signals:
    void inputsChanged();
    void selectionChanged();
    void viewChanged();
    void vanished();

private:
    void follow();
    void refresh();

    QPointer<AppFacade> m_app;
    qint64 m_taskId = 0;
    std::optional<TodoItem> m_task;
    std::optional<TaskBoard> m_board;
    bool m_manages = false;
    bool m_told = false;
    std::unique_ptr<ProviderWatch<TasksController>> m_watch;
};

} // namespace vexlo
