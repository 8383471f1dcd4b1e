#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "features/todos/TaskViewProviders.h"
#include "features/todos/TasksView.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vexlo {

class TasksController;
struct TasksState;

// The rule of the desktop tasks workspace for which list it shows.
struct TasksWorkspace {
    // The chosen view when it can be shown: My work and Personal always, a board while the
    // state still holds it. Otherwise none while the board list loads and no board is known
    // yet, then My work when there are boards, else Personal. Never written back.
    static std::optional<TasksView> resolve(const std::optional<TasksView> &chosen, const TasksState &state);
};

// A view as the task screens' QML passes it: {kind: "mine" | "personal" | "board", boardId}.
QVariantMap tasksViewValue(const std::optional<TasksView> &view);
std::optional<TasksView> tasksViewOf(const QVariant &value);

// The number of tasks without a done time in the loaded My work list; none while it is not
// loaded.
std::optional<qint64> openMyWorkCount(const TasksState &state);

// What the desktop tasks workspace and the phone tasks screen show of the tasks state: the
// resolved view, the rows of the view list with their counts, and the board list's error.
// Choosing a view stores it in taskWorkspaceViewProvider.
class TasksWorkspaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // The view shown (see tasksViewValue), {kind: "none"} while nothing can be shown yet.
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    // The header's title for the view shown.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The board of the view shown, undefined unless it is a board the state holds.
    Q_PROPERTY(QVariant board READ board NOTIFY changed)
    Q_PROPERTY(bool managesBoard READ managesBoard NOTIFY changed)
    Q_PROPERTY(bool hasBoards READ hasBoards NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(QStringList managed READ managed NOTIFY changed)
    // The board list, each {id, name, count}: count the open count, 0 when absent.
    Q_PROPERTY(QVariantList boards READ boards NOTIFY changed)
    // The open tasks of My work, -1 while My work is not loaded.
    Q_PROPERTY(qint64 myWorkCount READ myWorkCount NOTIFY changed)
    Q_PROPERTY(qint64 personalOpen READ personalOpen NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The board list's failure as ErrorState reads it; undefined without one.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
public:
    explicit TasksWorkspaceModel(QObject *parent = nullptr);
    ~TasksWorkspaceModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    QVariantMap view() const;
    QString title() const;
    QVariant board() const;
    bool managesBoard() const;
    bool hasBoards() const;
    bool canManage() const;
    QStringList managed() const;
    QVariantList boards() const;
    qint64 myWorkCount() const;
    qint64 personalOpen() const;
    bool loading() const;
    QVariant error() const;

    // The board with that id as the state holds it now, undefined when it holds none.
    Q_INVOKABLE QVariant boardValue(qint64 id) const;
    // Whether the user manages that board (TasksState::managesBoard).
    Q_INVOKABLE bool manages(const QVariant &board) const;

    // Shows that view from now on (a {kind, boardId} value); undefined clears the choice.
    Q_INVOKABLE void choose(const QVariant &view);
    // The view shown loaded again, and the board list, without waiting for either.
    Q_INVOKABLE void refresh();
    // The board list loaded again; `done` is called once it has finished.
    Q_INVOKABLE void reloadBoards(const QJSValue &done = {});

signals:
    void appChanged();
    void changed();

private:
    const TasksState *state() const;
    std::optional<TasksView> resolved() const;

    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<TasksController>> m_tasks;
    std::unique_ptr<ProviderWatch<TaskWorkspaceViewNotifier>> m_chosen;
};

} // namespace vexlo
