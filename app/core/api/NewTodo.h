#pragma once

#include "core/api/models/TaskPriority.h"
#include "core/api/models/TaskStatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vexlo {

// A task to create, named:
//   api.createTodo({.title = "Ship", .dueAt = when, .boardId = 2}, token);
// Fields that are none are left out of the request, and so is an empty assignee list. Without
// a board the task is a personal to-do.
struct NewTodo {
    QString title{};
    std::optional<QString> note{};
    std::optional<QDateTime> startAt{};
    std::optional<QDateTime> dueAt{};
    std::optional<qint64> boardId{};
    std::optional<qint64> groupId{};
    QStringList assigneeEmails{};
    TaskStatus status = TaskStatus::todo;
    std::optional<TaskPriority> priority{};
};

} // namespace vexlo
