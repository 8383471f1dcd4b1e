/*
 * Stands in for the hosting provider's mobile billing API: a billing profile, domain orders that
 * raise invoices, a checkout that sends the client to a local payment page, and a status poll that
 * turns a paid order into a new company domain. The calls must come in order: an order needs a
 * profile, a checkout needs an unpaid invoice, the demo page marks it paid, and only a status call
 * after that adds the domain. Counters, checkouts and pending orders live in one BillingState that
 * all handlers share through a shared_ptr. Invoices and domains are kept in the world's company
 * record.
 */
#include "BillingRoutes.h"

#include "Answers.h"
#include "DemoWorld.h"
#include "Guards.h"
#include "Router.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <memory>

namespace vexlo::dev {

namespace {

using fake::FakeReply;

const QString base = QStringLiteral("/api/mobile");

// A checkout of the demo payment page, and the order it pays.
struct DemoCheckout {
    // The invoice this checkout pays; paid turns true when the demo page is opened.
    qint64 invoiceId = 0;
    bool paid = false;
};

// A new domain ordered and waiting for its invoice to be paid.
struct DemoOrder {
    QString domain;
    QString product;
};

struct BillingState {
    // Set by the first valid billing-profile call; orders are refused until then.
    bool hasBillingProfile = false;
    // Invoice ids count up from 3001, service ids from 7101, and checkouts from 1, giving order
    // ids demo-1, demo-2 and so on.
    qint64 nextInvoice = 3001;
    qint64 nextService = 7101;
    int nextCheckout = 1;
    QHash<QString, DemoCheckout> checkouts;
    // Pending orders by invoice id. The status route removes one when it sets up the domain, and
    // cancel removes it too.
    QHash<qint64, DemoOrder> orders; // by invoice id
};

// Builds a refusal with status "error" and the message, merged into any extra fields; a "status"
// or "message" key in extra is overwritten.
FakeReply refused(int status, const QString &message, const QJsonObject &extra = {})
{
    QJsonObject body = extra;
    body.insert(QStringLiteral("status"), QStringLiteral("error"));
    body.insert(QStringLiteral("message"), message);
    return answers::plain(body, status);
}

// The demo's own origin as the client reached it; only loopback hosts are echoed.
QString originOf(const ApiCall &call)
{
    const QString host = QString::fromLatin1(call.request.headers.value("host"));
    if (host.startsWith(QLatin1String("127.0.0.1:")) || host.startsWith(QLatin1String("localhost:")))
        return QStringLiteral("http://") + host;
    return QStringLiteral("http://127.0.0.1");
}

// Where the invoice of `id` is in the list; -1 when it is not.
int indexOfInvoice(const QJsonArray &invoices, qint64 id)
{
    // Invoices are compared by their id member, and the first match wins.
    for (int index = 0; index < invoices.size(); ++index) {
        if (invoices.at(index).toObject().value(QStringLiteral("id")).toInteger() == id)
            return index;
    }
    return -1;
}

QByteArray page(const QString &title, const QString &text)
{
    // The title and the text are both HTML-escaped before they are inserted; %1 appears twice, and
    // both places get the title.
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"font-family:sans-serif;max-width:36em;margin:4em auto\">"
                          "<h1>%1</h1><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
        .toUtf8();
}

// The product names and prices of the demo catalogue, by price id.
QString productName(qint64 productId)
{
    // Any id other than 11, 12 or 13 is named Hosting.
    switch (productId) {
    case 11: return QStringLiteral("Mail Start");
    case 12: return QStringLiteral("Mail Business");
    case 13: return QStringLiteral("Workspace 100");
    default: return QStringLiteral("Hosting");
    }
}

} // namespace

void BillingRoutes::add(Router &router, DemoWorld &world)
{
    const Router::Guard guard = guards::provider(world);
    // Each lambda holds its own copy of the pointer, so the state lives on after add returns and
    // all the routes see the same counters.
    auto state = std::make_shared<BillingState>();

    router.add("POST", base + QStringLiteral("/billing-profiles"), [state](ApiCall &call) {
        // Name, surname and address must each be non-blank after trimming. The answer's id is
        // always 41.
        if (call.bodyText(QStringLiteral("name")).trimmed().isEmpty()
            || call.bodyText(QStringLiteral("surname")).trimmed().isEmpty()
            || call.bodyText(QStringLiteral("address")).trimmed().isEmpty())
            return refused(422, QStringLiteral("Name, surname and address are required."));
        state->hasBillingProfile = true;
        return answers::plain(QJsonObject{{QStringLiteral("status"), QStringLiteral("success")},
                                          {QStringLiteral("id"), 41}});
    }, guard);

    router.add("POST", base + QStringLiteral("/orders"), [state, &world](ApiCall &call) {
        if (!state->hasBillingProfile) {
            return refused(422, QStringLiteral("A billing address is needed before the first order."),
                           QJsonObject{{QStringLiteral("requires_address"), true}});
        }
        // The domain is trimmed and lower-cased before the duplicate check and before it is
        // stored.
        const QString domain = call.bodyText(QStringLiteral("domain")).trimmed().toLower();
        const qint64 productId = call.body.value(QStringLiteral("product_id")).toInteger();
        const qint64 priceId = call.body.value(QStringLiteral("price_id")).toInteger();
        // An order for a domain the company already has is refused; the comparison ignores case.
        for (const QJsonValue &entry : std::as_const(world.company().domains)) {
            if (entry.toObject().value(QStringLiteral("domain")).toString().compare(domain, Qt::CaseInsensitive) == 0)
                return refused(422, QStringLiteral("This domain already has hosting."));
        }
        // Prices are "<product><1 monthly | 2 yearly>" in the demo catalogue.
        const bool yearly = priceId % 10 == 2;
        // The monthly price is 12 for product 12, 9 for product 13 and 4.5 for anything else, and
        // a yearly price costs ten months. For example, product 12 with price 122 gives 120, and
        // with price 121 gives 12.
        const double monthly = productId == 12 ? 12 : productId == 13 ? 9 : 4.5;
        const double amount = yearly ? monthly * 10 : monthly;
        const qint64 id = state->nextInvoice++;
        const QString name = productName(productId);
        QJsonObject invoice{
            {QStringLiteral("id"), id},
            {QStringLiteral("number"), QStringLiteral("HL-%1").arg(id)},
            {QStringLiteral("status"), QStringLiteral("unpaid")},
            {QStringLiteral("total"), amount},
            {QStringLiteral("subtotal"), amount},
            {QStringLiteral("tax"), 0},
            {QStringLiteral("summary"), name + QStringLiteral(" · ") + domain},
            {QStringLiteral("domain"), domain},
            {QStringLiteral("date"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
            {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("description"), name + QStringLiteral(" · ") + domain},
                                                             {QStringLiteral("amount"), amount}}}},
        };
        // The newest invoice goes first in the company's list. The order is remembered under the
        // same id until it is paid or cancelled.
        world.company().invoices.prepend(invoice);
        state->orders.insert(id, DemoOrder{domain, name});
        // The invoice id comes as a text, as the provider sometimes sends it.
        return answers::plain(QJsonObject{{QStringLiteral("status"), QStringLiteral("success")},
                                          {QStringLiteral("invoice_id"), QString::number(id)},
                                          {QStringLiteral("amount"), amount}});
    }, guard);

    router.add("POST", base + QStringLiteral("/epoint/checkout"), [state, &world](ApiCall &call) {
        const qint64 invoiceId = call.body.value(QStringLiteral("invoice_id")).toInteger();
        // A checkout opens only for an existing invoice whose status is unpaid; any other status
        // gives a 422.
        const int index = indexOfInvoice(world.company().invoices, invoiceId);
        if (index < 0)
            return refused(404, QStringLiteral("Invoice not found."));
        if (world.company().invoices.at(index).toObject().value(QStringLiteral("status")).toString() != QLatin1String("unpaid"))
            return refused(422, QStringLiteral("This invoice cannot be paid."));
        // Each checkout gets a fresh demo-N id, even for the same invoice, and the redirect points
        // at this server's demo page.
        const QString orderId = QStringLiteral("demo-%1").arg(state->nextCheckout++);
        state->checkouts.insert(orderId, DemoCheckout{invoiceId, false});
        return answers::plain(QJsonObject{
            {QStringLiteral("order_id"), orderId},
            {QStringLiteral("redirect_url"), originOf(call) + QStringLiteral("/demo/epoint/") + orderId},
        });
    }, guard);

    // The demo payment page: opening it pays the invoice (nothing is charged).
    router.add("GET", QStringLiteral("/demo/epoint/{order}"), [state, &world](ApiCall &call) {
        auto checkout = state->checkouts.find(call.param(QStringLiteral("order")));
        if (checkout == state->checkouts.end())
            return answers::bytes(page(QStringLiteral("Demo payment"), QStringLiteral("This demo payment is unknown.")),
                                  "text/html; charset=utf-8");
        // Opening the page twice marks the invoice only once, so paid_date stays that of the first
        // visit.
        if (!checkout->paid) {
            checkout->paid = true;
            QJsonArray &invoices = world.company().invoices;
            const int index = indexOfInvoice(invoices, checkout->invoiceId);
            // If the invoice is no longer in the list, only the checkout is marked paid.
            if (index >= 0) {
                QJsonObject invoice = invoices.at(index).toObject();
                invoice.insert(QStringLiteral("status"), QStringLiteral("paid"));
                invoice.insert(QStringLiteral("paid_date"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
                invoice.insert(QStringLiteral("payment_method"), QStringLiteral("card"));
                invoices.replace(index, invoice);
            }
        }
        return answers::bytes(page(QStringLiteral("Demo payment"),
                                   QStringLiteral("This is the demo server's payment page: nothing is charged. "
                                                  "The invoice is now marked as paid. Go back to Vexlo and press "
                                                  "\u201cI have paid\u201d.")),
                              "text/html; charset=utf-8");
    });

    router.add("GET", base + QStringLiteral("/epoint/status/{order}"), [state, &world](ApiCall &call) {
        auto checkout = state->checkouts.find(call.param(QStringLiteral("order")));
        if (checkout == state->checkouts.end())
            return refused(404, QStringLiteral("Payment not found."));
        // The client polls this route; a checkout whose page has not been opened yet reports
        // pending.
        if (!checkout->paid)
            return answers::plain(QJsonObject{{QStringLiteral("order_status"), QStringLiteral("pending")}});
        // A confirmed payment of a new order sets up its domain.
        if (state->orders.contains(checkout->invoiceId)) {
            // take removes the order, so a second status call for the same checkout answers
            // success without adding the domain again.
            const DemoOrder order = state->orders.take(checkout->invoiceId);
            const qint64 service = state->nextService++;
            // The new domain is active for one month, with room for 5 addresses and no staff. The
            // usage for its service id starts empty with a 10240 MB limit.
            world.company().domains.append(QJsonObject{
                {QStringLiteral("domain"), order.domain},
                {QStringLiteral("plan"), order.product},
                {QStringLiteral("is_entitled"), true},
                {QStringLiteral("entitled_until"), QDateTime::currentDateTimeUtc().addMonths(1).toString(Qt::ISODate)},
                {QStringLiteral("corvane_status"), QStringLiteral("active")},
                {QStringLiteral("corvane_service_id"), service},
                {QStringLiteral("email_limit"), 5},
                {QStringLiteral("staff_count"), 0},
            });
            world.company().usage.insert(service, QJsonObject{{QStringLiteral("disk_used_mb"), 0},
                                                              {QStringLiteral("disk_limit_mb"), 10240},
                                                              {QStringLiteral("suspended"), false}});
        }
        return answers::plain(QJsonObject{{QStringLiteral("order_status"), QStringLiteral("success")}});
    }, guard);

    router.add("POST", base + QStringLiteral("/invoices/{id}/cancel"), [state, &world](ApiCall &call) {
        QJsonArray &invoices = world.company().invoices;
        // A missing or non-numeric id becomes -1, which matches no invoice.
        const int index = indexOfInvoice(invoices, call.paramInt(QStringLiteral("id")).value_or(-1));
        if (index < 0)
            return refused(404, QStringLiteral("Invoice not found."));
        QJsonObject invoice = invoices.at(index).toObject();
        if (invoice.value(QStringLiteral("status")).toString() != QLatin1String("unpaid"))
            return refused(422, QStringLiteral("Only an unpaid invoice can be cancelled."));
        invoice.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
        invoices.replace(index, invoice);
        // Removing the order means a cancelled invoice never becomes a domain.
        state->orders.remove(invoice.value(QStringLiteral("id")).toInteger());
        return answers::plain(QJsonObject{{QStringLiteral("status"), QStringLiteral("success")}});
    }, guard);

    router.add("GET", base + QStringLiteral("/invoices/{id}/pdf"), [&world](ApiCall &call) {
        const qint64 id = call.paramInt(QStringLiteral("id")).value_or(-1);
        if (indexOfInvoice(world.company().invoices, id) < 0)
            return refused(404, QStringLiteral("Invoice not found."));
        // The PDF answer is a link to the demo invoice page, built on the same origin as the
        // checkout redirect.
        return answers::plain(QJsonObject{{QStringLiteral("url"), originOf(call) + QStringLiteral("/demo/invoices/%1").arg(id)}});
    }, guard);

    router.add("GET", QStringLiteral("/demo/invoices/{id}"), [&world](ApiCall &call) {
        const qint64 id = call.paramInt(QStringLiteral("id")).value_or(-1);
        const int index = indexOfInvoice(world.company().invoices, id);
        // An unknown id still answers 200, with a page whose fields are empty.
        const QJsonObject invoice = index >= 0 ? world.company().invoices.at(index).toObject() : QJsonObject();
        return answers::bytes(page(QStringLiteral("Demo invoice %1").arg(invoice.value(QStringLiteral("number")).toString()),
                                   QStringLiteral("A demo invoice of the local stand-in: %1, total %2 AZN, %3.")
                                       .arg(invoice.value(QStringLiteral("summary")).toString(),
                                            QString::number(invoice.value(QStringLiteral("total")).toDouble()),
                                            invoice.value(QStringLiteral("status")).toString())),
                              "text/html; charset=utf-8");
    });
}

} // namespace vexlo::dev
