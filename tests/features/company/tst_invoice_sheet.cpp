/*
 * Drives InvoiceSheetModel, the sheet for one invoice, through its display rules and its pay,
 * cancel, detail and PDF actions against a fake provider. The Sheet fixture signs a manager in,
 * brings up the invoices screen and the dashboard, waits until both have loaded, and then creates
 * the model for unpaid invoice 12, totalling 25.5. Route handlers read fixture fields such as
 * detail, checkout, checkoutDelay, cancelStatus and pdf when each request arrives, so a test sets
 * these before acting. Results are read from the model, the snack text, the payment hand-off, the
 * recorded opened URLs and the request counts, which show whether the list and the dashboard
 * reloaded.
 */
#include "AppFacade.h"
#include "features/company/DashboardController.h"
#include "features/company/InvoiceSheetModel.h"
#include "features/company/InvoicesScreenModel.h"
#include "support/Await.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The number is 1000 plus the id, so invoice 12 is titled "Invoice #1012" whenever a number is
// present.
QJsonObject invoiceJson(qint64 id, const QString &status, double total)
{
    return QJsonObject{{"id", id}, {"status", status}, {"total", total}, {"number", QString::number(1000 + id)}};
}

CorvaneInvoice invoiceOf(const QJsonObject &json) { return CorvaneInvoice::parse(json); }

CompanySession manager()
{
    return *CompanySession::parse(QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"company", "Acme"}, {"domains", QJsonArray()}});
}

// Keeps the keys in order, so a line that is shown in the wrong place fails the comparison.
QStringList keysOf(const QVariantList &lines)
{
    QStringList keys;
    for (const QVariant &line : lines)
        keys.append(line.toMap().value("key").toString());
    return keys;
}

// A signed-in manager with the invoice sheet of invoice 12 (unpaid, 25.5) over the fake
// provider, the invoices screen and the dashboard alive as they are behind the sheet.
struct Sheet {
    // The order matters. Routes are registered before f.start so that startup loads are answered.
    // The screen and the dashboard are attached and waited on before the model exists, so each
    // counter starts at exactly one load. Only then is the model given the list copy of invoice
    // 12.
    Sheet()
    {
        f.platform.preferences.values.insert("vexlo.locale", "en"); // texts in English
        f.container.read(lProvider);
        QCoreApplication::processEvents(); // the stored language is read
        f.service.on("GET", "/api/mobile/invoices",
                     FakeReply::json(200, QJsonObject{{"invoices", QJsonArray{invoiceJson(12, "unpaid", 25.5)}}}));
        f.service.on("GET", "/api/mobile/invoices/12", [this](const RecordedRequest &) {
            return FakeReply::json(200, QJsonObject{{"invoice", detail}});
        });
        f.service.on("POST", "/api/mobile/epoint/checkout", [this](const RecordedRequest &) {
            FakeReply reply = FakeReply::json(checkoutStatus, checkout);
            reply.delay = checkoutDelay;
            return reply;
        });
        f.service.on("POST", "/api/mobile/invoices/12/cancel", [this](const RecordedRequest &) {
            return FakeReply::json(cancelStatus, cancelStatus == 200 ? QJsonObject{{"status", "success"}}
                                                                     : QJsonObject{{"message", "Already paid."}});
        });
        f.service.on("GET", "/api/mobile/invoices/12/pdf", [this](const RecordedRequest &) {
            return FakeReply::json(200, QJsonObject{{"url", pdf}});
        });
        // Empty answers for the remaining reads made during startup, so they finish without
        // errors.
        f.onMail("GET", "/company", FakeReply::data(QJsonObject{{"name", "Acme"}, {"domains", QJsonArray()}}));
        f.service.on("GET", "/api/mobile/me", FakeReply::json(200, QJsonObject{{"balance", 0}}));
        f.onMail("GET", "/staff", FakeReply::data(QJsonArray()));
        f.onMail("GET", "/todos", FakeReply::data(QJsonArray()));
        f.start(with(QJsonObject(), manager()));
        screen.setApp(&facade);
        dashboard = f.container.read(dashboardProvider);
        // Waiting here means every test begins with the dashboard and the list settled, and no
        // startup request still in flight.
        QTRY_VERIFY(!dashboard->state().loading && !screen.loading());
        model = new InvoiceSheetModel;
        model->setApp(&facade);
        model->setInvoice(QVariant::fromValue(invoiceOf(invoiceJson(12, "unpaid", 25.5))));
    }
    // Deleting a null pointer does nothing, so the destructor is still correct after
    // sheetClosedDuringCheckout deletes the model and clears the pointer itself.
    ~Sheet() { delete model; }

    // Each dashboard load asks for the account ("/me") and the invoices once; the rest of
    // the invoice requests are the list's.
    int dashboardLoads() const { return f.service.count("GET", "/api/mobile/me"); }
    // Each dashboard load also requests the invoices, so those requests are subtracted. At startup
    // there are 2 invoice GETs and 1 /me, giving 1. After one reload of each there are 4 and 2,
    // giving 2.
    int invoiceLoads() const { return f.service.count("GET", "/api/mobile/invoices") - dashboardLoads(); }
    int providerPosts() const
    {
        int posts = 0;
        for (const RecordedRequest &request : f.service.requests())
            posts += request.method == "POST" ? 1 : 0;
        return posts;
    }
    // The facade's payment web view, through which the tests watch for the dialog and press cancel
    // or paid.
    PaymentWebView &handOff() { return *facade.payments(); }
    QString snack() const { return facade.snacks()->text(); }

    SessionFixture f;
    // Declared after f, so the fixture's container exists before the facade is built on it.
    AppFacade facade{f.container};
    InvoicesScreenModel screen;
    DashboardController *dashboard = nullptr;
    InvoiceSheetModel *model = nullptr;

    // Starts out equal to the list copy; a test changes it to simulate the server's copy changing
    // after the list loaded.
    QJsonObject detail = invoiceJson(12, "unpaid", 25.5);
    int checkoutStatus = 200;
    // The default checkout answer is usable: it has an order id and an https redirect, so pay
    // reaches the hand-off.
    QJsonObject checkout{{"order_id", "ord-7"}, {"redirect_url", "https://pay.epoint.test/checkout/7"}};
    // Zero by default; only sheetClosedDuringCheckout delays the answer, so the model can be
    // deleted while the request is in flight.
    std::chrono::milliseconds checkoutDelay{0};
    int cancelStatus = 200;
    QString pdf = "https://my.corvane.test/invoices/12.pdf";
};

} // namespace

// The invoice sheet's rows and actions against the fake provider and a recording URL opener.
class InvoiceSheetTest : public QObject {
    Q_OBJECT
private slots:
    void rowsByShape_data();
    void rowsByShape();
    void titles_data();
    void titles();
    void detailDecidesTheActions();
    void failedDetailKeepsTheListCopy();
    void payThenCancelChangesNothing();
    void payThenIHavePaidReloadsOnce();
    void checkoutRefusalKeepsTheSheet();
    void unusableCheckoutAnswerIsRefused_data();
    void unusableCheckoutAnswerIsRefused();
    void sheetClosedDuringCheckout();
    void cancelInvoice_data();
    void cancelInvoice();
    void openPdf_data();
    void openPdf();
};

// The date line is always present and is empty without a date. Subtotal is shown only when given,
// and VAT only when tax is nonzero. The paid-on and method lines appear only for paid invoices, so
// the unpaid row hides them even though it has both values. payable is true only for unpaid
// invoices.
void InvoiceSheetTest::rowsByShape_data()
{
    QTest::addColumn<QJsonObject>("invoice");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("payable");
    QTest::addColumn<QString>("total");

    QJsonObject unpaid = invoiceJson(12, "unpaid", 100.5);
    unpaid.insert("subtotal", 100);
    unpaid.insert("tax", 0);
    unpaid.insert("paid_date", "2024-03-02");
    unpaid.insert("payment_method", "card");
    QTest::newRow("unpaid: tax 0 hides VAT, no paid-only lines")
        << unpaid << QStringList{"date", "subtotal"} << QStringList{"", "100 ₼"} << true << "100.50 ₼";

    QJsonObject paid = invoiceJson(12, "paid", 9.999);
    paid.insert("tax", 1.8);
    paid.insert("date", "2024-03-01T10:00:00Z");
    paid.insert("paid_date", "2024-03-02T10:00:00Z");
    paid.insert("payment_method", "epoint");
    QTest::newRow("paid: no subtotal, VAT, paid on, method")
        << paid << QStringList{"date", "vat", "paidOn", "method"} << QStringList{"<date>", "1.80 ₼", "<date>", "epoint"}
        << false << "10.00 ₼";

    // A method of "none" is dropped like a missing one, and with no paid date only the date line
    // remains.
    QJsonObject paidNone = invoiceJson(12, "paid", 100);
    paidNone.insert("payment_method", "none");
    QTest::newRow("paid: method \"none\" and no paid date hidden")
        << paidNone << QStringList{"date"} << QStringList{""} << false << "100 ₼";

    QTest::newRow("cancelled: only the PDF") << invoiceJson(12, "cancelled", 4) << QStringList{"date"} << QStringList{""}
                                             << false << "4 ₼";
}

// Replaces the list copy that the fixture set, so every row is judged on its own invoice. Date
// values become "<date>" because their wording depends on the language's date format.
void InvoiceSheetTest::rowsByShape()
{
    QFETCH(QJsonObject, invoice);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, values);
    QFETCH(bool, payable);
    QFETCH(QString, total);
    Sheet s;
    s.model->setInvoice(QVariant::fromValue(invoiceOf(invoice)));
    QCOMPARE(keysOf(s.model->lines()), lines);
    // "<date>": a date in the language's form, whatever it reads.
    QStringList shown;
    for (const QVariant &line : s.model->lines()) {
        const QString value = line.toMap().value("value").toString();
        const QString key = line.toMap().value("key").toString();
        shown.append((key == "date" || key == "paidOn") && !value.isEmpty() ? "<date>" : value);
    }
    QCOMPARE(shown, values);
    QCOMPARE(s.model->payable(), payable);
    QCOMPARE(s.model->total(), total);
}

// The title is always "Invoice #" with the number, or with the id when there is no number. The
// summary appears only in the cancel question, and it is used as given: a blank summary of two
// spaces stays, giving the run of spaces between "invoice" and "will".
void InvoiceSheetTest::titles_data()
{
    QTest::addColumn<QJsonObject>("invoice");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");

    QJsonObject numbered = invoiceJson(12, "unpaid", 1);
    numbered.insert("summary", "Mail Start · acme.az");
    QTest::newRow("summary: the dialog names it, the title does not")
        << numbered << "Invoice #1012" << "The invoice Mail Start · acme.az will be cancelled. A not-yet-provisioned order is cancelled too.";

    QJsonObject noNumber{{"id", 12}, {"status", "unpaid"}, {"total", 1}};
    QTest::newRow("no number: the id") << noNumber << "Invoice #12"
                                       << "The invoice Invoice #12 will be cancelled. A not-yet-provisioned order is cancelled too.";

    QJsonObject blank = invoiceJson(12, "unpaid", 1);
    blank.insert("summary", "  ");
    QTest::newRow("blank summary is still the invoice's summary")
        << blank << "Invoice #1012" << "The invoice    will be cancelled. A not-yet-provisioned order is cancelled too.";
}

void InvoiceSheetTest::titles()
{
    QFETCH(QJsonObject, invoice);
    QFETCH(QString, title);
    QFETCH(QString, question);
    Sheet s;
    s.model->setInvoice(QVariant::fromValue(invoiceOf(invoice)));
    QCOMPARE(s.model->title(), title);
    QCOMPARE(s.model->cancelQuestion(), question);
}

// The invoice was paid meanwhile: the fresh copy's status decides, the pill shows it.
void InvoiceSheetTest::detailDecidesTheActions()
{
    Sheet s;
    s.detail = invoiceJson(12, "paid", 25.5);
    QVERIFY(s.model->payable());
    await(s.model->loadDetail());
    QCOMPARE(s.model->status(), "paid");
    QCOMPARE(s.model->statusLabel(), "Paid");
    QCOMPARE(s.model->statusTone(), "accent");
    QVERIFY(!s.model->payable());
    QCOMPARE(s.f.service.requests().last().header("authorization"), QByteArray("Bearer jwt-boss"));
}

// A 404 on the detail leaves the list copy in force, shows no snack, and clears busy.
void InvoiceSheetTest::failedDetailKeepsTheListCopy()
{
    Sheet s;
    s.f.service.on("GET", "/api/mobile/invoices/12", FakeReply::json(404, QJsonObject{{"message", "Gone"}}));
    await(s.model->loadDetail());
    QCOMPARE(s.model->status(), "unpaid");
    QVERIFY(s.model->payable());
    QVERIFY(!s.model->busy());
    QVERIFY(!s.facade.snacks()->shown());
}

// pay runs on as a task. By the time the hand-off dialog shows, the sheet has asked to close once,
// the checkout page has been opened, and the POST body carries invoice_id 12 and amount 25.5.
// Cancelling then gives only a snack, with no reloads.
void InvoiceSheetTest::payThenCancelChangesNothing()
{
    Sheet s;
    QSignalSpy closed(s.model, &InvoiceSheetModel::closeRequested);
    QCoro::Task<> paying = s.model->pay();
    QTRY_VERIFY(s.handOff().dialogShown());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(s.f.platform.urls.openedUrls, QList<QUrl>{QUrl("https://pay.epoint.test/checkout/7")});
    // The checkout POST is the last recorded request, because no other request happens between the
    // model's creation and the dialog.
    const QJsonObject sent = QJsonDocument::fromJson(s.f.service.requests().last().body).object();
    QCOMPARE(sent.value("invoice_id").toInteger(), 12);
    QCOMPARE(sent.value("amount").toDouble(), 25.5);

    // Captured before cancelling, so the comparison afterwards shows the container still holds the
    // same controller.
    InvoicesController *list = s.f.container.read(invoicesProvider);
    s.handOff().cancel();
    await(std::move(paying));
    QCOMPARE(s.snack(), "Payment cancelled. The order stays in your invoices; you can pay later.");
    QCOMPARE(s.f.container.read(invoicesProvider), list); // not invalidated
    QVERIFY(!s.dashboard->state().loading);
    QCOMPARE(s.invoiceLoads(), 1);
    QCOMPARE(s.dashboardLoads(), 1);
}

// Pressing paid reloads the list and the dashboard once each, taking both counters from 1 to 2,
// and the payment status route is never requested.
void InvoiceSheetTest::payThenIHavePaidReloadsOnce()
{
    Sheet s;
    QCoro::Task<> paying = s.model->pay();
    QTRY_VERIFY(s.handOff().dialogShown());
    s.handOff().paid();
    await(std::move(paying));
    QCOMPARE(s.snack(), "Checking the payment — if the invoice is paid, the list will update.");
    // Waits for the screen to return to its list area as well as for both loads to end, before any
    // counts are compared.
    QTRY_VERIFY(!s.dashboard->state().loading && s.screen.area() == "list" && !s.screen.loading());
    QCOMPARE(s.invoiceLoads(), 2);
    QCOMPARE(s.dashboardLoads(), 2);
    // Nothing asks the provider about the payment itself.
    QCOMPARE(s.f.service.count("GET", "/api/mobile/epoint/status/ord-7"), 0);
}

// A 422 checkout shows the server's message. busy is already true when pay returns its task,
// before the reply arrives. Nothing is opened and the sheet does not ask to close.
void InvoiceSheetTest::checkoutRefusalKeepsTheSheet()
{
    Sheet s;
    s.checkoutStatus = 422;
    s.checkout = QJsonObject{{"message", "Invoice is not payable."}};
    QSignalSpy closed(s.model, &InvoiceSheetModel::closeRequested);
    QCoro::Task<> paying = s.model->pay();
    QVERIFY(s.model->busy());
    await(std::move(paying));
    QCOMPARE(s.snack(), "Invoice is not payable.");
    QCOMPARE(closed.count(), 0);
    QVERIFY(!s.model->busy());
    QVERIFY(!s.handOff().dialogShown());
    QVERIFY(s.f.platform.urls.openedUrls.isEmpty());
}

// A missing order id, or a redirect that is not a URL, gives the unexpected-response text. A URL
// whose scheme is not https, such as http or file, gives the cannot-open text instead.
void InvoiceSheetTest::unusableCheckoutAnswerIsRefused_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("text");
    const QString unexpected("The server returned an unexpected response. Please try again.");
    const QString unsafe("The link could not be opened safely.");
    QTest::newRow("no order id") << QJsonObject{{"redirect_url", "https://pay.epoint.test/c"}} << unexpected;
    QTest::newRow("not a url") << QJsonObject{{"order_id", "o"}, {"redirect_url", "not a url"}} << unexpected;
    // Regression: a page over plain http asked the user to try again, which can never help.
    QTest::newRow("plain http")
        << QJsonObject{{"order_id", "o"}, {"redirect_url", "http://pay.epoint.test/c"}} << unsafe;
    QTest::newRow("file") << QJsonObject{{"order_id", "o"}, {"redirect_url", "file:///etc/passwd"}} << unsafe;
}

void InvoiceSheetTest::unusableCheckoutAnswerIsRefused()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, text);
    Sheet s;
    s.checkout = answer;
    QSignalSpy closed(s.model, &InvoiceSheetModel::closeRequested);
    await(s.model->pay());
    QCOMPARE(s.snack(), text);
    QCOMPARE(closed.count(), 0);
    QVERIFY(!s.model->busy());
    QVERIFY(s.f.platform.urls.openedUrls.isEmpty());
}

// The user closed the sheet while the checkout ran: the page is not opened.
void InvoiceSheetTest::sheetClosedDuringCheckout()
{
    // The checkout answer is delayed by 100 ms, and the wait on the POST count ensures the request
    // is in flight before the model is deleted.
    Sheet s;
    s.checkoutDelay = std::chrono::milliseconds(100);
    QCoro::Task<> paying = s.model->pay();
    QTRY_COMPARE(s.f.service.count("POST", "/api/mobile/epoint/checkout"), 1);
    // Cleared so the destructor does not delete the model a second time.
    delete s.model;
    s.model = nullptr;
    await(std::move(paying)); // ends once the late answer has come
    QVERIFY(!s.handOff().dialogShown());
    QVERIFY(s.f.platform.urls.openedUrls.isEmpty());
    QVERIFY(!s.facade.snacks()->shown());
}

// A successful cancel closes the sheet and reloads the list and the dashboard once each. A refusal
// shows the server's message, keeps the sheet open, and reloads nothing.
void InvoiceSheetTest::cancelInvoice_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("snack");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancelled") << 200 << "Invoice cancelled." << true;
    QTest::newRow("refused: message, sheet stays") << 422 << "Already paid." << false;
}

void InvoiceSheetTest::cancelInvoice()
{
    QFETCH(int, status);
    QFETCH(QString, snack);
    QFETCH(bool, closes);
    Sheet s;
    s.cancelStatus = status;
    QSignalSpy closed(s.model, &InvoiceSheetModel::closeRequested);
    await(s.model->cancelInvoice());
    QCOMPARE(s.f.service.count("POST", "/api/mobile/invoices/12/cancel"), 1);
    QCOMPARE(s.snack(), snack);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    QVERIFY(!s.model->busy());
    // Lets any reload finish before the counters are read, so a late reload cannot be missed.
    QTRY_VERIFY(!s.dashboard->state().loading && !s.screen.loading());
    QCOMPARE(s.invoiceLoads(), closes ? 2 : 1);
    QCOMPARE(s.dashboardLoads(), closes ? 2 : 1);
}

// Only an https link is opened, and it never shows a dialog. A custom scheme or plain http gives
// the cannot-open text, and a string with no scheme gives the unexpected-response text.
void InvoiceSheetTest::openPdf_data()
{
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("text"); // the snack
    const QString unsafe("The link could not be opened safely.");
    QTest::newRow("https: opened, no dialog") << "https://my.corvane.test/invoices/12.pdf" << true << QString();
    QTest::newRow("custom scheme refused") << "corvane://invoice/12" << false << unsafe;
    QTest::newRow("plain http refused") << "http://my.corvane.test/12.pdf" << false << unsafe;
    QTest::newRow("no address refused")
        << "my.corvane.test/12.pdf" << false << "The server returned an unexpected response. Please try again.";
}

void InvoiceSheetTest::openPdf()
{
    QFETCH(QString, pdf);
    QFETCH(bool, opened);
    QFETCH(QString, text);
    Sheet s;
    s.pdf = pdf;
    QSignalSpy closed(s.model, &InvoiceSheetModel::closeRequested);
    await(s.model->openPdf());
    // A refused link must leave the opened URLs empty. An accepted one must be opened exactly
    // once, with an empty snack text.
    QCOMPARE(s.f.platform.urls.openedUrls, opened ? QList<QUrl>{QUrl(pdf)} : QList<QUrl>());
    QVERIFY(!s.handOff().dialogShown());
    QCOMPARE(s.snack(), text);
    QCOMPARE(closed.count(), 0);
    QVERIFY(!s.model->busy());
}

// QTEST_MAIN picks the application class from the Qt modules linked, unlike the GUI-less entry
// points of the other two files.
QTEST_MAIN(InvoiceSheetTest)
#include "tst_invoice_sheet.moc"
