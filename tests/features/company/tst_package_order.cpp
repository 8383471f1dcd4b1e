/*
 * Tests the package ordering flow and the helpers it relies on: the domain rule, splitting a
 * manager's name, reading an invoice id, filtering and grouping the catalogue into cards, and
 * retrying a failed catalogue load. Ordering starts a signed-in manager on a fake service whose
 * routes answer orders, billing profiles, checkout, payment status and products, and attaches a
 * PackageOrder to a facade and a section object. The tests drive begin, order, saveBilling and the
 * payment hand-off, wait for a stage with reaches, and then inspect the recorded requests, the
 * snack text and the navigator's pages. The stages run from an empty stage through "sheet" and
 * "ordering", an optional "billing", then "paying", and "activation" after payment.
 */
#include "AppFacade.h"
#include "features/company/PackageOrder.h"
#include "features/company/PackagesController.h"
#include "features/company/PackagesView.h"
#include "support/Await.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The price id is passed in; productJson derives it from the product id.
QJsonObject price(qint64 id, double amount, const QString &period)
{
    return QJsonObject{{"id", id}, {"amount", amount}, {"period", period}, {"time", 1}};
}

// A catalogue product; `monthly` or `yearly` 0 leaves that price out, `disk` 0 the limit.
QJsonObject productJson(qint64 id, const QString &title, qint64 category, qint64 disk, double monthly, double yearly,
                        const QJsonValue &mailboxes = 5)
{
    // Price ids are the product id times 10, plus 1 for monthly or 2 for yearly. So product 11 has
    // prices 111 and 112, and product 5's yearly price is 52, the ids the order bodies are checked
    // against.
    QJsonArray prices;
    if (monthly > 0)
        prices.append(price(id * 10 + 1, monthly, "month"));
    if (yearly > 0)
        prices.append(price(id * 10 + 2, yearly, "year"));
    // The mailbox limit may be a number or a text such as "unlimited", which the card shows as
    // "Unlimited mailboxes".
    QJsonObject limits{{"email", mailboxes}};
    if (disk > 0)
        limits.insert("disk", disk);
    QJsonObject product{{"id", id}, {"title", title}, {"limits", limits}, {"prices", prices}};
    // A category of 0 leaves `category_id` out, which makes the product one that orderablePackages
    // drops.
    if (category > 0)
        product.insert("category_id", category);
    return product;
}

CorvanePackage packageOf(const QJsonObject &json) { return CorvanePackage::parse(json); }

// The default name has a double blank and three words, so splitting yields one first name and a
// two-word last name.
CompanySession manager(const QString &name = "Aysel  Məmməd Qızı")
{
    return *CompanySession::parse(QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"name", name}, {"company", "Acme"}, {"domains", QJsonArray()}});
}

// A body that is not valid JSON yields an empty object, so a missing field reads as empty instead
// of failing here.
QJsonObject bodyOf(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

// A signed-in manager whose section orders packages over the fake provider. `orderAnswers`
// are the answers of "POST /orders" in turn (the last repeats).
struct Ordering {
    // `f` is declared before `navigator`, so the container exists when the navigator is installed
    // into it; the route lambdas read orderAnswers and ordersAsked only when a request arrives,
    // after construction.
    explicit Ordering(const QString &managerName = "Aysel  Məmməd Qızı")
        : navigator(RecordingNavigator::install(f.container))
    {
        // Set before the container read below and the event pass, so every snack and card text
        // compared in these tests is English.
        f.platform.preferences.values.insert("vexlo.locale", "en"); // texts in English
        f.container.read(lProvider);
        QCoreApplication::processEvents(); // the stored language is read
        // Answers come in order, and the index is clamped to the last one. With answers {A, B},
        // the first post gets A and every later post gets B.
        f.service.on("POST", "/api/mobile/orders", [this](const RecordedRequest &) {
            return orderAnswers.at(std::min<qsizetype>(ordersAsked++, orderAnswers.size() - 1));
        });
        // Answers success for status 200; any other status answers with a refusal message.
        f.service.on("POST", "/api/mobile/billing-profiles", [this](const RecordedRequest &) {
            return FakeReply::json(billingStatus, billingStatus == 200 ? QJsonObject{{"status", "success"}}
                                                                       : QJsonObject{{"message", "Address refused."}});
        });
        // Checkout always returns the same order id, which the status route below answers as still
        // pending.
        f.service.on("POST", "/api/mobile/epoint/checkout",
                     FakeReply::json(200, QJsonObject{{"order_id", "ord-9"}, {"redirect_url", "https://pay.epoint.test/9"}}));
        f.service.on("GET", "/api/mobile/epoint/status/ord-9", FakeReply::json(200, QJsonObject{{"order_status", "pending"}}));
        f.service.on("GET", "/api/mobile/products", FakeReply::json(200, QJsonObject{{"products", QJsonArray()}}));
        // The session starts before the order is wired to the facade and section, so begin sees a
        // manager already signed in.
        f.start(with(QJsonObject(), manager(managerName)));
        order.setApp(&facade);
        order.setContext(&section);
    }

    int posts(const QString &path) const { return f.service.count("POST", "/api/mobile" + path); }
    // Keeps the recorded order of requests, so index 0 is the first request to that path.
    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : f.service.requests()) {
            if (request.path == "/api/mobile" + path)
                found.append(request);
        }
        return found;
    }
    QString snack() const { return facade.snacks()->text(); }
    PaymentWebView &handOff() { return *facade.payments(); }
    // Waits until the flow has come to `stage`.
    bool reaches(const QString &stage)
    {
        // QTRY_COMPARE returns from its enclosing function on failure, so it is wrapped in a void
        // lambda; the failure is still recorded, and reaches then reports the stage it found.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(order.stage(), stage, 5000); }();
        return order.stage() == stage;
    }

    SessionFixture f;
    RecordingNavigator &navigator;
    AppFacade facade{f.container};
    QObject section;
    PackageOrder order;
    // The default answer gives invoice 42 and amount 4.5, enough to go straight from ordering to
    // paying.
    QList<FakeReply> orderAnswers{FakeReply::json(200, QJsonObject{{"invoice_id", 42}, {"amount", 4.5}})};
    int ordersAsked = 0;
    int billingStatus = 200;
    // Product 11 in category 165 with 10 GB disk, a monthly price 111 at 4.5, and a yearly price
    // 112 at 45.
    const QJsonObject both = productJson(11, "Mail Start", 165, 10240, 4.5, 45);
};

// Makes an order answer that sends the flow to the billing stage, carrying the message later shown
// if the flow ends there.
FakeReply requiresAddress()
{
    return FakeReply::json(422, QJsonObject{{"requires_address", true}, {"message", "A billing address is needed."}});
}

} // namespace

class PackageOrderTest : public QObject {
    Q_OBJECT
private slots:
    void domainRule_data();
    void domainRule();
    void nameSplit_data();
    void nameSplit();
    void invoiceId_data();
    void invoiceId();
    void catalogueKeepsAndSorts();
    void cards_data();
    void cards();
    void catalogueRetriedAfterAFailure();
    void billingProfileThenSecondOrderThenCheckout();
    void secondRequiresAddressEndsTheFlow();
    void billingSheetDismissedSendsNothing();
    void billingNeedsEveryField();
    void invoiceIdAsTextAndPriceAmount();
    void yearlyOnlyOrdersTheYear();
    void invalidDomainKeepsTheSheet();
    void orderAnswerWithoutInvoiceId();
    void paymentCancelledNoActivation();
    void oneOrderAtATime();
    void activationWithADomainOpensItsMailboxes_data();
    void activationWithADomainOpensItsMailboxes();
    void noCompanyNoOrder();
};

// An empty ordered value means refused. Accepted domains are trimmed and lower-cased, need at
// least one dot, and use labels of 1 to 63 characters from a-z, digits and hyphen that do not
// start or end with a hyphen.
void PackageOrderTest::domainRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ordered"); // empty: refused
    QTest::newRow("capitals and blanks") << "  Shop.ACME.az \t" << "shop.acme.az";
    QTest::newRow("two labels") << "acme.az" << "acme.az";
    QTest::newRow("hyphen inside") << "my-shop.acme.az" << "my-shop.acme.az";
    QTest::newRow("punycode label") << "xn--80ak6aa92e.az" << "xn--80ak6aa92e.az";
    QTest::newRow("63 letters") << QString(63, 'a') + ".az" << QString(63, 'a') + ".az";
    QTest::newRow("leading hyphen") << "-acme.az" << "";
    QTest::newRow("no dot") << "acme" << "";
    QTest::newRow("two dots in a row") << "acme..az" << "";
    QTest::newRow("label of 64") << QString(64, 'a') + ".az" << "";
    QTest::newRow("label starting with a hyphen after the first") << "acme.-az.com" << "";
    QTest::newRow("label ending with a hyphen") << "acme-.az" << "";
    QTest::newRow("trailing dot") << "acme.az." << "";
    QTest::newRow("blank inside") << "ac me.az" << "";
    QTest::newRow("letters outside a-z") << "müller.de" << "";
    QTest::newRow("address, not a domain") << "boss@acme.az" << "";
    QTest::newRow("empty") << "   " << "";
}

void PackageOrderTest::domainRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, ordered);
    QCOMPARE(PackageOrder::orderableDomain(typed).value_or(QString()), ordered);
}

// The first word becomes the first name, and the remaining words are joined by single blanks into
// the last name; blanks of any kind and any run length separate words.
void PackageOrderTest::nameSplit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("one word") << "Aysel" << "Aysel" << "";
    QTest::newRow("runs of blanks") << "  Aysel  Məmməd \t Qızı " << "Aysel" << "Məmməd Qızı";
    QTest::newRow("empty") << "" << "" << "";
}

void PackageOrderTest::nameSplit()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const auto [gotFirst, gotLast] = PackageOrder::splitName(name);
    QCOMPARE(gotFirst, first);
    QCOMPARE(gotLast, last);
}

// An id of 0 in this table means no invoice id. A JSON integer or a text holding an integer is
// accepted, while a fraction, null, empty text or other text is not.
void PackageOrderTest::invoiceId_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<qint64>("id"); // 0: none
    QTest::newRow("number") << QJsonObject{{"invoice_id", 42}} << qint64(42);
    QTest::newRow("text holding an integer") << QJsonObject{{"invoice_id", "42"}} << qint64(42);
    QTest::newRow("absent") << QJsonObject{{"amount", 3}} << qint64(0);
    QTest::newRow("empty text") << QJsonObject{{"invoice_id", ""}} << qint64(0);
    QTest::newRow("not a number") << QJsonObject{{"invoice_id", "INV-42"}} << qint64(0);
    QTest::newRow("fraction") << QJsonObject{{"invoice_id", 42.5}} << qint64(0);
    QTest::newRow("null") << QJsonObject{{"invoice_id", QJsonValue::Null}} << qint64(0);
}

void PackageOrderTest::invoiceId()
{
    QFETCH(QJsonObject, answer);
    QFETCH(qint64, id);
    QCOMPARE(PackageOrder::invoiceIdOf(answer).value_or(0), id);
}

// Only categories 165 and 166 survive: product 2 (category 164) and product 4 (no category) are
// dropped. The rest come out in the order NoDisk, Small, Big, Space.
void PackageOrderTest::catalogueKeepsAndSorts()
{
    const QList<CorvanePackage> catalogue{
        packageOf(productJson(1, "Big", 165, 10240, 10, 0)),   packageOf(productJson(2, "Other", 164, 1024, 1, 0)),
        packageOf(productJson(3, "Small", 165, 5120, 5, 0)),   packageOf(productJson(4, "None", 0, 100, 1, 0)),
        packageOf(productJson(5, "Space", 166, 102400, 0, 90)), packageOf(productJson(6, "NoDisk", 166, 0, 2, 0)),
    };
    QStringList titles;
    for (const CorvanePackage &package : orderablePackages(catalogue))
        titles.append(package.title());
    QCOMPARE(titles, (QStringList{"NoDisk", "Small", "Big", "Space"}));

    // Category 165 forms "Hosting packages" and 166 forms "Workspace". A product without a disk
    // limit shows an empty disk text on its card.
    const QVariantList groups = PackagesView::groups(orderablePackages(catalogue), LEn());
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.at(0).toMap().value("title").toString(), "Hosting packages");
    QCOMPARE(groups.at(0).toMap().value("cards").toList().size(), 2);
    QCOMPARE(groups.at(1).toMap().value("title").toString(), "Workspace");
    QCOMPARE(groups.at(1).toMap().value("cards").toList().first().toMap().value("disk").toString(), QString());
    // No package of either kind: no group.
    QVERIFY(PackagesView::groups({packageOf(productJson(2, "Other", 164, 1024, 1, 0))}, LEn()).isEmpty());
}

// The headline is the card's headline plus its suffix. The second line shows the yearly price when
// both periods exist and a single blank otherwise. Disk megabytes show as gigabytes (10240 gives
// "10 GB"), and a missing disk limit leaves the disk part out of the line.
void PackageOrderTest::cards_data()
{
    QTest::addColumn<QJsonObject>("product");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("line");
    QTest::newRow("both prices: monthly headline, yearly below")
        << productJson(1, "Start", 165, 10240, 4.5, 45) << "4.50 ₼/mo" << "45 ₼/yr" << "10 GB disk · 5 mailboxes";
    QTest::newRow("yearly only: headline /yr, a blank below")
        << productJson(2, "Space", 166, 0, 0, 90) << "90 ₼/yr" << " " << "5 mailboxes";
    QTest::newRow("mailbox limit as a text: unlimited")
        << productJson(3, "Big", 165, 51200, 12, 0, "unlimited") << "12 ₼/mo" << " " << "50 GB disk · Unlimited mailboxes";
}

void PackageOrderTest::cards()
{
    QFETCH(QJsonObject, product);
    QFETCH(QString, headline);
    QFETCH(QString, second);
    QFETCH(QString, line);
    const CorvanePackage package = packageOf(product);
    const QVariantMap card = PackagesView::card(package, LEn());
    QCOMPARE(card.value("headline").toString() + card.value("headlineSuffix").toString(), headline);
    QCOMPARE(card.value("second").toString(), second);
    QCOMPARE(PackagesView::packageLine(package, LEn()), line);
}

// The catalogue that failed once (the network was down) loads on retry; a loaded one is not
// asked for again.
void PackageOrderTest::catalogueRetriedAfterAFailure()
{
    SessionFixture f;
    int asked = 0;
    // The first products request fails with 503 and its message, and every later one succeeds with
    // one product; `asked` counts the requests.
    f.service.on("GET", "/api/mobile/products", [&asked](const RecordedRequest &) {
        return ++asked == 1 ? FakeReply::json(503, QJsonObject{{"message", "Down for maintenance"}})
                            : FakeReply::json(200, QJsonObject{{"products", QJsonArray{productJson(1, "Start", 165, 1024, 1, 0)}}});
    });
    PackagesController *packages = f.container.read(packagesProvider);
    QTRY_VERIFY(!packages->state().loading);
    QCOMPARE(packages->state().error->message(), "Down for maintenance");
    // After a failure, retry fetches again and the state then holds the loaded catalogue.
    await(packages->retry());
    QVERIFY(packages->state().hasValue());
    QCOMPARE(packages->state().value->size(), 1);
    // With a value already loaded, retry sends nothing, so `asked` stays at 2.
    await(packages->retry());
    QCOMPARE(asked, 2);
    // The catalogue is fetched without an authorization header.
    QVERIFY(!f.service.requests().first().hasHeader("authorization"));
}

// The first order needs an address, so the flow enters billing with the name split from the
// manager's. Saving trims the fields and leaves out an empty phone. The second order answers with
// invoice 42, checkout opens the payment address, and "paid" leads to activation, whose close
// without a domain ends the flow with no navigation.
void PackageOrderTest::billingProfileThenSecondOrderThenCheckout()
{
    Ordering o;
    o.orderAnswers = {requiresAddress(), FakeReply::json(200, QJsonObject{{"invoice_id", 42}, {"amount", 4.5}})};
    QVERIFY(o.order.begin(QVariant::fromValue(packageOf(o.both))));
    QCOMPARE(o.order.stage(), "sheet");
    QVERIFY(o.order.bothPeriods());
    QVERIFY(!o.order.yearly());
    QCOMPARE(o.order.totalText(), "4.50 ₼/mo");
    o.order.order("  Shop.Acme.AZ ");
    QVERIFY(o.reaches("billing"));
    QCOMPARE(o.order.firstName(), "Aysel");
    QCOMPARE(o.order.lastName(), "Məmməd Qızı");
    QVERIFY(o.order.saveBilling(" Aysel ", "Məmməd Qızı", "", " 1 Nizami st, Baku "));
    QVERIFY(o.reaches("paying"));
    QVERIFY(o.handOff().dialogShown());

    // Both order posts carry the same normalised domain, product 11, the monthly price 111 and the
    // manager's bearer token.
    const QList<RecordedRequest> orders = o.requestsTo("/orders");
    QCOMPARE(orders.size(), 2);
    for (const RecordedRequest &request : orders) {
        const QJsonObject body = bodyOf(request);
        QCOMPARE(body.value("domain").toString(), "shop.acme.az");
        QCOMPARE(body.value("product_id").toInteger(), 11);
        QCOMPARE(body.value("price_id").toInteger(), 111);
        QCOMPARE(request.header("authorization"), QByteArray("Bearer jwt-boss"));
    }
    const QJsonObject billing = bodyOf(o.requestsTo("/billing-profiles").value(0));
    QCOMPARE(billing.value("name").toString(), "Aysel");
    QCOMPARE(billing.value("surname").toString(), "Məmməd Qızı");
    QCOMPARE(billing.value("address").toString(), "1 Nizami st, Baku");
    QCOMPARE(billing.value("email").toString(), "boss@acme.az");
    QVERIFY(!billing.contains("phone"));
    const QJsonObject checkout = bodyOf(o.requestsTo("/epoint/checkout").value(0));
    QCOMPARE(checkout.value("invoice_id").toInteger(), 42);
    QCOMPARE(checkout.value("amount").toDouble(), 4.5);
    QCOMPARE(o.f.platform.urls.openedUrls, QList<QUrl>{QUrl("https://pay.epoint.test/9")});

    // "I have paid": the activation screen follows the checkout's order.
    o.handOff().paid();
    QVERIFY(o.reaches("activation"));
    QVERIFY(o.order.activation());
    QCOMPARE(o.order.activation()->orderId(), "ord-9");
    QCOMPARE(o.order.activation()->domain(), "shop.acme.az");
    QTRY_VERIFY(o.f.service.count("GET", "/api/mobile/epoint/status/ord-9") >= 1);
    o.order.closeActivation(QVariant());
    QVERIFY(o.reaches(""));
    QVERIFY(o.navigator.pages.isEmpty());
}

// After billing is saved, a second requires-address answer ends the flow, shows the server's
// message as a snack, and never reaches checkout; a given phone is sent.
void PackageOrderTest::secondRequiresAddressEndsTheFlow()
{
    Ordering o;
    o.orderAnswers = {requiresAddress()};
    o.order.begin(QVariant::fromValue(packageOf(o.both)));
    o.order.order("acme.az");
    QVERIFY(o.reaches("billing"));
    o.order.saveBilling("Aysel", "Məmməd", "+994 50 000 00 00", "Baku");
    QVERIFY(o.reaches(""));
    QCOMPARE(o.snack(), "A billing address is needed.");
    QCOMPARE(o.posts("/orders"), 2);
    QCOMPARE(o.posts("/billing-profiles"), 1);
    QCOMPARE(bodyOf(o.requestsTo("/billing-profiles").value(0)).value("phone").toString(), "+994 50 000 00 00");
    QCOMPARE(o.posts("/epoint/checkout"), 0);
}

// Dismissing billing sends no profile and shows no snack, and the flow is free to start again.
void PackageOrderTest::billingSheetDismissedSendsNothing()
{
    Ordering o;
    o.orderAnswers = {requiresAddress()};
    o.order.begin(QVariant::fromValue(packageOf(o.both)));
    o.order.order("acme.az");
    QVERIFY(o.reaches("billing"));
    o.order.dismissBilling();
    QVERIFY(o.reaches(""));
    QCOMPARE(o.posts("/orders"), 1);
    QCOMPARE(o.posts("/billing-profiles"), 0);
    QVERIFY(!o.facade.snacks()->shown());
    // The flow can start again.
    QVERIFY(o.order.begin(QVariant::fromValue(packageOf(o.both))));
}

// A manager named with one word: the last name stays empty and Save is refused until given.
void PackageOrderTest::billingNeedsEveryField()
{
    Ordering o("Aysel");
    o.orderAnswers = {requiresAddress(), FakeReply::json(200, QJsonObject{{"invoice_id", 42}})};
    o.order.begin(QVariant::fromValue(packageOf(o.both)));
    o.order.order("acme.az");
    QVERIFY(o.reaches("billing"));
    QCOMPARE(o.order.firstName(), "Aysel");
    QCOMPARE(o.order.lastName(), "");
    // The empty last name makes Save fail with a snack; a blank address is also refused, the stage
    // stays at billing, and no profile is sent until every field is filled.
    QVERIFY(!o.order.saveBilling(o.order.firstName(), o.order.lastName(), "", "Baku"));
    QCOMPARE(o.snack(), "This field is required.");
    QVERIFY(!o.order.saveBilling("Aysel", "Məmməd", "", "   "));
    QCOMPARE(o.order.stage(), "billing");
    QCOMPARE(o.posts("/billing-profiles"), 0);
    QVERIFY(o.order.saveBilling("Aysel", "Məmməd", "", "Baku"));
    QVERIFY(o.reaches("paying"));
}

// The answer's invoice id is a text and it carries no amount, so checkout sends invoice 77 and the
// chosen yearly price's amount, 45.
void PackageOrderTest::invoiceIdAsTextAndPriceAmount()
{
    Ordering o;
    o.orderAnswers = {FakeReply::json(200, QJsonObject{{"invoice_id", "77"}})};
    o.order.begin(QVariant::fromValue(packageOf(o.both)));
    o.order.setYearly(true);
    QCOMPARE(o.order.totalText(), "45 ₼/yr");
    o.order.order("acme.az");
    QVERIFY(o.reaches("paying"));
    QCOMPARE(bodyOf(o.requestsTo("/orders").value(0)).value("price_id").toInteger(), 112);
    const QJsonObject checkout = bodyOf(o.requestsTo("/epoint/checkout").value(0));
    QCOMPARE(checkout.value("invoice_id").toInteger(), 77);
    QCOMPARE(checkout.value("amount").toDouble(), 45.0);
    o.handOff().cancel();
    QVERIFY(o.reaches(""));
}

// With only a yearly price, yearly is preselected and cannot be turned off, and the order uses
// price 52.
void PackageOrderTest::yearlyOnlyOrdersTheYear()
{
    Ordering o;
    o.order.begin(QVariant::fromValue(packageOf(productJson(5, "Space", 166, 102400, 0, 90))));
    QVERIFY(!o.order.bothPeriods());
    QVERIFY(o.order.yearly());
    o.order.setYearly(false); // no monthly price to choose
    QVERIFY(o.order.yearly());
    QCOMPARE(o.order.totalText(), "90 ₼/yr");
    o.order.order("acme.az");
    QVERIFY(o.reaches("paying"));
    QCOMPARE(bodyOf(o.requestsTo("/orders").value(0)).value("price_id").toInteger(), 52);
}

// A refused domain shows a snack, keeps the sheet open and sends no order.
void PackageOrderTest::invalidDomainKeepsTheSheet()
{
    Ordering o;
    o.order.begin(QVariant::fromValue(packageOf(o.both)));
    o.order.order("-acme.az");
    QCOMPARE(o.snack(), "Invalid domain name.");
    QCOMPARE(o.order.stage(), "sheet");
    QCOMPARE(o.posts("/orders"), 0);
}

// An order answer without an invoice id ends the flow with a generic message before checkout.
void PackageOrderTest::orderAnswerWithoutInvoiceId()
{
    Ordering o;
    o.orderAnswers = {FakeReply::json(200, QJsonObject{{"status", "success"}})};
    o.order.begin(QVariant::fromValue(packageOf(o.both)));
    o.order.order("acme.az");
    QVERIFY(o.reaches(""));
    QCOMPARE(o.snack(), "The server returned an unexpected response. Please try again.");
    QCOMPARE(o.posts("/epoint/checkout"), 0);
}

// Cancelling the payment ends the flow with a snack, creates no activation, and never polls the
// payment status.
void PackageOrderTest::paymentCancelledNoActivation()
{
    Ordering o;
    o.order.begin(QVariant::fromValue(packageOf(o.both)));
    o.order.order("acme.az");
    QVERIFY(o.reaches("paying"));
    o.handOff().cancel();
    QVERIFY(o.reaches(""));
    QCOMPARE(o.snack(), "Payment cancelled. The order stays in your invoices; you can pay later.");
    QVERIFY(!o.order.activation());
    QCOMPARE(o.f.service.count("GET", "/api/mobile/epoint/status/ord-9"), 0);
}

// While one flow is at its sheet, sends its order or waits for the payment, no other starts,
// from this section or another one.
void PackageOrderTest::oneOrderAtATime()
{
    // A second PackageOrder on the same facade shows that the one-flow limit spans orders, not
    // just a single PackageOrder.
    Ordering o;
    PackageOrder other;
    other.setApp(&o.facade);
    other.setContext(&o.section);
    const QVariant package = QVariant::fromValue(packageOf(o.both));

    QVERIFY(o.order.begin(package));
    QVERIFY(!other.begin(package));
    QVERIFY(!o.order.begin(package));
    o.order.order("acme.az");
    // The stage is already "ordering" right after order() returns, before the reply comes in.
    QCOMPARE(o.order.stage(), "ordering");
    QVERIFY(!other.begin(package));
    QVERIFY(o.reaches("paying"));
    QVERIFY(!other.begin(package));
    QCOMPARE(other.stage(), "");
    o.handOff().cancel();
    QVERIFY(o.reaches(""));
    QVERIFY(other.begin(package));
    // Only one order was ever posted, so none of the refused begins sent anything.
    QCOMPARE(o.posts("/orders"), 1);
}

// After activation, the mailboxes page opens only when the closed domain has a service id and the
// section is still alive.
void PackageOrderTest::activationWithADomainOpensItsMailboxes_data()
{
    QTest::addColumn<bool>("withService");
    QTest::addColumn<bool>("sectionGone");
    QTest::addColumn<int>("pages");
    QTest::newRow("ready domain") << true << false << 1;
    QTest::newRow("domain without service id") << false << false << 0;
    QTest::newRow("section closed meanwhile") << true << true << 0;
}

void PackageOrderTest::activationWithADomainOpensItsMailboxes()
{
    QFETCH(bool, withService);
    QFETCH(bool, sectionGone);
    QFETCH(int, pages);
    Ordering o;
    // The section is made on the heap so one row can delete it before activation closes.
    auto *section = new QObject;
    o.order.setContext(section);
    o.order.begin(QVariant::fromValue(packageOf(o.both)));
    o.order.order("shop.acme.az");
    QVERIFY(o.reaches("paying"));
    o.handOff().paid();
    QVERIFY(o.reaches("activation"));
    QJsonObject domain{{"domain", "shop.acme.az"}, {"is_entitled", true}};
    if (withService)
        domain.insert("corvane_service_id", 9);
    if (sectionGone)
        delete section;
    o.order.closeActivation(QVariant::fromValue(CompanyDomain::parse(domain)));
    // Lets queued work run, so any navigation has happened before the page count is checked.
    QTest::qWait(0);
    QCOMPARE(o.navigator.pages.size(), pages);
    if (pages) {
        QCOMPARE(o.navigator.pages.first().name, "mailboxes");
        QCOMPARE(o.navigator.pages.first().args.value("domain").toString(), "shop.acme.az");
    }
    // Deletes the section in the rows that kept it alive.
    if (!sectionGone)
        delete section;
}

// A session started from mailboxes rather than a manager's company session cannot start an order,
// and the stage stays empty.
void PackageOrderTest::noCompanyNoOrder()
{
    SessionFixture f;
    f.start(mailboxes({people::ann}, "ann@acme.az"));
    AppFacade facade(f.container);
    QObject section;
    PackageOrder order;
    order.setApp(&facade);
    order.setContext(&section);
    QVERIFY(!order.begin(QVariant::fromValue(packageOf(productJson(1, "Start", 165, 1024, 1, 0)))));
    QCOMPARE(order.stage(), "");
}

QTEST_MAIN(PackageOrderTest)
#include "tst_package_order.moc"
