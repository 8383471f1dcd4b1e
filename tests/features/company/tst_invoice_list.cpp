/*
 * Tests the invoice list in two layers: the pure mappings filterInvoices and InvoiceRow::statusOf,
 * and the InvoicesController that the container supplies over a fake provider. The Invoices
 * fixture registers handlers that read its answer, status, hang and domains fields at the moment
 * each request arrives. A test therefore changes a field before a reload to shape the next reply.
 * settled waits until the controller stops loading, and asked counts list requests, which is how
 * tests prove whether a load happened. Sessions come from the manager helper, or from mailbox-only
 * and co-manager starts for the cases with no request.
 */
#include "features/company/InvoiceStatus.h"
#include "features/company/InvoicesController.h"
#include "support/Await.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// A minimal invoice with only id, status and total; the total defaults to 10.
QJsonObject invoiceJson(qint64 id, const QString &status, double total = 10)
{
    return QJsonObject{{"id", id}, {"status", status}, {"total", total}};
}

// Dereferences the parse result, so these fields must form a valid company session. The jwt value,
// not the company token, is what the list request later carries as its Bearer credential.
CompanySession manager(const QString &jwt = "jwt-boss", const QJsonArray &domains = {})
{
    return *CompanySession::parse(QJsonObject{{"jwt", jwt}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"company", "Acme"}, {"domains", domains}});
}

// Keeps the ids in list order, so comparisons check the order as well as the membership.
QList<qint64> idsOf(const QList<CorvaneInvoice> &invoices)
{
    QList<qint64> ids;
    for (const CorvaneInvoice &invoice : invoices)
        ids.append(invoice.id());
    return ids;
}

// The company's invoices over the fake provider; `answer` is what the next list request gets.
struct Invoices {
    // The locale preference is stored and lProvider is read before anything starts, so English
    // texts are in place. Handlers are registered here, before any test calls start, so the very
    // first list load is already answered.
    Invoices()
    {
        f.platform.preferences.values.insert("vexlo.locale", "en"); // texts in English
        f.container.read(lProvider);
        QCoreApplication::processEvents(); // the stored language is read
        // A 200 reply wraps the current answer field; any other status returns the message that
        // the failures test expects to surface as the error text.
        f.service.on("GET", "/api/mobile/invoices", [this](const RecordedRequest &) {
            FakeReply reply = FakeReply::json(status, status == 200 ? QJsonObject{{"invoices", answer}}
                                                                    : QJsonObject{{"message", "Provider is down"}});
            // Copied onto each reply, so lateAnswerOfAnEarlierLoadIsDropped can set it for exactly
            // one request and clear it before the next.
            reply.hang = hang;
            return reply;
        });
        // Answers the company refresh from the domains field, which domainRefreshLoadsNothing
        // changes so that each refresh brings a different domain list.
        f.onMail("GET", "/company", [this](const RecordedRequest &) {
            return FakeReply::data(QJsonObject{{"name", "Acme"}, {"domains", domains}});
        });
    }

    int asked() const { return f.service.count("GET", "/api/mobile/invoices"); }
    // The wait sits inside a void lambda because QTRY_VERIFY_WITH_TIMEOUT returns from its
    // enclosing function on failure, which a function returning a reference cannot do. The
    // returned reference is the controller's own state, so it reflects later changes.
    const AsyncValue<QList<CorvaneInvoice>> &settled(InvoicesController *controller)
    {
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!controller->state().loading, 5000); }();
        return controller->state();
    }

    SessionFixture f;
    // The default reply lists invoice 1 as unpaid and invoice 2 as paid.
    QJsonArray answer{invoiceJson(1, "unpaid"), invoiceJson(2, "paid")};
    QJsonArray domains;
    int status = 200;
    bool hang = false;
};

} // namespace

// Lets InvoiceFilter be used as a QTest column type.
Q_DECLARE_METATYPE(InvoiceFilter)

class InvoiceListTest : public QObject {
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void statusOf_data();
    void statusOf();
    void loadsWithTheProviderToken();
    void noCompanyNoRequest_data();
    void noCompanyNoRequest();
    void failures_data();
    void failures();
    void failedReloadKeepsTheList();
    void domainRefreshLoadsNothing();
    void leavingTheCompanyEmptiesTheList();
    void lateAnswerOfAnEarlierLoadIsDropped();
};

void InvoiceListTest::filters_data()
{
    QTest::addColumn<InvoiceFilter>("filter");
    QTest::addColumn<QList<qint64>>("ids");
    // Statuses are matched exactly, so "Unpaid" (id 4) and the empty status (id 6) appear only
    // under all. The server's order, with 5 before 1, is kept in every filter.
    QTest::newRow("all keeps every status in the server's order") << InvoiceFilter::all << QList<qint64>{5, 1, 2, 3, 4, 6};
    QTest::newRow("unpaid: exactly \"unpaid\"") << InvoiceFilter::open << QList<qint64>{5, 1};
    QTest::newRow("paid") << InvoiceFilter::paid << QList<qint64>{2};
    QTest::newRow("cancelled") << InvoiceFilter::cancelled << QList<qint64>{3};
}

void InvoiceListTest::filters()
{
    QFETCH(InvoiceFilter, filter);
    QFETCH(QList<qint64>, ids);
    QList<CorvaneInvoice> invoices;
    const QList<std::pair<qint64, QString>> rows{{5, "unpaid"}, {1, "unpaid"}, {2, "paid"}, {3, "cancelled"},
                                                 {4, "Unpaid"}, {6, ""}};
    for (const auto &[id, status] : rows)
        invoices.append(CorvaneInvoice::parse(invoiceJson(id, status)));
    QCOMPARE(idsOf(filterInvoices(invoices, filter)), ids);
}

void InvoiceListTest::statusOf_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QString>("label");
    // Only the exact lower-case strings paid, unpaid and cancelled get their own key, icon and
    // tone. Every other text, including "Paid" and the empty string, falls to other, info and
    // tertiary.
    QTest::newRow("paid") << "paid" << "paid" << "check_circle" << "accent" << "Paid";
    QTest::newRow("unpaid") << "unpaid" << "unpaid" << "warning" << "warning" << "Unpaid";
    QTest::newRow("cancelled") << "cancelled" << "cancelled" << "close" << "tertiary" << "Cancelled";
    QTest::newRow("other text") << "refunded" << "other" << "info" << "tertiary" << "Other";
    QTest::newRow("capitals are another status") << "Paid" << "other" << "info" << "tertiary" << "Other";
    QTest::newRow("empty") << "" << "other" << "info" << "tertiary" << "Other";
}

void InvoiceListTest::statusOf()
{
    QFETCH(QString, status);
    QFETCH(QString, key);
    QFETCH(QString, icon);
    QFETCH(QString, tone);
    QFETCH(QString, label);
    const InvoiceRow::Status shown = InvoiceRow::statusOf(CorvaneInvoice::parse(invoiceJson(1, status)), LEn());
    QCOMPARE(shown.key, key);
    QCOMPARE(shown.icon, icon);
    QCOMPARE(shown.tone, tone);
    QCOMPARE(shown.label, label);
}

// The first load is checked for the reply's ids, one request, and an Authorization header built
// from the session's jwt.
void InvoiceListTest::loadsWithTheProviderToken()
{
    Invoices i;
    i.f.start(with(QJsonObject(), manager()));
    InvoicesController *controller = i.f.container.read(invoicesProvider);
    const AsyncValue<QList<CorvaneInvoice>> &state = i.settled(controller);
    QCOMPARE(idsOf(state.value.value()), (QList<qint64>{1, 2}));
    QCOMPARE(i.asked(), 1);
    QCOMPARE(i.f.service.requests().last().headers.value("authorization"), QByteArray("Bearer jwt-boss"));

    // A reload asks once more and keeps the list on display meanwhile.
    i.answer = QJsonArray{invoiceJson(7, "cancelled")};
    // loading is already true when reload returns, before any event runs, and the previous ids
    // stay in value until the new answer replaces them.
    controller->reload();
    QVERIFY(controller->state().loading);
    QCOMPARE(idsOf(controller->state().value.value()), (QList<qint64>{1, 2}));
    QCOMPARE(idsOf(i.settled(controller).value.value()), QList<qint64>{7});
    QCOMPARE(i.asked(), 2);
}

// Both rows must settle to an empty list with no error and no request: one with no company session
// at all, and one with a co-manager session.
void InvoiceListTest::noCompanyNoRequest_data()
{
    QTest::addColumn<bool>("coManager");
    QTest::newRow("no company session") << false;
    QTest::newRow("co-manager: no provider token") << true;
}

void InvoiceListTest::noCompanyNoRequest()
{
    QFETCH(bool, coManager);
    Invoices i;
    if (coManager) {
        // Only the co-manager start needs an account reply from /auth/me.
        i.f.onMail("GET", "/auth/me", FakeReply::data(QJsonObject{{"account", QJsonObject{{"email", "ann@acme.az"}}}}));
        i.f.start(with(mailboxes({people::ann}, "ann@acme.az"), people::coManagerOf(people::ann)));
    } else {
        i.f.start(mailboxes({people::ann}, "ann@acme.az"));
    }
    InvoicesController *controller = i.f.container.read(invoicesProvider);
    const AsyncValue<QList<CorvaneInvoice>> &state = i.settled(controller);
    QVERIFY(state.hasValue());
    QVERIFY(state.value->isEmpty());
    QVERIFY(!state.error);
    QCOMPARE(i.asked(), 0);
}

// Covers two kinds of failure. A 500 reply uses the provider's message. A 200 reply whose invoice
// has "items" as a string fails parsing and gives the generic unexpected-response text.
void InvoiceListTest::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("provider's message") << 500 << QByteArray() << "Provider is down";
    QTest::newRow("malformed invoice: unexpected response")
        << 200 << QByteArray(R"({"invoices":[{"id":1,"status":"paid","total":1,"items":"none"}]})")
        << "Unexpected response received.";
}

void InvoiceListTest::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    Invoices i;
    // A non-empty body replaces the fixture's handler for the list route with a raw reply;
    // otherwise only the fixture's status is changed.
    if (!body.isEmpty())
        i.f.service.on("GET", "/api/mobile/invoices", FakeReply::raw(status, body));
    else
        i.status = status;
    i.f.start(with(QJsonObject(), manager()));
    const AsyncValue<QList<CorvaneInvoice>> &state = i.settled(i.f.container.read(invoicesProvider));
    QVERIFY(!state.hasValue());
    QVERIFY(state.error);
    QCOMPARE(state.error->message(), message);
}

// After a failed reload the state carries the error and the earlier ids 1 and 2 at the same time.
void InvoiceListTest::failedReloadKeepsTheList()
{
    Invoices i;
    i.f.start(with(QJsonObject(), manager()));
    InvoicesController *controller = i.f.container.read(invoicesProvider);
    i.settled(controller);
    i.status = 500;
    controller->reload();
    const AsyncValue<QList<CorvaneInvoice>> &state = i.settled(controller);
    QVERIFY(state.error);
    QCOMPARE(idsOf(state.value.value()), (QList<qint64>{1, 2}));
}

// A refresh of the company's domains republishes the session state; the list stays as it is.
void InvoiceListTest::domainRefreshLoadsNothing()
{
    Invoices i;
    AuthController &auth = i.f.start(with(QJsonObject(), manager()));
    InvoicesController *controller = i.f.container.read(invoicesProvider);
    i.settled(controller);
    // Changing the domains makes each refresh publish a real state change, so the test checks that
    // these changes neither replace the controller nor start a new load.
    i.domains = QJsonArray{QJsonObject{{"domain", "acme.az"}, {"is_entitled", true}, {"corvane_service_id", 4}}};
    QSignalSpy published(&auth, &Notifier::stateChanged);
    for (int round = 0; round < 3; ++round)
        await(auth.refreshCompany(true));
    // At least three rather than exactly three, since a refresh may publish more than once.
    QVERIFY(published.count() >= 3);
    QCOMPARE(auth.state().company()->domains().size(), 1);
    QCOMPARE(i.f.container.read(invoicesProvider), controller);
    QTest::qWait(50); // a load that should not start would have started by now
    QCOMPARE(i.asked(), 1);
}

// After logoutCompany the container is read again, because the old controller need not be the one
// serving the list. The new one settles empty, and asked stays at the single first load.
void InvoiceListTest::leavingTheCompanyEmptiesTheList()
{
    Invoices i;
    AuthController &auth = i.f.start(with(QJsonObject(), manager()));
    InvoicesController *controller = i.f.container.read(invoicesProvider);
    i.settled(controller);
    // Signing out of the company: an empty list, nothing asked.
    await(auth.logoutCompany());
    controller = i.f.container.read(invoicesProvider);
    QVERIFY(i.settled(controller).value->isEmpty());
    QCOMPARE(i.asked(), 1);
}

// The fixture's first load is the first request. The first refresh then hangs, and QTRY_COMPARE
// waits until that refresh has actually sent request 2. The second refresh answers with id 9. The
// state must show 9 and not be loading, even though the task held in first has not finished.
void InvoiceListTest::lateAnswerOfAnEarlierLoadIsDropped()
{
    Invoices i;
    i.f.start(with(QJsonObject(), manager()));
    InvoicesController *controller = i.f.container.read(invoicesProvider);
    i.settled(controller);
    // The first reload hangs; the second one answers and wins.
    i.hang = true;
    QCoro::Task<> first = controller->refresh();
    QTRY_COMPARE(i.asked(), 2);
    i.hang = false;
    i.answer = QJsonArray{invoiceJson(9, "paid")};
    await(controller->refresh());
    QCOMPARE(idsOf(controller->state().value.value()), QList<qint64>{9});
    QVERIFY(!controller->state().loading);
}

QTEST_GUILESS_MAIN(InvoiceListTest)
#include "tst_invoice_list.moc"
