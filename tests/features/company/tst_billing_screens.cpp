/*
 * Drives the billing QML screens offscreen against a fake HTTP service with canned replies: the
 * invoice list, the invoice sheet with its cancel dialog, the packages page and the activation
 * screen. Screens builds the scene and registers the fake routes. It then signs in a manager
 * session and clears the warning log, so each test can check that its own steps logged no
 * warnings. Each test loads a QML snippet and waits for items by object name. It drives them by
 * clicks, invoked methods or keys, then checks texts, visibility, recorded navigator pages,
 * emitted signals and how many requests the fake service saw.
 */
#include "core/api/CorvaneApi.h"
#include "core/auth/AuthController.h"
#include "features/company/PackageActivation.h"
#include "support/Await.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The number is "HL-" plus the id, so 2041 gives "HL-2041". The date is moved back by the
// remainder of the negated id modulo 40, so 2041 gives -1, one day earlier. The summary key is
// left out when the summary is empty. Invoice 2002 then has no summary and shows the fallback
// title "Invoice #HL-2002".
QJsonObject invoiceJson(qint64 id, const QString &status, double total, const QString &summary = {})
{
    QJsonObject object{{"id", id}, {"status", status}, {"total", total}, {"number", QStringLiteral("HL-%1").arg(id)},
                       {"date", QDateTime::currentDateTimeUtc().addDays(-id % 40).toString(Qt::ISODate)}};
    if (!summary.isEmpty())
        object.insert("summary", summary);
    return object;
}

// Two invoices are unpaid, so the "open" filter keeps 2, and one each is cancelled and paid, so
// those filters keep 1. The totals exercise amount formatting: 12 shows "12 ₼", 4.5 shows "4.50 ₼"
// and 9.999 rounds to "10.00 ₼".
const QJsonArray fiveInvoices{
    invoiceJson(2041, "unpaid", 12, "Mail Start · events.acme.az"), invoiceJson(2038, "unpaid", 4.5, "Mail Start · shop.acme.az"),
    invoiceJson(2019, "paid", 120, "Mail Business · yearly"), invoiceJson(2002, "refunded", 9.999),
    invoiceJson(1987, "cancelled", 100.5, "Mail Business · monthly")};

// Price ids are derived from the product id, so product 12 gets 121 (monthly) and 122 (yearly). A
// price of zero or less leaves that period out, so product 13 has only a yearly price. Popular
// products get a numeric email limit and the others get the string "unlimited", so both shapes of
// the limit reach the page.
QJsonObject productJson(qint64 id, const QString &title, qint64 category, qint64 disk, double monthly, double yearly,
                        bool popular = false)
{
    QJsonArray prices;
    if (monthly > 0)
        prices.append(QJsonObject{{"id", id * 10 + 1}, {"amount", monthly}, {"period", "month"}, {"time", 1}});
    if (yearly > 0)
        prices.append(QJsonObject{{"id", id * 10 + 2}, {"amount", yearly}, {"period", "year"}, {"time", 1}});
    return QJsonObject{{"id", id}, {"title", title}, {"category_id", category}, {"popular", popular},
                       {"limits", QJsonObject{{"disk", disk}, {"email", popular ? QJsonValue(25) : QJsonValue("unlimited")}}},
                       {"prices", prices}};
}

// A manager session with no domains, used both to sign in and as the session handed to
// PackageActivation.
CompanySession manager()
{
    return *CompanySession::parse(QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"name", "Aysel Məmmədova"}, {"company", "Acme"}, {"domains", QJsonArray()}});
}

// A delay that returns at once, so PackageActivation's waits cost the tests no time.
QCoro::Task<> noWait(std::chrono::milliseconds) { co_return; }

// A window with a signed-in manager over the fake provider.
struct Screens {
    // The recording navigator is installed in the scene's container before any QML loads, so
    // pushed pages are recorded rather than shown.
    explicit Screens(QSize size = QSize(480, 800)) : scene(size), navigator(RecordingNavigator::install(scene.container()))
    {
        useService(scene.container(), service.origin());
        service.on("GET", "/api/mobile/invoices", FakeReply::json(200, QJsonObject{{"invoices", fiveInvoices}}));
        // The detail of invoice 2041 adds a subtotal, a tax and two items that sum to its total of
        // 12. The sheet shows them as its line_subtotal and line_vat rows.
        service.on("GET", "/api/mobile/invoices/2041", FakeReply::json(200, QJsonObject{{"invoice", [] {
            QJsonObject detail = invoiceJson(2041, "unpaid", 12, "Mail Start · events.acme.az");
            detail.insert("subtotal", 10);
            detail.insert("tax", 2);
            detail.insert("items", QJsonArray{QJsonObject{{"description", "Mail Start, 1 month"}, {"amount", 10}},
                                              QJsonObject{{"description", "VAT 20 %"}, {"amount", 2}}});
            return detail;
        }()}}));
        // Products come in reply order 12, 11, 13, 14 across categories 165, 166 and 164. The
        // packages test expects 3 cards in 2 groups, titled in the order Mail Start, Mail
        // Business, Workspace 100.
        service.on("GET", "/api/mobile/products", FakeReply::json(200, QJsonObject{{"products", QJsonArray{
            productJson(12, "Mail Business", 165, 51200, 12, 120, true), productJson(11, "Mail Start", 165, 10240, 4.5, 45),
            productJson(13, "Workspace 100", 166, 102400, 0, 90), productJson(14, "Reseller", 164, 1024, 1, 10)}}}));
        // The one entitled domain carries service id 9. The activation screen's closed signal is
        // expected to hand back that id.
        service.on("GET", "/api/v1/company", FakeReply::data(QJsonObject{{"domains", QJsonArray{
            QJsonObject{{"domain", "shop.acme.az"}, {"is_entitled", true}, {"corvane_service_id", 9}}}}}));
        // The order reports success by default; activationScreenNeedsTime registers "pending" on
        // the same route to take the other branch.
        service.on("GET", "/api/mobile/epoint/status/ord-1", FakeReply::json(200, QJsonObject{{"order_status", "success"}}));
        signedIn(scene, with(QJsonObject(), manager()));
        // Warnings raised while signing in are dropped, so the checks at the end of each test see
        // only the test's own warnings.
        WarningLog::clear();
    }
    ~Screens() { delete root; }

    QQuickItem *load(const QByteArray &body)
    {
        root = scene.load(body);
        return root;
    }
    QQuickItem *item(const QString &name) const { return itemNamed(root, name); }
    // Items of the window's overlay (sheets and dialogs).
    QQuickItem *overlayItem(const QString &name) { return itemNamed(scene.view().contentItem(), name); }
    // Accepts null, so a missing item counts as not shown instead of crashing the check.
    static bool shows(QQuickItem *found) { return found && found->isVisible(); }
    // Does nothing unless VEXLO_PICTURES names a folder, so normal runs write no files.
    void savePicture(const QString &name)
    {
        const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
        if (folder.isEmpty())
            return;
        QTest::qWait(300); // animations of opening panels end
        QVERIFY(scene.view().grabWindow().save(QDir(folder).filePath(name)));
    }

    QuickScene scene;
    RecordingNavigator &navigator;
    FakeService service;
    QQuickItem *root = nullptr;
};

} // namespace

// The billing screens, real QML offscreen over the fake provider.
class BillingScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void invoicesScreenFilters();
    void invoiceRowOpensTheSheet();
    void sheetShowsTheDetailAndItsActions();
    void cancelDialogDismissedSendsNothing_data();
    void cancelDialogDismissedSendsNothing();
    void packagesPageShowsTheGroups();
    void activationScreenEndsAllSet();
    void activationScreenNeedsTime();
};

// With the "all" filter every row shows; the filter control's changed method then narrows the same
// loaded list.
void BillingScreensTest::invoicesScreenFilters()
{
    Screens s;
    QVERIFY(s.load("InvoicesScreen { width: 480; height: 800; initialFilter: \"all\" }"));
    QTRY_COMPARE(itemsNamed(s.root, "invoiceRow").size(), 5);
    QStringList titles;
    for (QQuickItem *title : itemsNamed(s.root, "invoiceTitle"))
        titles.append(title->property("text").toString());
    QCOMPARE(titles, (QStringList{"Mail Start · events.acme.az", "Mail Start · shop.acme.az", "Mail Business · yearly",
                                  "Invoice #HL-2002", "Mail Business · monthly"}));
    QStringList amounts;
    for (QQuickItem *amount : itemsNamed(s.root, "invoiceAmount"))
        amounts.append(amount->property("text").toString());
    // The amounts follow from the invoice totals: whole numbers show without decimals and others
    // with two.
    QCOMPARE(amounts, (QStringList{"12 ₼", "4.50 ₼", "120 ₼", "10.00 ₼", "100.50 ₼"}));
    QVERIFY(textsIn(s.root).join('|').contains("Other"));
    s.savePicture("invoices-screen.png");

    QQuickItem *filters = s.item("invoiceFilters");
    // The filter is changed by invoking its changed method with the filter key, as the control
    // itself would on a tap.
    QMetaObject::invokeMethod(filters, "changed", Q_ARG(QVariant, QVariant("open")));
    QTRY_COMPARE(itemsNamed(s.root, "invoiceRow").size(), 2);
    QMetaObject::invokeMethod(filters, "changed", Q_ARG(QVariant, QVariant("cancelled")));
    QTRY_COMPARE(itemsNamed(s.root, "invoiceRow").size(), 1);
    QMetaObject::invokeMethod(filters, "changed", Q_ARG(QVariant, QVariant("paid")));
    QTRY_COMPARE(itemsNamed(s.root, "invoiceRow").size(), 1);
    // Filtering asks nothing.
    QCOMPARE(s.service.count("GET", "/api/mobile/invoices"), 1);
    // Ends the test by failing if anything logged a warning, with the collected text as the
    // message.
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void BillingScreensTest::invoiceRowOpensTheSheet()
{
    Screens s;
    // Under "open" the rows are 2041 then 2038 in list order, so the click on index 1 must push
    // invoice 2038.
    QVERIFY(s.load("InvoicesScreen { width: 480; height: 800; initialFilter: \"open\" }"));
    QTRY_COMPARE(itemsNamed(s.root, "invoiceRow").size(), 2);
    s.scene.click(itemsNamed(s.root, "invoiceRow").at(1));
    QTRY_COMPARE(s.navigator.pages.size(), 1);
    QCOMPARE(s.navigator.pages.first().name, "invoice");
    QCOMPARE(s.navigator.pages.first().args.value("invoice").value<CorvaneInvoice>().id(), qint64(2038));
}

void BillingScreensTest::sheetShowsTheDetailAndItsActions()
{
    Screens s(QSize(480, 900));
    // The host is opened with the listed invoice, which has no items. The sheet's items appear
    // only once the detail for 2041 has been fetched.
    QVERIFY(s.load("InvoiceSheetHost { anchors.fill: parent }"));
    const CorvaneInvoice listed = CorvaneInvoice::parse(invoiceJson(2041, "unpaid", 12, "Mail Start · events.acme.az"));
    QMetaObject::invokeMethod(s.root, "open", Q_ARG(QVariant, QVariant::fromValue(listed)));
    QTRY_VERIFY(s.shows(s.overlayItem("invoiceSheet")));
    // Waiting for sheetItems waits for the detail reply; the subtotal and VAT lines come from it.
    QTRY_VERIFY(s.shows(s.overlayItem("sheetItems")));
    QCOMPARE(s.overlayItem("sheetTitle")->property("text").toString(), "Invoice #HL-2041");
    QVERIFY(s.shows(s.overlayItem("line_subtotal")));
    QVERIFY(s.shows(s.overlayItem("line_vat")));
    QCOMPARE(s.overlayItem("sheetTotal")->property("text").toString(), "12 ₼");
    QVERIFY(s.shows(s.overlayItem("payButton")));
    QVERIFY(s.shows(s.overlayItem("pdfButton")));
    QVERIFY(s.shows(s.overlayItem("cancelInvoiceButton")));
    s.savePicture("invoice-sheet.png");
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void BillingScreensTest::cancelDialogDismissedSendsNothing_data()
{
    // One row per way of closing the dialog without confirming.
    QTest::addColumn<QString>("how");
    QTest::newRow("answered Cancel") << "button";
    QTest::newRow("dismissed") << "escape";
}

void BillingScreensTest::cancelDialogDismissedSendsNothing()
{
    QFETCH(QString, how);
    Screens s(QSize(480, 900));
    QVERIFY(s.load("InvoiceSheetHost { anchors.fill: parent }"));
    // The invoice has no summary, so the question names it by its number, "Invoice #HL-2041".
    QMetaObject::invokeMethod(s.root, "open", Q_ARG(QVariant, QVariant::fromValue(CorvaneInvoice::parse(invoiceJson(2041, "unpaid", 12)))));
    QTRY_VERIFY(s.shows(s.overlayItem("cancelInvoiceButton")));
    s.scene.click(s.overlayItem("cancelInvoiceButton"));
    QTRY_VERIFY(s.shows(s.overlayItem("cancelQuestion")));
    QCOMPARE(s.overlayItem("cancelQuestion")->property("text").toString(),
             "The invoice Invoice #HL-2041 will be cancelled. A not-yet-provisioned order is cancelled too.");
    // "button" answers the dialog's own Cancel; any other value closes it with Escape.
    if (how == "button")
        s.scene.click(s.overlayItem("cancelNo"));
    else
        QTest::keyClick(&s.scene.view(), Qt::Key_Escape);
    QTRY_VERIFY(!s.shows(s.overlayItem("cancelQuestion")));
    // No cancel request was sent, and below the sheet is back in its idle state: no progress shown
    // and Pay still enabled.
    QCOMPARE(s.service.count("POST", "/api/mobile/invoices/2041/cancel"), 0);
    QVERIFY(!s.overlayItem("sheetProgress")->isVisible());
    QVERIFY(s.overlayItem("payButton")->isEnabled());
}

void BillingScreensTest::packagesPageShowsTheGroups()
{
    // Laid out 1100 wide so the cards stand in groups side by side.
    Screens s(QSize(1100, 900));
    QVERIFY(s.load("PackagesPage { width: 1100; height: 900 }"));
    QTRY_COMPARE(itemsNamed(s.root, "packageCard").size(), 3);
    QCOMPARE(itemsNamed(s.root, "packageGroup").size(), 2);
    QStringList titles;
    for (QQuickItem *title : itemsNamed(s.root, "packageTitle"))
        titles.append(title->property("text").toString());
    QCOMPARE(titles, (QStringList{"Mail Start", "Mail Business", "Workspace 100"}));
    // Every card carries a badge item, but only the popular product's badge is visible.
    QCOMPARE(itemsNamed(s.root, "popularBadge").size(), 3);
    int popular = 0;
    for (QQuickItem *badge : itemsNamed(s.root, "popularBadge"))
        popular += badge->isVisible() ? 1 : 0;
    QCOMPARE(popular, 1);
    s.savePicture("packages-page.png");

    // A card opens the order sheet.
    s.scene.click(itemsNamed(s.root, "orderButton").first());
    // The first order button belongs to Mail Start, so the order sheet's total is its monthly
    // price, 4.5, shown as "4.50 ₼/mo".
    QTRY_VERIFY(s.shows(s.overlayItem("orderSheet")));
    QVERIFY(s.shows(s.overlayItem("periodSwitch")));
    QCOMPARE(s.overlayItem("orderTotal")->property("text").toString(), "4.50 ₼/mo");
    s.savePicture("package-order-sheet.png");
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void BillingScreensTest::activationScreenEndsAllSet()
{
    Screens s;
    QVERIFY(s.load("ActivationScreen { width: 480; height: 800 }"));
    // The activation uses the container's API and auth controller with order "ord-1" for domain
    // shop.acme.az. Its waits are replaced by noWait.
    PackageActivation run(*s.scene.container().read(corvaneApiProvider), *s.scene.container().read(authControllerProvider),
                          manager(), "ord-1", "shop.acme.az", LEn(), &noWait);
    s.root->setProperty("activation", QVariant::fromValue(&run));
    // Before the run ends no closing block or close button shows; the title already names the
    // domain.
    QCOMPARE(s.item("closingBlock")->isVisible(), false);
    QVERIFY(!s.item("activationClose")->isVisible());
    QCOMPARE(s.item("activationTitle")->property("text").toString(), "shop.acme.az");
    // Waits for the whole run, which polls the order status and, on success, reads the company
    // domains.
    await(run.run());
    QTRY_VERIFY(s.shows(s.item("closingBlock")));
    QCOMPARE(s.item("closingHeading")->property("text").toString(), "All set");
    QCOMPARE(s.item("closingLine")->property("text").toString(), "shop.acme.az is active. You can now create mailboxes.");
    QVERIFY(s.shows(s.item("activationClose")));
    QVERIFY(s.shows(s.item("openMailboxes")));
    s.savePicture("activation-all-set.png");

    QSignalSpy closed(s.root, SIGNAL(closed(QVariant)));
    s.scene.click(s.item("activationClose"));
    QCOMPARE(closed.count(), 1);
    // The closed signal carries the activated domain with the service id 9 from the company route.
    QCOMPARE(closed.first().first().value<CompanyDomain>().corvaneServiceId(), std::optional<qint64>(9));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void BillingScreensTest::activationScreenNeedsTime()
{
    Screens s;
    // Registered before loading, replacing the default success reply, so the run never sees a
    // confirmed payment.
    s.service.on("GET", "/api/mobile/epoint/status/ord-1", FakeReply::json(200, QJsonObject{{"order_status", "pending"}}));
    QVERIFY(s.load("ActivationScreen { width: 480; height: 800 }"));
    PackageActivation run(*s.scene.container().read(corvaneApiProvider), *s.scene.container().read(authControllerProvider),
                          manager(), "ord-1", "shop.acme.az", LEn(), &noWait);
    s.root->setProperty("activation", QVariant::fromValue(&run));
    await(run.run());
    QTRY_VERIFY(s.shows(s.item("closingBlock")));
    QCOMPARE(s.item("closingHeading")->property("text").toString(), "Needs a little time");
    // Never confirmed: not "Payment received".
    QVERIFY(!s.item("closingLine")->property("text").toString().contains("received"));
    QCOMPARE(s.item("closingLine")->property("text").toString(),
             "The bank has not confirmed the payment yet. Once it does, the hosting is set up; check the invoices in a few minutes.");
    QVERIFY(!s.shows(s.item("openMailboxes")));
    QSignalSpy closed(s.root, SIGNAL(closed(QVariant)));
    s.scene.click(s.item("activationDone"));
    QCOMPARE(closed.count(), 1);
    // When the payment was never confirmed, closing hands back an invalid variant instead of a
    // domain.
    QVERIFY(!closed.first().first().isValid());
    s.savePicture("activation-needs-time.png");
}

// Generates main(), which creates the application object the QML scenes need.
QTEST_MAIN(BillingScreensTest)
#include "tst_billing_screens.moc"
