#pragma once

#include "AppFacade.h"
#include "core/widgets/SnackHost.h"
#include "features/todos/TaskBoardModeController.h"
#include "features/todos/TaskViewProviders.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vexlo {

class TasksController;

// The task changes the task screens start, for their QML: each applies one operation of the
// tasks state of the moment (`todosProvider`), reports a refusal on the snack host
// it is given (taken when the change starts, so the report survives the control that started
// it) and, when given, calls `done(ok)` once the server has answered. Tasks, assignees,
// checklist lines and attachments come as the models' QML values.
//   TaskEdits { id: taskEdits; app: App }   ...   edits.setStatus(task, "done", App.snacks)
class TaskEdits : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
public:
    explicit TaskEdits(QObject *parent = nullptr) : QObject(parent) {}

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    Q_INVOKABLE void setStatus(const QVariant &task, const QString &status, vexlo::SnackHost *snacks,
                               const QJSValue &done = {});
    // `priority`: a wire name, or undefined/"" to clear it.
    Q_INVOKABLE void setPriority(const QVariant &task, const QVariant &priority, vexlo::SnackHost *snacks,
                                 const QJSValue &done = {});
    // `when`: a date, or undefined to clear it.
    Q_INVOKABLE void setDue(const QVariant &task, const QVariant &when, vexlo::SnackHost *snacks, const QJSValue &done = {});
    Q_INVOKABLE void setStart(const QVariant &task, const QVariant &when, vexlo::SnackHost *snacks,
                              const QJSValue &done = {});
    Q_INVOKABLE void moveToGroup(const QVariant &task, qint64 groupId, vexlo::SnackHost *snacks, const QJSValue &done = {});
    Q_INVOKABLE void setAssignees(const QVariant &task, const QVariant &people, vexlo::SnackHost *snacks,
                                  const QJSValue &done = {});
    Q_INVOKABLE void removeAssignee(const QVariant &task, const QString &email, vexlo::SnackHost *snacks,
                                    const QJSValue &done = {});
    Q_INVOKABLE void remove(const QVariant &task, vexlo::SnackHost *snacks, const QJSValue &done = {});
    Q_INVOKABLE void toggleChecklistItem(qint64 taskId, const QVariant &item, vexlo::SnackHost *snacks,
                                         const QJSValue &done = {});
    Q_INVOKABLE void removeChecklistItem(qint64 taskId, const QVariant &item, vexlo::SnackHost *snacks,
                                         const QJSValue &done = {});
    Q_INVOKABLE void addChecklistItem(qint64 taskId, const QString &title, vexlo::SnackHost *snacks,
                                      const QJSValue &done = {});

    // A new task titled `title` (trimmed by the caller) on board `boardId` (undefined for
    // Personal), in group `groupId` (undefined for none), with the status's wire name.
    Q_INVOKABLE void add(const QString &title, const QVariant &boardId, const QVariant &groupId, const QString &status,
                         vexlo::SnackHost *snacks, const QJSValue &done = {});

    // Done when the task has no done time, else not started.
    Q_INVOKABLE void toggle(const QVariant &task, vexlo::SnackHost *snacks, const QJSValue &done = {});

    // A board named `name` in `domain` (undefined or "" for none); `done(ok, board)` is given
    // the created board.
    Q_INVOKABLE void addBoard(const QString &name, const QVariant &domain, vexlo::SnackHost *snacks,
                              const QJSValue &done = {});

    // Boards and groups, each given as its QML value.
    Q_INVOKABLE void renameBoard(const QVariant &board, const QString &name, vexlo::SnackHost *snacks,
                                 const QJSValue &done = {});
    Q_INVOKABLE void deleteBoard(const QVariant &board, vexlo::SnackHost *snacks, const QJSValue &done = {});
    // A group named `name` at the end of the board's groups, in the first palette colour its
    // groups (as the tasks state holds them now) do not use.
    Q_INVOKABLE void addGroup(const QVariant &board, const QString &name, vexlo::SnackHost *snacks,
                              const QJSValue &done = {});
    // `name` and `color`: a text, or undefined to leave it as it is.
    Q_INVOKABLE void updateGroup(const QVariant &group, const QVariant &name, const QVariant &color,
                                 vexlo::SnackHost *snacks, const QJSValue &done = {});
    Q_INVOKABLE void deleteGroup(const QVariant &group, vexlo::SnackHost *snacks, const QJSValue &done = {});

    // Keeps a task that came from outside the loaded lists, so that its detail finds it.
    Q_INVOKABLE void adopt(const QVariant &task);
    // The board id of the view a task's detail opens with: its board, undefined for Personal.
    Q_INVOKABLE static QVariant viewBoardOf(const QVariant &task);

    // How boards are shown (its `mode` and set(name)).
    Q_INVOKABLE vexlo::TaskBoardModeController *boardMode() const;

    // The staff list of the assignee picker, and the people it offers (TaskPeople).
    Q_INVOKABLE vexlo::TaskStaffNotifier *staff() const;
    Q_INVOKABLE QVariantList candidates(const QVariant &current, const QVariant &domain) const;
    Q_INVOKABLE static QVariantList toggled(const QVariant &chosen, const QVariant &person);
    Q_INVOKABLE static bool chosen(const QVariant &chosen, const QString &email);

    // Runs an operation of the tasks state with the reporting above; false, and nothing run,
    // when there is no state. `done` gets `answer(ok)`, by default just `ok`.
    bool run(const std::function<QCoro::Task<>(TasksController &)> &operation, SnackHost *snacks,
             const QJSValue &done, const char *what, std::function<QJSValueList(bool)> answer = {});

signals:
    void appChanged();

private:
    TasksController *tasks() const;

    QPointer<AppFacade> m_app;
};

} // namespace vexlo
