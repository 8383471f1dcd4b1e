#pragma once

#include "core/api/models/TaskPriority.h"
#include "core/api/models/TaskStatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vexlo {

// The fields a task update sends, named:
//   api.updateTodo(id, token, {.dueAt = when});
//   api.updateTodo(id, token, {.status = TaskStatus::done, .clearPriority = true});
// Only the fields given go into the request. A clear sends null and wins over a value given for
// the same field. An empty assignee list is sent as such: it takes every assignee off the task.
struct TodoChanges {
    std::optional<QString> title{};
    std::optional<QString> note{};
    std::optional<TaskStatus> status{};
    std::optional<TaskPriority> priority{};
    bool clearPriority = false;
    std::optional<QDateTime> startAt{};
    bool clearStart = false;
    std::optional<QDateTime> dueAt{};
    bool clearDue = false;
    std::optional<qint64> groupId{};
    std::optional<QStringList> assigneeEmails{};
};

} // namespace vexlo
