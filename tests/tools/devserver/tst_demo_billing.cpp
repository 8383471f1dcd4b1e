/*
 * Starts a fresh demo server on a free port before each test and points a CorvaneApi client at its
 * origin, then walks the buying flow through that client: the catalogue read, an order refused
 * until a billing profile exists, checkout, payment status, and invoice cancellation and printing.
 * This build's client refuses the server's plain-http pages, so the test reaches them itself with
 * its own QNetworkAccessManager, through get() or a hand-built POST. Each test first calls
 * signIn(), which needs the m_api created in init(). cleanup() resets the client before the
 * server.
 */
#include "DemoWorld.h"
#include "DevServer.h"
#include "core/api/CorvaneApi.h"
#include "core/config/Env.h"
#include "support/ApiFailure.h"
#include "support/Await.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;

// The demo server's buying path, driven by the client's own hosting-provider client: the
// catalogue, an order that first asks for a billing address, the demo payment page, the
// payment's status and the new domain, cancelling and printing invoices.
class DemoBillingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    // The client is reset before the server whose origin it was configured with.
    void cleanup() { m_api.reset(); m_server.reset(); }
    void catalogueHasBothGroups();
    void orderPayAndActivate();
    void cancelAndPrint();

private:
    // A plain GET of the server's own page; the status and the body.
    std::pair<int, QByteArray> get(const QUrl &url);
    QString signIn();

    std::unique_ptr<dev::DevServer> m_server;
    std::unique_ptr<CorvaneApi> m_api;
    // Used only for requests the CorvaneApi client will not make: the demo payment page, the raw
    // checkout POST and the invoice page.
    QNetworkAccessManager m_network;
};

void DemoBillingTest::init()
{
    dev::DemoOptions options;
    // Port 0 lets the server choose a free port, so the client config and the later port checks
    // read it back from origin() instead of using a fixed number.
    options.port = 0;
    // One seeded message per mailbox keeps the demo world small, and no test in this file reads
    // mail.
    options.messagesPerMailbox = 1;
    m_server = std::make_unique<dev::DevServer>(options);
    QVERIFY(m_server->isListening());
    m_api = std::make_unique<CorvaneApi>([] { return L(LEn()); }, CorvaneApi::Config{m_server->origin()});
}

std::pair<int, QByteArray> DemoBillingTest::get(const QUrl &url)
{
    QNetworkReply *reply = m_network.get(QNetworkRequest(url));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // QVERIFY returns from the function it sits in, so it is wrapped in a lambda to let get()
    // still return a value; on a timeout the failure is recorded and the reply is read anyway.
    [&] { QVERIFY(finished.wait(5000)); }();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // The caller owns replies from QNetworkAccessManager; deleteLater frees this one once control
    // is back in the event loop.
    reply->deleteLater();
    return {status, body};
}

QString DemoBillingTest::signIn()
{
    // Signs in as the demo owner with the manager's default password; if the answer has no token
    // key, toString yields an empty string.
    const QJsonObject answer = await(m_api->login("owner@demo.vexlo.test", dev::DemoOptions::defaultManagerPassword));
    return answer.value("token").toString();
}

void DemoBillingTest::catalogueHasBothGroups()
{
    const QList<CorvanePackage> packages = await(m_api->hostingPackages());
    QSet<qint64> categories;
    bool popular = false;
    bool yearlyOnly = false;
    for (const CorvanePackage &package : packages) {
        // A package without a category counts as 0, which makes the set comparison below fail.
        categories.insert(package.categoryId().value_or(0));
        popular = popular || package.popular();
        // A yearly-only package offers yearly billing but not monthly.
        yearlyOnly = yearlyOnly || (!package.monthly() && package.yearly());
    }
    // The set must hold exactly these two category ids, with no others.
    QCOMPARE(categories, (QSet<qint64>{165, 166}));
    QVERIFY(popular);
    QVERIFY(yearlyOnly);
}

void DemoBillingTest::orderPayAndActivate()
{
    const QString jwt = signIn();
    QVERIFY(!jwt.isEmpty());
    // The first order fails with requires_address because the demo account has no billing profile
    // yet.
    const ApiError address = *failureOf(m_api->createOrder(jwt, 11, 111, "new.demo.vexlo.test"));
    QCOMPARE(address.code(), std::optional<QString>("requires_address"));
    // Creating the billing profile unlocks ordering, so the identical order request below
    // succeeds.
    await(m_api->createBillingProfile(jwt, "Selin", "Marlow", "Baku", "", "owner@demo.vexlo.test"));
    const QJsonObject order = await(m_api->createOrder(jwt, 11, 111, "new.demo.vexlo.test"));
    // invoice_id arrives as a JSON string and is converted with toLongLong; a non-numeric value
    // gives 0 and fails the check below.
    const qint64 invoiceId = order.value("invoice_id").toString().toLongLong();
    QVERIFY(invoiceId > 0);
    QCOMPARE(order.value("amount").toDouble(), 4.5);
    const QList<CorvaneInvoice> invoices = await(m_api->invoices(jwt));
    // The new invoice is expected at the head of the invoice list, still unpaid.
    QCOMPARE(invoices.first().id(), invoiceId);
    QVERIFY(invoices.first().isUnpaid());

    // The demo page is plain http on the server's own origin: this (non-demo) build's client
    // refuses to hand it to the browser.
    const ApiError refused = *failureOf(m_api->epointCheckout(jwt, invoiceId, 4.5));
    QCOMPARE(refused.message(), "The link could not be opened safely.");

    // The checkout itself, as the demo build reads it.
    QNetworkRequest checkout(QUrl(m_server->origin().toString() + "/api/mobile/epoint/checkout"));
    checkout.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    checkout.setRawHeader("Authorization", "Bearer " + jwt.toUtf8());
    QNetworkReply *reply = m_network.post(checkout, QJsonDocument(QJsonObject{{"invoice_id", invoiceId}, {"amount", 4.5}}).toJson());
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    const QJsonObject started = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    const QString orderId = started.value("order_id").toString();
    const QUrl page(started.value("redirect_url").toString());
    // The redirect stays on the server's loopback host and port, and Env::isSecureAddress accepts
    // it relative to the server origin.
    QCOMPARE(page.host(), "127.0.0.1");
    QCOMPARE(page.port(), m_server->origin().port());
    QVERIFY(Env::isSecureAddress(page, m_server->origin())); // what the demo build accepts

    // Before the page is opened the status is pending; fetching the page alone turns it to
    // success, as the second status check shows.
    QCOMPARE(await(m_api->epointStatus(jwt, orderId)), "pending");
    const auto [status, body] = get(page);
    QCOMPARE(status, 200);
    QVERIFY(body.contains("demo"));
    QVERIFY(body.contains("nothing is charged"));
    QCOMPARE(await(m_api->epointStatus(jwt, orderId)), "success");
    QVERIFY(await(m_api->invoice(jwt, invoiceId)).isPaid());

    // The paid order's domain is ready for mailboxes: entitled, with a hosting service.
    QJsonObject added;
    // std::as_const keeps the server's domain list from detaching during the loop. If several
    // entries match, the last one wins; if none does, added stays empty and the checks below fail.
    for (const QJsonValue &domain : std::as_const(m_server->world().company().domains)) {
        if (domain.toObject().value("domain").toString() == "new.demo.vexlo.test")
            added = domain.toObject();
    }
    QVERIFY(added.value("is_entitled").toBool());
    QVERIFY(added.value("corvane_service_id").toInteger() > 0);
}

void DemoBillingTest::cancelAndPrint()
{
    const QString jwt = signIn();
    const QList<CorvaneInvoice> before = await(m_api->invoices(jwt));
    // An id of 0 means no invoice of that kind has been found yet, so each variable keeps the
    // first match from the seeded list.
    qint64 unpaid = 0;
    qint64 paid = 0;
    for (const CorvaneInvoice &invoice : before) {
        if (invoice.isUnpaid() && !unpaid)
            unpaid = invoice.id();
        if (invoice.isPaid() && !paid)
            paid = invoice.id();
    }
    QVERIFY(unpaid && paid);
    await(m_api->cancelInvoice(jwt, unpaid));
    QVERIFY(await(m_api->invoice(jwt, unpaid)).isCancelled());
    // A paid invoice cannot be cancelled, and the server answers 422.
    QCOMPARE(failureOf(m_api->cancelInvoice(jwt, paid))->status(), 422);
    // The PDF address is the server's own page, refused by this build's client likewise.
    QCOMPARE(failureOf(m_api->invoicePdfUrl(jwt, paid))->message(), "The link could not be opened safely.");
    // The invoice page is fetched directly by invoice id under the server's /demo/invoices path.
    const auto [status, body] = get(QUrl(m_server->origin().toString() + QStringLiteral("/demo/invoices/%1").arg(paid)));
    QCOMPARE(status, 200);
    QVERIFY(body.contains("demo invoice"));
}

QTEST_GUILESS_MAIN(DemoBillingTest)
#include "tst_demo_billing.moc"
