/*
 * Builds the token checks that route groups hand to the router. Each is a closure over the world
 * that maps a token to the call's account, or to none. Two plain checks here are for handlers to
 * call themselves.
 */
#include "Guards.h"

#include "DemoWorld.h"

namespace vexlo::dev::guards {

Router::Guard mailbox(DemoWorld &world)
{
    return [&world](const QString &token) -> std::optional<QString> {
        const std::optional<QString> account = world.sessionAccount(token);
        // Manager tokens are refused even though they have an account. So the handlers behind this
        // guard find a mailbox for call.account.
        if (!account || world.isManagerToken(token) || !world.mailbox(*account))
            return std::nullopt;
        return account;
    };
}

Router::Guard anySession(DemoWorld &world)
{
    return [&world](const QString &token) { return world.sessionAccount(token); };
}

Router::Guard ownAccount(DemoWorld &world)
{
    return [&world](const QString &token) -> std::optional<QString> {
        if (!world.ownAccount(token))
            return std::nullopt;
        return world.sessionAccount(token);
    };
}

bool manages(DemoWorld &world, const ApiCall &call)
{
    if (world.isManagerToken(call.token))
        return true;
    const DemoMailbox *box = world.mailbox(call.account);
    return box && box->coManager;
}

bool ownsDomain(DemoWorld &world, const QString &domain)
{
    // A linear, case-insensitive scan of the company's domain objects by their "domain" field.
    for (const QJsonValue &entry : std::as_const(world.company().domains)) {
        if (entry.toObject().value(QStringLiteral("domain")).toString().compare(domain, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Router::Guard provider(DemoWorld &world)
{
    return [&world](const QString &token) { return world.providerAccount(token); };
}

} // namespace vexlo::dev::guards
