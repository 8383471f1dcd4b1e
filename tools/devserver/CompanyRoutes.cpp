#include "CompanyRoutes.h"

#include "Answers.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Router.h"

#include <QJsonArray>

namespace vexlo::dev {

namespace {

using fake::FakeReply;

const QString base = QStringLiteral("/api/v1");

using guards::manages;
using answers::notManager;

bool ownsDomain(DemoWorld &world, const QString &domain)
{
    for (const QJsonValue &entry : std::as_const(world.company().domains)) {
        if (entry.toObject().value(QStringLiteral("domain")).toString().compare(domain, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void addCompany(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    router.add("GET", base + QStringLiteral("/company"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        return answers::data(QJsonObject{
            {QStringLiteral("name"), world.company().name},
            {QStringLiteral("domains"), world.company().domains},
        });
    }, guard);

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
            members.append(QJsonObject{
                {QStringLiteral("email"), box->owner.email},
                {QStringLiteral("name"), box->owner.name},
                {QStringLiteral("position"), box->position},
                {QStringLiteral("has_mailbox"), true},
                {QStringLiteral("is_self"), box->owner.email.compare(call.account, Qt::CaseInsensitive) == 0},
                {QStringLiteral("quota_mb"), 5120},
                {QStringLiteral("used_mb"), qint64(40 + box->messages.size() / 10)},
                {QStringLiteral("sessions"), 0},
            });
        }
        const QJsonObject meta{{QStringLiteral("mailboxes"), QStringLiteral("ok")},
                               {QStringLiteral("mailbox_count"), qint64(members.size())}};
        return answers::data(members, meta);
    }, guard);

    router.add("POST", base + QStringLiteral("/company/members/{address}/open"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const DemoMailbox *box = world.mailbox(call.param(QStringLiteral("address")));
        if (!box)
            return answers::error(404, QStringLiteral("This address has no Vexlo mailbox."), QStringLiteral("not_in_vexlo"));
        return answers::data(QJsonObject{
            {QStringLiteral("token"), world.openSession(box->owner.email, QStringLiteral("manager view"), false)},
            {QStringLiteral("account"), QJsonObject{{QStringLiteral("email"), box->owner.email}, {QStringLiteral("name"), box->owner.name}}},
        });
    }, guard);
}

void addTasks(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    // The company overview of tasks is not part of the demo yet: empty and well-formed.
    router.add("GET", base + QStringLiteral("/company/tasks"), [&world](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        return answers::data(QJsonArray(), QJsonObject{{QStringLiteral("boards"), QJsonArray()},
                                                      {QStringLiteral("people"), QJsonArray()}});
    }, guard);
}

} // namespace

void CompanyRoutes::add(Router &router, DemoWorld &world)
{
    const Router::Guard guard = guards::anySession(world);
    addCompany(router, world, guard);
    addTasks(router, world, guard);
}

} // namespace vexlo::dev
