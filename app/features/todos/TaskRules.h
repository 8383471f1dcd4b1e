#pragma once

#include "core/api/models/TaskStatus.h"
#include "core/api/models/TodoItem.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vexlo {

class AuthState;

// A task's effective status: done once it carries a done time, else its status.
TaskStatus taskStatusOf(const TodoItem &task);

// Whether the local calendar date of the task's due time lies before the date of `now` (local
// time). A task due today is never overdue, whatever the hour; only a done time exempts a task.
bool isTaskOverdue(const TodoItem &task, const QDateTime &now);
bool isTaskOverdue(const TodoItem &task);

// The token override of every task call: the company session's mail-service token when no
// mailbox is active and a company session exists; otherwise none (the active mailbox's own).
std::optional<QString> tasksToken(const AuthState &session);

// Two addresses are the same ignoring letter case.
bool sameAddress(const QString &a, const QString &b);
// Two address lists hold the same addresses ignoring case and order, and are equally long.
bool sameEmails(const QStringList &a, const QStringList &b);

} // namespace vexlo
