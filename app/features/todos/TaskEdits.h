#pragma once

#include "AppFacade.h"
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
// tasks state of the moment (`todosProvider`), reports a refusal on the snack-bar messenger
// it is given (taken when the change starts, so the report survives the control that started
// it) and, when given, calls `done(ok)` once the server has answered. Tasks, assignees,
// checklist lines and attachments come as the models' QML values.
//   TaskEdits { id: taskEdits; app: App }   ...   edits.setStatus(task, "done", snack)
class TaskEdits : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
public:
    explicit TaskEdits(QObject *parent = nullptr) : QObject(parent) {}

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    Q_INVOKABLE void setStatus(const QVariant &task, const QString &status, QObject *messenger,
                               const QJSValue &done = {});
    // `priority`: a wire name, or undefined/"" to clear it.
    Q_INVOKABLE void setPriority(const QVariant &task, const QVariant &priority, QObject *messenger,
                                 const QJSValue &done = {});
    // `when`: a date, or undefined to clear it.
    Q_INVOKABLE void setDue(const QVariant &task, const QVariant &when, QObject *messenger, const QJSValue &done = {});
    Q_INVOKABLE void setStart(const QVariant &task, const QVariant &when, QObject *messenger,
                              const QJSValue &done = {});
    Q_INVOKABLE void moveToGroup(const QVariant &task, qint64 groupId, QObject *messenger, const QJSValue &done = {});
    Q_INVOKABLE void setAssignees(const QVariant &task, const QVariant &people, QObject *messenger,
                                  const QJSValue &done = {});
    Q_INVOKABLE void removeAssignee(const QVariant &task, const QString &email, QObject *messenger,
                                    const QJSValue &done = {});
    Q_INVOKABLE void remove(const QVariant &task, QObject *messenger, const QJSValue &done = {});
    Q_INVOKABLE void toggleChecklistItem(qint64 taskId, const QVariant &item, QObject *messenger,
                                         const QJSValue &done = {});
    Q_INVOKABLE void removeChecklistItem(qint64 taskId, const QVariant &item, QObject *messenger,
                                         const QJSValue &done = {});
    Q_INVOKABLE void addChecklistItem(qint64 taskId, const QString &title, QObject *messenger,
                                      const QJSValue &done = {});

    // Keeps a task that came from outside the loaded lists, so that its detail finds it.
    Q_INVOKABLE void adopt(const QVariant &task);
    // The board id of the view a task's detail opens with: its board, undefined for Personal.
    Q_INVOKABLE static QVariant viewBoardOf(const QVariant &task);

    // The staff list of the assignee picker, and the people it offers (TaskPeople).
    Q_INVOKABLE vexlo::TaskStaffNotifier *staff() const;
    Q_INVOKABLE QVariantList candidates(const QVariant &current, const QVariant &domain) const;
    Q_INVOKABLE static QVariantList toggled(const QVariant &chosen, const QVariant &person);
    Q_INVOKABLE static bool chosen(const QVariant &chosen, const QString &email);

    // Runs an operation of the tasks state with the reporting above; false, and nothing run,
    // when there is no state.
    bool run(const std::function<QCoro::Task<>(TasksController &)> &operation, QObject *messenger,
             const QJSValue &done, const char *what);

signals:
    void appChanged();

private:
    TasksController *tasks() const;

    QPointer<AppFacade> m_app;
};

} // namespace vexlo
