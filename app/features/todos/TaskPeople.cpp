/*
 * Works out who the user is and which people the task assignee picker offers and keeps.
 * `ownPersonOf` derives the user from the session, `assigneeCandidates` builds the picker's
 * ordered list from the staff, the current assignees and that person, and `toggledAssignee`
 * applies a tap to the chosen list. All comparisons of addresses go through `sameAddress`.
 */
#include "features/todos/TaskPeople.h"

#include "core/auth/AuthState.h"
#include "features/todos/TaskRules.h"

#include <algorithm>

namespace vexlo {

OwnPerson ownPersonOf(const AuthState &session)
{
    OwnPerson own;
    // With neither an active mailbox nor a company session, the email stays empty and the name
    // ends as an empty string.
    if (session.activeEmail())
        own.email = session.activeEmail();
    else if (session.company())
        own.email = session.company()->email();
    if (session.account() && !session.account()->label().trimmed().isEmpty())
        own.name = session.account()->label();
    else if (session.company() && session.company()->name() && !session.company()->name()->trimmed().isEmpty())
        own.name = *session.company()->name();
    else
        own.name = own.email.value_or(QString());
    return own;
}

QList<TaskAssignee> assigneeCandidates(const QList<StaffMember> &staff, const QList<TaskAssignee> &current,
                                       const std::optional<QString> &domain, const OwnPerson &own)
{
    QList<StaffMember> members = staff;
    // The domain comparison is exact and case-sensitive; when no member matches, the whole staff
    // list stays.
    if (domain) {
        const bool anyOfDomain = std::any_of(staff.begin(), staff.end(),
                                             [&](const StaffMember &member) { return member.domain() == *domain; });
        if (anyOfDomain) {
            members.clear();
            for (const StaffMember &member : staff) {
                if (member.domain() == *domain)
                    members.append(member);
            }
        }
    }
    QList<TaskAssignee> out;
    // Captures `out` by reference, so it sees every entry appended so far, the user and staff
    // included.
    const auto listed = [&out](const QString &email) {
        return std::any_of(out.begin(), out.end(), [&](const TaskAssignee &entry) { return sameAddress(entry.email(), email); });
    };
    if (own.email && !own.email->isEmpty()) {
        // The user counts as on staff only against the filtered members, so a user outside
        // `domain` is added as an extra first entry.
        const bool onStaff = std::any_of(members.begin(), members.end(),
                                         [&](const StaffMember &member) { return sameAddress(member.email(), *own.email); });
        if (!onStaff)
            out.append(TaskAssignee(*own.email, own.name));
    }
    for (const StaffMember &member : members) {
        const QString name = member.name().value_or(QString()).trimmed();
        out.append(TaskAssignee(member.email(), name.isEmpty() ? member.email() : name));
    }
    for (const TaskAssignee &assignee : current) {
        // Each current assignee appended makes later ones with the same address count as listed,
        // so repeats among the current assignees collapse into one entry.
        if (!listed(assignee.email()))
            out.append(assignee);
    }
    return out;
}

QList<TaskAssignee> toggledAssignee(const QList<TaskAssignee> &chosen, const TaskAssignee &person)
{
    QList<TaskAssignee> out;
    bool removed = false;
    for (const TaskAssignee &entry : chosen) {
        // Every entry with the address is removed, not only the first one.
        if (sameAddress(entry.email(), person.email()))
            removed = true;
        else
            out.append(entry);
    }
    if (!removed)
        out.append(person);
    return out;
}

} // namespace vexlo
