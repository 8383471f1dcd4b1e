#pragma once

#include "core/api/models/StaffMember.h"
#include "core/api/models/TaskAssignee.h"

#include <QList>
#include <QString>

#include <optional>

namespace vexlo {

class AuthState;

// Who the user is when assigning people: the active mailbox's address, else the company
// session's; the account's label, else the manager's name, else the address.
struct OwnPerson {
    std::optional<QString> email;
    QString name;
};
OwnPerson ownPersonOf(const AuthState &session);

// The people the assignee picker offers, in order: the user when the staff list lacks them;
// every member of the staff (only those of `domain` when any member has exactly that domain),
// named by their trimmed name or their address; then every current assignee no entry has yet,
// so that someone who left can still be taken off. Addresses compare ignoring letter case.
QList<TaskAssignee> assigneeCandidates(const QList<StaffMember> &staff, const QList<TaskAssignee> &current,
                                       const std::optional<QString> &domain, const OwnPerson &own);

// The chosen people after a tap on `person`: taken out when chosen, else added at the end.
QList<TaskAssignee> toggledAssignee(const QList<TaskAssignee> &chosen, const TaskAssignee &person);

} // namespace vexlo
