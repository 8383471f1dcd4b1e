#pragma once

#include "core/api/models/TaskBoard.h"
#include "core/api/models/TodoItem.h"
#include "core/errors/ApiError.h"
#include "features/todos/TasksView.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace vexlo {

// The loaded task lists in the order they were first loaded.
using TaskViewLists = QList<std::pair<TasksView, QList<TodoItem>>>;

// Everything the task screens show: the boards the user sees, the domains whose boards the
// user manages, the count of open personal tasks, one loaded list per view, the views whose
// first load runs, the error of each view's failed first load, the tasks opened from outside
// the lists, and the state of the board list. Immutable: every change builds new collections.
struct TasksState {
    Q_GADGET
    QML_VALUE_TYPE(tasksState)
    Q_PROPERTY(QVariantList boards READ qmlBoards CONSTANT)
    Q_PROPERTY(QStringList managed MEMBER managed CONSTANT)
    Q_PROPERTY(qint64 personalOpen MEMBER personalOpen CONSTANT)
    Q_PROPERTY(bool loading MEMBER loading CONSTANT)
    Q_PROPERTY(bool canManage READ canManage CONSTANT)
    // The message of the failed board-list load, empty without one.
    Q_PROPERTY(QString errorMessage READ errorMessage CONSTANT)

public:
    QList<TaskBoard> boards;
    QStringList managed;
    qint64 personalOpen = 0;
    TaskViewLists lists;
    QSet<TasksView> fetching;
    QHash<TasksView, ApiError> listErrors;
    QHash<qint64, TodoItem> loose;
    bool loading = true;
    std::optional<ApiError> error;

    // The fields a copy changes, in field order; an absent one is kept. `clearError` empties
    // `error` and wins over a given one.
    struct Change {
        std::optional<QList<TaskBoard>> boards{};
        std::optional<QStringList> managed{};
        std::optional<qint64> personalOpen{};
        std::optional<TaskViewLists> lists{};
        std::optional<QSet<TasksView>> fetching{};
        std::optional<QHash<TasksView, ApiError>> listErrors{};
        std::optional<QHash<qint64, TodoItem>> loose{};
        std::optional<bool> loading{};
        std::optional<ApiError> error{};
        bool clearError = false;
    };
    TasksState copyWith(const Change &change) const;

    bool canManage() const { return !managed.isEmpty(); }
    // The first copy of the task in the lists (in load order, each front to back), else the
    // one opened from outside, else none.
    std::optional<TodoItem> itemOf(qint64 id) const;
    // The loaded list of the view; none when it is not loaded.
    std::optional<QList<TodoItem>> listOf(const TasksView &view) const;
    // The index of the view in `lists`, -1 when it is not loaded.
    qsizetype indexOfView(const TasksView &view) const;
    std::optional<ApiError> listError(const TasksView &view) const;
    // Through the board's own flag, or its domain among `managed` (exact comparison).
    bool managesBoard(const TaskBoard &board) const;
    std::optional<TaskBoard> boardById(std::optional<qint64> id) const;

    QString errorMessage() const { return error ? error->message() : QString(); }

private:
    QVariantList qmlBoards() const;
};

} // namespace vexlo
