/*
 * Registers the account-deletion route on the router. A request must carry `confirm` set to JSON
 * true, or a field error comes back before anything changes. For a mailbox session,
 * `forgetAccount` clears what the service stores for that mailbox, and then every session of the
 * account ends. For a manager token only the sessions end. The answer reports whether the caller
 * was the manager.
 */
#include "DeletionRoutes.h"

#include "Answers.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Router.h"

namespace vexlo::dev {

namespace {

// What the service keeps of a mailbox's account besides the mailbox itself.
void forgetAccount(DemoMailbox &box, DemoTasks &tasks)
{
    // The stored data is reset in place; owner, password, folders and messages are left as they
    // are.
    box.contacts = {};
    box.signatures = {};
    box.settings = {};
    box.twoFactorCode.clear();
    box.twoFactorPendingKey.clear();
    box.pendingRecoveryCodes.clear();
    box.recoveryCodes.clear();
    box.avatar.clear();
    box.logo.clear();
    QJsonArray kept;
    // Builds a new list holding every board task plus the personal tasks of other owners. For
    // example, a task with a null board_id whose owner differs from the mailbox address only in
    // letter case is dropped, while the same task with board_id 4 is kept.
    for (const QJsonValue &todo : std::as_const(tasks.todos)) {
        const QJsonObject task = todo.toObject();
        const bool personal = !task.contains(QStringLiteral("board_id")) || task.value(QStringLiteral("board_id")).isNull();
        if (!personal || task.value(QStringLiteral("owner")).toString().compare(box.owner.email, Qt::CaseInsensitive) != 0)
            kept.append(task);
    }
    tasks.todos = kept;
}

} // namespace

void DeletionRoutes::add(Router &router, DemoWorld &world)
{
    router.add("DELETE", QStringLiteral("/api/v1/me"), [&world](ApiCall &call) {
        // Only the JSON value true passes; the string "true" or the number 1 gets the field error.
        if (call.body.value(QStringLiteral("confirm")) != QJsonValue(true))
            return answers::fieldError(QStringLiteral("confirm"), QStringLiteral("Confirm the deletion."));
        // For a manager token the clean-up is skipped, and the flag is also passed on to
        // endSessions.
        const bool manager = world.isManagerToken(call.token);
        if (!manager) {
            // With no mailbox for the account (null), nothing is cleared, but the sessions below
            // still end.
            if (DemoMailbox *box = world.mailbox(call.account))
                forgetAccount(*box, world.tasks());
        }
        // Every device of the account is signed out, this one included.
        world.endSessions(call.account, manager);
        return answers::data(QJsonObject{{QStringLiteral("corvane_account"), manager}});
    }, guards::anySession(world));
}

} // namespace vexlo::dev
