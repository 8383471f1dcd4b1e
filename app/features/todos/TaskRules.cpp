/*
 * Holds the task rules shared across the feature: effective status, overdue, the session token for
 * task calls and comparing email addresses without regard to letter case.
 */
#include "features/todos/TaskRules.h"

#include "core/auth/AuthState.h"

#include <QSet>

namespace vexlo {

TaskStatus taskStatusOf(const TodoItem &task)
{
    return task.doneAt() ? TaskStatus::done : task.status();
}

bool isTaskOverdue(const TodoItem &task, const QDateTime &now)
{
    if (task.doneAt() || !task.dueAt())
        return false;
    return task.dueAt()->toLocalTime().date() < now.toLocalTime().date();
}

bool isTaskOverdue(const TodoItem &task)
{
    // Uses the current local clock, so repeated calls can differ across midnight.
    return isTaskOverdue(task, QDateTime::currentDateTime());
}

std::optional<QString> tasksToken(const AuthState &session)
{
    // An active mailbox takes precedence even when a company session exists.
    if (!session.activeEmail() && session.company())
        return session.company()->token();
    return std::nullopt;
}

bool sameAddress(const QString &a, const QString &b)
{
    return a.toLower() == b.toLower();
}

bool sameEmails(const QStringList &a, const QStringList &b)
{
    // Unequal lengths fail before any set is built; with equal lengths only the sets are compared,
    // so [x, X] and [x, x] count as the same.
    if (a.size() != b.size())
        return false;
    // As sets: [x, y] and [x, x] are not the same list of people.
    QSet<QString> left;
    for (const QString &address : a)
        left.insert(address.toLower());
    QSet<QString> right;
    for (const QString &address : b)
        right.insert(address.toLower());
    return left == right;
}

} // namespace vexlo
