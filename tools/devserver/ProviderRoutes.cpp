/*
 * Registers the hosting provider's mobile API. Its replies are made with answers::plain in a
 * {status, message} shape rather than answers::error. Login, register and the product list have no
 * guard. The other routes use guards::provider, which checks tokens handed out by
 * world.openProviderToken at login. Profile, balance, invoices and service data all come from
 * world.company(). The last step adds BillingRoutes on the same router.
 */
#include "ProviderRoutes.h"

#include "Answers.h"
#include "BillingRoutes.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Router.h"

#include <QJsonArray>

namespace vexlo::dev {

namespace {

using fake::FakeReply;

const QString base = QStringLiteral("/api/mobile");

// Sends {"status":"error","message":...} with the given HTTP status.
FakeReply refused(int status, const QString &message)
{
    return answers::plain(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                                      {QStringLiteral("message"), message}},
                          status);
}

// Builds the manager's profile, which login and /me both return.
QJsonObject user(DemoWorld &world)
{
    const DemoCompany &company = world.company();
    return QJsonObject{
        {QStringLiteral("id"), company.providerUserId},
        {QStringLiteral("name"), company.managerName},
        {QStringLiteral("surname"), company.managerSurname},
        {QStringLiteral("email"), company.manager},
        {QStringLiteral("company_name"), company.name},
    };
}

// Price ids come from the package id: package 12 gets 121 for the month and 122 for the year. The
// mailbox limit is sent as a string, time is always 1 and the category is 165 unless the caller
// changes it.
QJsonObject package(qint64 id, const QString &name, int diskMb, int mailboxes, double monthly, double yearly)
{
    const auto price = [](qint64 priceId, double amount, const QString &period) {
        return QJsonObject{{QStringLiteral("id"), priceId}, {QStringLiteral("amount"), amount},
                           {QStringLiteral("period"), period}, {QStringLiteral("time"), 1}};
    };
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("title"), name},
        {QStringLiteral("category_id"), 165},
        {QStringLiteral("limits"), QJsonObject{{QStringLiteral("disk"), diskMb}, {QStringLiteral("email"), QString::number(mailboxes)}}},
        {QStringLiteral("prices"), QJsonArray{price(id * 10 + 1, monthly, QStringLiteral("month")),
                                              price(id * 10 + 2, yearly, QStringLiteral("year"))}},
    };
}

} // namespace

void ProviderRoutes::add(Router &router, DemoWorld &world)
{
    const Router::Guard guard = guards::provider(world);

    // The email is compared without regard to case, but the password must match exactly.
    router.add("POST", base + QStringLiteral("/login"), [&world](ApiCall &call) {
        const DemoCompany &company = world.company();
        if (call.bodyText(QStringLiteral("email")).compare(company.manager, Qt::CaseInsensitive) != 0
            || call.bodyText(QStringLiteral("password")) != company.managerPassword)
            return refused(401, QStringLiteral("Invalid credentials."));
        // Each successful login asks the world for a new token for the manager.
        return answers::plain(QJsonObject{
            {QStringLiteral("status"), QStringLiteral("success")},
            {QStringLiteral("token"), world.openProviderToken(company.manager)},
            {QStringLiteral("user"), user(world)},
        });
    });
    router.add("POST", base + QStringLiteral("/register"), [](ApiCall &) {
        return refused(422, QStringLiteral("New accounts cannot be registered on the demo server."));
    });
    router.add("GET", base + QStringLiteral("/me"), [&world](ApiCall &) {
        return answers::plain(QJsonObject{{QStringLiteral("user"), user(world)},
                                          {QStringLiteral("balance"), world.company().balance}});
    }, guard);
    router.add("GET", base + QStringLiteral("/invoices"), [&world](ApiCall &) {
        return answers::plain(QJsonObject{{QStringLiteral("invoices"), world.company().invoices}});
    }, guard);
    router.add("GET", base + QStringLiteral("/invoices/{id}"), [&world](ApiCall &call) {
        const std::optional<qint64> id = call.paramInt(QStringLiteral("id"));
        // A linear scan. A missing or non-numeric id never matches, so the request ends in the
        // 404.
        for (const QJsonValue &invoice : std::as_const(world.company().invoices)) {
            if (id && invoice.toObject().value(QStringLiteral("id")).toInteger() == *id)
                return answers::plain(QJsonObject{{QStringLiteral("invoice"), invoice}});
        }
        return refused(404, QStringLiteral("Invoice not found."));
    }, guard);
    router.add("GET", base + QStringLiteral("/products"), [](ApiCall &) {
        // Only this package carries the popular flag.
        QJsonObject business = package(12, QStringLiteral("Mail Business"), 51200, 25, 12, 120);
        business.insert(QStringLiteral("popular"), true);
        // Sold by the year only, with no mailbox limit.
        QJsonObject workspace = package(13, QStringLiteral("Workspace 100"), 102400, 0, 9, 90);
        // Moves this package out of the default 165 category.
        workspace.insert(QStringLiteral("category_id"), 166);
        workspace.insert(QStringLiteral("limits"), QJsonObject{{QStringLiteral("disk"), 102400}, {QStringLiteral("email"), QStringLiteral("unlimited")}});
        // Index 1 is the yearly price, so this package is left with a single price, id 132 at 90.
        workspace.insert(QStringLiteral("prices"), QJsonArray{workspace.value(QStringLiteral("prices")).toArray().at(1)});
        return answers::plain(QJsonObject{{QStringLiteral("products"), QJsonArray{
            package(11, QStringLiteral("Mail Start"), 10240, 5, 4.5, 45),
            business,
            workspace,
        }}});
    });
    router.add("GET", base + QStringLiteral("/services/{id}/emails"), [&world](ApiCall &call) {
        const std::optional<qint64> id = call.paramInt(QStringLiteral("id"));
        // A service is known only through the usage map. providerMailboxes.value gives an empty
        // list for a service that has usage but no mailboxes, so that case answers with empty
        // emails.
        if (!id || !world.company().usage.contains(*id))
            return refused(404, QStringLiteral("Service not found."));
        QJsonArray emails;
        for (const QString &address : world.company().providerMailboxes.value(*id))
            emails.append(QJsonObject{{QStringLiteral("email"), address}});
        return answers::plain(QJsonObject{{QStringLiteral("emails"), emails}});
    }, guard);
    router.add("GET", base + QStringLiteral("/services/{id}/usage"), [&world](ApiCall &call) {
        const std::optional<qint64> id = call.paramInt(QStringLiteral("id"));
        if (!id || !world.company().usage.contains(*id))
            return refused(404, QStringLiteral("Service not found."));
        return answers::plain(QJsonObject{{QStringLiteral("usage"), world.company().usage.value(*id)}});
    }, guard);
    // Registered after the routes above. Dispatch takes the first route whose path matches, so
    // these routes come before the billing ones.
    BillingRoutes::add(router, world);
}

} // namespace vexlo::dev
