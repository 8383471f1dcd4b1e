/*
 * Registers the company management routes on a Router: reading the company's name and domains,
 * listing the mailboxes of one domain, opening a session into a member's mailbox, and creating,
 * deleting, re-passwording, signing out and renaming members. Each handler first asks manages()
 * about the call and answers notManager() when it refuses, then reads and changes the shared
 * DemoWorld directly. A mailbox created here therefore shows up at once in the listing and in
 * later calls. CompanyRoutes::add builds one guard with guards::anySession and hands it to every
 * route in both groups.
 */
#include "CompanyRoutes.h"

#include "Answers.h"
#include "DemoSeed.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Router.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace vexlo::dev {

namespace {

using fake::FakeReply;

// Prefix for every route path in this file, so "/company" is served as "/api/v1/company".
const QString base = QStringLiteral("/api/v1");

using guards::manages;
using guards::ownsDomain;
using answers::notManager;

// Routes that read the company, list a domain's members and open a member's mailbox.
void addCompany(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    // Every lambda captures world by reference, so the DemoWorld must outlive the router's use of
    // these handlers.
    router.add("GET", base + QStringLiteral("/company"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        return answers::data(QJsonObject{
            {QStringLiteral("name"), world.company().name},
            {QStringLiteral("domains"), world.company().domains},
        });
    }, guard);

    // The domain comes from the "domain" query and must pass ownsDomain; otherwise the answer is a
    // 404, not an empty list.
    router.add("GET", base + QStringLiteral("/company/members"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const QString domain = call.query(QStringLiteral("domain"));
        if (!ownsDomain(world, domain))
            return answers::error(404, QStringLiteral("The company has no such domain."), QStringLiteral("not_found"));
        QJsonArray members;
        for (const DemoMailbox *box : world.mailboxes()) {
            if (!box->owner.email.endsWith(QLatin1Char('@') + domain, Qt::CaseInsensitive))
                continue;
            QJsonObject member{
                {QStringLiteral("email"), box->owner.email},
                {QStringLiteral("name"), box->owner.name},
                {QStringLiteral("position"), box->position},
                {QStringLiteral("has_mailbox"), true},
                {QStringLiteral("is_self"), box->owner.email.compare(call.account, Qt::CaseInsensitive) == 0},
                {QStringLiteral("used_mb"), qint64(40 + box->messages.size() / 10)},
                {QStringLiteral("sessions"), world.sessionsOf(box->owner.email, QString()).size()},
            };
            // quota_mb is present only when the mailbox has a quota; a client reads its absence as
            // no quota set.
            if (box->quotaMb)
                member.insert(QStringLiteral("quota_mb"), *box->quotaMb);
            members.append(member);
        }
        // mailbox_count always equals the number of entries in the returned list.
        const QJsonObject meta{{QStringLiteral("mailboxes"), QStringLiteral("ok")},
                               {QStringLiteral("mailbox_count"), qint64(members.size())}};
        return answers::data(members, meta);
    }, guard);

    // Answers a new session token for the member's mailbox, opened with world.openSession,
    // together with that mailbox's address and name.
    router.add("POST", base + QStringLiteral("/company/members/{address}/open"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const DemoMailbox *box = world.mailbox(call.param(QStringLiteral("address")));
        // A mailbox made here that has never signed in has nothing to open in manager view.
        if (!box || (box->createdByManager && world.sessionsOf(box->owner.email, QString()).isEmpty()))
            return answers::error(404, QStringLiteral("This address has no Vexlo mailbox."), QStringLiteral("not_in_vexlo"));
        return answers::data(QJsonObject{
            {QStringLiteral("token"), world.openSession(box->owner.email, QStringLiteral("manager view"), false)},
            {QStringLiteral("account"), QJsonObject{{QStringLiteral("email"), box->owner.email}, {QStringLiteral("name"), box->owner.name}}},
        });
    }, guard);
}

// Creating, changing and removing the staff's mailboxes, and their names and positions.
void addMembers(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    // Compiled once and shared by all calls. Without a case-insensitive option only lowercase
    // passes, so "anna.k" matches, "Anna" does not, and neither does anything over 64 characters.
    static const QRegularExpression localPart(QStringLiteral("^[a-z0-9._-]{1,64}$"));
    // Checks run in a fixed order (domain, local part, taken address, password) and only the first
    // failure is reported, so a bad domain combined with a short password yields only the domain
    // error.
    router.add("POST", base + QStringLiteral("/company/members"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const QString domain = call.bodyText(QStringLiteral("domain"));
        const QString local = call.bodyText(QStringLiteral("local_part"));
        const QString password = call.bodyText(QStringLiteral("password"));
        if (!ownsDomain(world, domain))
            return answers::fieldError(QStringLiteral("domain"), QStringLiteral("The company has no such domain."));
        if (!localPart.match(local).hasMatch())
            return answers::fieldError(QStringLiteral("local_part"), QStringLiteral("The address is not valid."));
        // Only the domain needs lowering; the local part has already matched the lowercase
        // pattern, so the address is stored entirely in lowercase.
        const QString email = local + QLatin1Char('@') + domain.toLower();
        if (world.mailbox(email))
            return answers::fieldError(QStringLiteral("local_part"), QStringLiteral("This address is already taken."));
        if (password.size() < 8)
            return answers::fieldError(QStringLiteral("password"), QStringLiteral("The password must have at least 8 characters."));
        DemoMailbox box = DemoSeed::staffMailbox(DemoPerson{call.bodyText(QStringLiteral("name")), email}, password);
        box.position = call.bodyText(QStringLiteral("position"));
        // toInteger yields 0 for a missing or non-integer value, so a missing, zero or negative
        // quota_mb leaves the mailbox without a quota.
        const qint64 quota = call.body.value(QStringLiteral("quota_mb")).toInteger();
        box.quotaMb = quota > 0 ? std::optional<qint64>(quota) : std::nullopt;
        world.addMailbox(std::move(box));
        return answers::data(QJsonObject{{QStringLiteral("email"), email}});
    }, guard);

    // Refuses to delete the caller's own mailbox, comparing addresses without regard to case; when
    // removeMailbox finds nothing, the answer is a 404.
    router.add("DELETE", base + QStringLiteral("/company/members/{address}"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const QString address = call.param(QStringLiteral("address"));
        if (address.compare(call.account, Qt::CaseInsensitive) == 0)
            return answers::error(422, QStringLiteral("You cannot delete your own mailbox."));
        if (!world.removeMailbox(address))
            return answers::error(404, QStringLiteral("No such member."), QStringLiteral("not_found"));
        return answers::data(QJsonObject{{QStringLiteral("mailbox_deleted"), true}});
    }, guard);

    // The password is stored only after the length check passes; the sessions of the mailbox are
    // then closed with revokeOthers, and its count is returned.
    router.add("POST", base + QStringLiteral("/company/members/{address}/password"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        DemoMailbox *box = world.mailbox(call.param(QStringLiteral("address")));
        if (!box)
            return answers::error(404, QStringLiteral("No such member."), QStringLiteral("not_found"));
        const QString password = call.bodyText(QStringLiteral("password"));
        if (password.size() < 8)
            return answers::fieldError(QStringLiteral("password"), QStringLiteral("The password must have at least 8 characters."));
        box->password = password;
        const int closed = world.revokeOthers(box->owner.email, QString());
        return answers::data(QJsonObject{{QStringLiteral("sessions_closed"), closed}});
    }, guard);

    // Same session closing as the password route, but the password is left unchanged.
    router.add("POST", base + QStringLiteral("/company/members/{address}/sign-out"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const DemoMailbox *box = world.mailbox(call.param(QStringLiteral("address")));
        if (!box)
            return answers::error(404, QStringLiteral("No such member."), QStringLiteral("not_found"));
        const int closed = world.revokeOthers(box->owner.email, QString());
        return answers::data(QJsonObject{{QStringLiteral("sessions_closed"), closed}});
    }, guard);

    // Unlike the other member routes, this one takes the address from the body's "email" field
    // rather than the path. Each call replaces both name and position.
    router.add("POST", base + QStringLiteral("/staff"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        DemoMailbox *box = world.mailbox(call.bodyText(QStringLiteral("email")));
        if (!box)
            return answers::error(404, QStringLiteral("No such member."), QStringLiteral("not_found"));
        box->owner.name = call.bodyText(QStringLiteral("name"));
        box->position = call.bodyText(QStringLiteral("position"));
        return answers::data(QJsonObject{
            {QStringLiteral("email"), box->owner.email},
            {QStringLiteral("name"), box->owner.name},
            {QStringLiteral("position"), box->position},
            {QStringLiteral("domain"), box->owner.email.section(QLatin1Char('@'), 1)},
        });
    }, guard);
}

} // namespace

void CompanyRoutes::add(Router &router, DemoWorld &world)
{
    // One guard object, built once, is shared by every company and member route.
    const Router::Guard guard = guards::anySession(world);
    addCompany(router, world, guard);
    addMembers(router, world, guard);
}

} // namespace vexlo::dev
