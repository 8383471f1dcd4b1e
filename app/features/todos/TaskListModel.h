#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "features/todos/TasksView.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vexlo {

class TasksController;
struct TasksState;

// What a list screen shows of a view's list: "list" once it is loaded; "error" when its first
// load failed and no retry runs; else "skeleton".
QString taskListPhase(const TasksState &state, const TasksView &view);

// The common part of the models of task list screens: follows the tasks state and asks for
// the list of its view right after it is placed (and again when its view changes), so a list
// is loaded or refreshed each time it comes into view. Subclasses say which view and what
// they make of the state (`refresh`).
class TaskListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the list models")
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
public:
    explicit TaskListModel(QObject *parent = nullptr);
    ~TaskListModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    // Loads the view's list again; `done` is called once it has finished (refusals included).
    Q_INVOKABLE void reload(const QJSValue &done = {});

signals:
    void appChanged();

protected:
    // The view followed now; none before there is one.
    virtual std::optional<TasksView> followedView() const { return std::nullopt; }
    // The state changed (or the language, or the view): work out what is shown.
    virtual void refresh() {}

    const TasksState *tasksState() const;
    TasksController *tasks() const;
    // Asks for the view's list after the current event, as the list comes into view (nothing
    // more while its first load is on its way); a later request replaces it.
    void scheduleLoad();
    // Called by setApp before the first refresh, for the subclass's own watches.
    virtual void follow(ProviderContainer &) {}

private:
    // `shown`: the list came into view, rather than an explicit refresh that always asks.
    void load(const QJSValue &done, bool shown);

    QPointer<AppFacade> m_app;
    quint64 m_loadAsked = 0;
    std::unique_ptr<ProviderWatch<TasksController>> m_tasks;
};

} // namespace vexlo
