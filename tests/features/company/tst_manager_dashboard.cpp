/*
 * Runs the real ManagerDashboard QML offscreen against fake HTTP routes. The Dashboard fixture
 * registers the routes, seeds the keychain with a manager or co-manager session, restores it, then
 * loads the component. Tests find items by objectName, click them, and check texts, recorded
 * navigator pages and sent requests. The staff route reads staffStatus and hang on each request,
 * so a test can change them after the first load. It then invalidates the provider or refreshes
 * the model so that the next load fails or stalls.
 */
#include "core/auth/AuthController.h"
#include "features/company/ManagerDashboardModel.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QtTest>

#include <algorithm>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The service id is added only when it is above 0, so passing 0 gives a domain with no hosting
// service.
QJsonObject domainJson(const QString &name, qint64 service, qint64 limit)
{
    QJsonObject object{{"domain", name}, {"plan", "business"}, {"email_limit", limit}, {"staff_count", 2}};
    if (service > 0)
        object.insert("corvane_service_id", service);
    return object;
}

// An empty summary leaves the key out, so the invoice has no summary at all rather than an empty
// one.
QJsonObject invoiceJson(qint64 id, const QString &status, double total, const QString &summary = {})
{
    QJsonObject object{{"id", id}, {"status", status}, {"total", total}};
    if (!summary.isEmpty())
        object.insert("summary", summary);
    return object;
}

// Ten mailboxes match acme.az's email_limit of 10, which puts that domain at its limit in
// showsTheCompany.
QJsonArray tenMailboxes()
{
    QJsonArray list;
    for (int i = 0; i < 10; ++i)
        list.append(QJsonObject{{"email", QStringLiteral("box%1@acme.az").arg(i)}});
    return list;
}

CompanySession session(const QJsonArray &domains)
{
    // The parse result is dereferenced without a check, so this JSON must always parse.
    return *CompanySession::parse(QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"company", "Acme"}, {"domains", domains}});
}

// Two domains, the second without a hosting service; three unpaid invoices among five.
const QJsonArray twoDomains{domainJson("acme.az", 5, 10), domainJson("old.az", 0, 5)};

// The dashboard in a tall window over the fake services, with a navigator that records.
struct Dashboard {
    // Members initialise in declaration order, so scene exists before the navigator is installed
    // into its container. The constructor body then fills the service before the QML loads.
    explicit Dashboard(const QJsonArray &domains, bool coManager = false, const QByteArray &form = "embedded: true")
        : scene(QSize(800, 2600)), navigator(RecordingNavigator::install(scene.container()))
    {
        useService(scene.container(), service.origin());
        service.on("GET", "/api/v1/company", FakeReply::data(QJsonObject{{"domains", domains}}));
        // The lambda captures this and reads staffStatus and hang when each request arrives, not
        // when the route is registered. That lets a test switch them between loads.
        service.on("GET", "/api/v1/staff", [this](const RecordedRequest &) {
            FakeReply reply = FakeReply::json(staffStatus, staffStatus == 200
                ? QJsonObject{{"data", QJsonArray{QJsonObject{{"email", "a@acme.az"}, {"domain", "acme.az"}}}}}
                : QJsonObject{{"message", "Unauthenticated."}});
            reply.hang = hang;
            return reply;
        });
        service.on("GET", "/api/v1/todos", FakeReply::data(QJsonArray{QJsonObject{{"id", 1}, {"title", "Open"}}}));
        service.on("GET", "/api/mobile/me", FakeReply::json(200, QJsonObject{{"balance", 42.5}}));
        // Invoices 12, 13 and 15 are unpaid: 25.5 + 3 + 2 = 30.5. Together with invoice 12's
        // summary, this gives the "Hosting June · 30.50 ₼" line.
        service.on("GET", "/api/mobile/invoices",
                   FakeReply::json(200, QJsonObject{{"invoices", QJsonArray{
                       invoiceJson(11, "paid", 20, "May hosting"), invoiceJson(12, "unpaid", 25.5, "Hosting June"),
                       invoiceJson(13, "unpaid", 3), invoiceJson(14, "paid", 7), invoiceJson(15, "unpaid", 2)}}}));
        // Usage and email routes exist only for service 5, so the domain without a service has
        // nothing to fetch.
        service.on("GET", "/api/mobile/services/5/usage",
                   FakeReply::json(200, QJsonObject{{"usage", QJsonObject{{"disk_used_mb", 900}, {"disk_limit_mb", 1024}}}}));
        service.on("GET", "/api/mobile/services/5/emails",
                   FakeReply::json(200, QJsonObject{{"emails", tenMailboxes()}}));
        // A co-manager gets a mailbox session carrying the co-manager role. Otherwise the vault
        // holds a company session built from the same domains the company route returns.
        if (coManager)
            seedVault(scene.platform().keychain, with(mailboxes({people::ann}, "ann@acme.az"), people::coManagerOf(people::ann)));
        else
            seedVault(scene.platform().keychain, with(QJsonObject(), session(domains)));
        service.on("GET", "/api/v1/auth/me",
                   FakeReply::data(QJsonObject{{"account", QJsonObject{{"email", "ann@acme.az"}, {"name", "Ann"}}}}));
        // Every route and the vault are in place before the session is restored and the screen is
        // loaded, so the first requests already find replies.
        restoredSession(scene.container());
        // The log is cleared just before loading, so the emptiness checks see only warnings raised
        // by this screen.
        WarningLog::clear();
        // The form text is spliced into the QML, which lets tests choose the embedded or the
        // pushed dashboard.
        root = scene.load("ManagerDashboard { width: 800; height: 2600; " + form + " }");
    }

    // The root is deleted in the destructor body, which runs before the members (service,
    // navigator, scene) are destroyed.
    ~Dashboard() { delete root; }

    QQuickItem *item(const QString &name) const { return itemNamed(root, name); }
    // A missing item counts as not shown, so absent and hidden are treated the same.
    bool shows(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // The item is dereferenced unchecked, so callers must only ask for names that exist.
    QString text(const QString &name) const { return item(name)->property("text").toString(); }
    // Waits for the content of the first load.
    bool loaded()
    {
        // QTRY macros return void on failure, so the wait runs inside a void lambda. The check is
        // then repeated to yield a bool. A non-empty updatedText marks the first load as finished.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(shows("dashboardContent") && !shows("loadingLine") && !text("updatedText").isEmpty(), 5000); }();
        return shows("dashboardContent") && !shows("loadingLine");
    }
    QStringList barValues() const
    {
        QStringList values;
        for (QQuickItem *value : itemsNamed(root, "barValue"))
            values.append(value->property("text").toString());
        return values;
    }

    // scene must stay declared before navigator, which is a reference bound to an object inside
    // scene's container.
    QuickScene scene;
    RecordingNavigator &navigator;
    FakeService service;
    QQuickItem *root = nullptr;
    int staffStatus = 200;
    bool hang = false;
};

} // namespace

// The manager dashboard's screen, real QML offscreen over the fake services.
class ManagerDashboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void showsTheCompany();
    void entriesOpenTheirPages();
    void coManagerSeesNoBuyingNorInvoices();
    void noDomains();
    void skeletonUntilTheFirstAnswer();
    void refreshKeepsTheDataWithALoadingLine();
    void answerAfterEverythingIsGoneTouchesNothing();
    void refusedSessionOffersSigningInAgain_data();
    void refusedSessionOffersSigningInAgain();
    void pushedFormHasItsBar();
};

void ManagerDashboardTest::showsTheCompany()
{
    Dashboard d(twoDomains);
    QVERIFY(d.root);
    QVERIFY(d.loaded());
    QCOMPARE(d.text("companyLabel"), "Acme");
    QCOMPARE(d.text("balanceValue"), "42.50 ₼");
    QCOMPARE(d.text("unpaidTitle"), "3 unpaid invoices");
    QCOMPARE(d.text("unpaidLine"), "Hosting June · 30.50 ₼");
    // The domain with ten of ten mailboxes needs attention.
    QStringList attention;
    for (QQuickItem *row : itemsNamed(d.root, "attentionText"))
        attention.append(row->property("text").toString());
    QCOMPARE(attention, QStringList{"acme.az · The package mailbox limit is reached. Upgrade the package at Corvane."});
    // 12/15 is acme.az's 10 provider mailboxes plus old.az's staff_count of 2, against limits of
    // 10 + 5.
    QCOMPARE(itemNamed(d.item("tileDomains"), "tileValue")->property("text").toString(), "2");
    // Ten provider mailboxes, and the staff count for the domain without a service.
    QCOMPARE(itemNamed(d.item("tileMailboxes"), "tileValue")->property("text").toString(), "12/15");
    QCOMPARE(itemsNamed(d.root, "domainCard").size(), 2);
    QCOMPARE(d.barValues(), (QStringList{"900 MB / 1 GB", "10 / 10", "—", "—"}));
    // Four invoice rows show out of the five invoices, with allInvoices offered for the rest.
    QCOMPARE(itemsNamed(d.root, "invoiceRow").size(), 4);
    QVERIFY(d.shows("allInvoices"));
    QCOMPARE(d.item("actionInvoices")->property("value").toString(), "3");
    QCOMPARE(d.item("actionTasks")->property("value").toString(), "1");
    QVERIFY(!d.shows("noHosting"));
    QVERIFY(d.shows("teamSection"));
    QVERIFY(d.text("updatedText").startsWith("Updated: "));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void ManagerDashboardTest::entriesOpenTheirPages()
{
    Dashboard d(twoDomains);
    QVERIFY(d.loaded());
    // Clicks are recorded in order. The second card belongs to the domain with no service and adds
    // no page, so six pages remain. The pay button opens unpaid invoice 12.
    d.scene.click(d.item("payButton"));
    d.scene.click(d.item("tileDomains"));
    d.scene.click(d.item("tileStaff"));
    d.scene.click(d.item("tileTasks"));
    d.scene.click(d.item("actionInvoices"));
    const QList<QQuickItem *> cards = itemsNamed(d.root, "domainCard");
    d.scene.click(cards.at(1)); // no hosting service: nothing opens
    d.scene.click(cards.at(0));
    QStringList names;
    for (const RecordingNavigator::Page &page : d.navigator.pages)
        names.append(page.name);
    QCOMPARE(names, (QStringList{"invoice", "company", "directory", "tasks", "invoices", "mailboxes"}));
    QCOMPARE(d.navigator.pages.at(0).args.value("invoice").value<CorvaneInvoice>().id(), qint64(12));
    QCOMPARE(d.navigator.pages.at(4).args.value("filter").toString(), "all");
    QCOMPARE(d.navigator.pages.at(5).args.value("domain").toString(), "acme.az");
}

void ManagerDashboardTest::coManagerSeesNoBuyingNorInvoices()
{
    Dashboard d(twoDomains, true);
    QVERIFY(d.loaded());
    QVERIFY(!d.shows("actionBuyPackage"));
    QVERIFY(!d.shows("actionInvoices"));
    QVERIFY(!d.shows("invoicesSection"));
    QVERIFY(!d.shows("balance"));
    QVERIFY(!d.shows("unpaidCard"));
    // A co-manager's bars stay "—" because no /api/mobile request is ever sent, as the loop below
    // checks.
    QCOMPARE(d.barValues(), (QStringList{"—", "—", "—", "—"}));
    for (const RecordedRequest &request : d.service.requests())
        QVERIFY2(!request.path.startsWith("/api/mobile"), qPrintable(request.path));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void ManagerDashboardTest::noDomains()
{
    Dashboard d(QJsonArray{});
    QVERIFY(d.loaded());
    QVERIFY(d.shows("noHosting"));
    QVERIFY(d.shows("buyAPackage"));
    QVERIFY(!d.shows("teamSection"));
    QCOMPARE(itemsNamed(d.root, "domainCard").size(), 0);
    // With no domains the mailbox tile is 0/0 and New mailbox is not tappable, so only the
    // buyAPackage click records a page.
    QCOMPARE(itemNamed(d.item("tileMailboxes"), "tileValue")->property("text").toString(), "0/0");
    QVERIFY(!d.item("actionNewMailbox")->property("tappable").toBool());
    d.scene.click(d.item("actionNewMailbox"));
    d.scene.click(d.item("buyAPackage"));
    QCOMPARE(d.navigator.pages.size(), 1);
    QCOMPARE(d.navigator.pages.at(0).name, "packages");
}

void ManagerDashboardTest::skeletonUntilTheFirstAnswer()
{
    Dashboard d(twoDomains);
    QVERIFY(d.loaded());
    // A dashboard built afresh waits on held answers.
    d.hang = true;
    d.scene.container().invalidate(dashboardProvider);
    QTRY_VERIFY_WITH_TIMEOUT(d.shows("dashboardSkeleton"), 5000);
    QCOMPARE(itemsNamed(d.item("dashboardSkeleton"), "bar").size(), 7);
    QVERIFY(!d.shows("dashboardContent"));
    QVERIFY(!d.shows("dashboardError"));
}

void ManagerDashboardTest::refreshKeepsTheDataWithALoadingLine()
{
    Dashboard d(twoDomains);
    QVERIFY(d.loaded());
    d.hang = true;
    // A refresh through the model keeps the old content with a loading line, unlike invalidating
    // the provider, which starts from the skeleton.
    d.root->findChild<ManagerDashboardModel *>()->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(d.shows("loadingLine"), 5000);
    QVERIFY(d.shows("dashboardContent"));
    QCOMPARE(d.text("companyLabel"), "Acme");
}

void ManagerDashboardTest::answerAfterEverythingIsGoneTouchesNothing()
{
    {
        Dashboard d(twoDomains);
        QVERIFY(d.loaded());
        // The refresh waits on its last request: a domain's mailboxes.
        FakeReply held = FakeReply::json(200, QJsonObject{{"emails", tenMailboxes()}});
        held.hang = true;
        // Replacing the route makes only the refresh's mailbox request hang. The count waited for
        // is 2 because the first load already asked once.
        d.service.on("GET", "/api/mobile/services/5/emails", held);
        d.root->findChild<ManagerDashboardModel *>()->refresh();
        const auto askedForMailboxes = [&d] {
            return std::count_if(d.service.requests().cbegin(), d.service.requests().cend(), [](const RecordedRequest &request) {
                return request.path == "/api/mobile/services/5/emails";
            });
        };
        QTRY_COMPARE_WITH_TIMEOUT(askedForMailboxes(), 2, 5000);
    }
    // The held request fails once its service has closed, after the screen, the session and the
    // platform that the load reads its clock from are gone: the load ends without touching them.
    QTest::qWait(300);
}

void ManagerDashboardTest::refusedSessionOffersSigningInAgain_data()
{
    QTest::addColumn<bool>("pushed");
    QTest::newRow("embedded") << false;
    QTest::newRow("pushed") << true;
}

void ManagerDashboardTest::refusedSessionOffersSigningInAgain()
{
    QFETCH(bool, pushed);
    Dashboard d(twoDomains, false, pushed ? "embedded: false" : "embedded: true");
    QSignalSpy back(d.root, SIGNAL(backRequested()));
    QVERIFY(d.loaded());
    // After a good first load, staff answers 401, and a rebuilt dashboard must show the session
    // error with a sign-in offer.
    d.staffStatus = 401;
    d.scene.container().invalidate(dashboardProvider);
    QTRY_VERIFY_WITH_TIMEOUT(d.shows("dashboardError"), 5000);
    const QStringList texts = textsIn(d.item("dashboardError"));
    QVERIFY2(texts.contains("Failed") && texts.contains(LEn().errSession()), qPrintable(texts.join(" | ")));
    QVERIFY(d.shows("signInAgain"));
    // Logout is given a 204 reply just before the click, so signing out finishes and the auth
    // state loses its company.
    d.service.on("POST", "/api/v1/auth/logout", FakeReply::empty(204));
    d.scene.click(d.item("signInAgain"));
    AuthController *auth = d.scene.container().read(authControllerProvider);
    QTRY_VERIFY_WITH_TIMEOUT(!auth->state().company(), 5000);
    // A pushed panel closes itself, so that the sign-in screen is what shows.
    QCOMPARE(back.size(), pushed ? 1 : 0);
}

void ManagerDashboardTest::pushedFormHasItsBar()
{
    // Only the pushed form shows its bar, and its back button emits backRequested exactly once.
    Dashboard embedded(twoDomains);
    QVERIFY(!embedded.shows("dashboardBar"));
    Dashboard pushed(twoDomains, false, "embedded: false");
    QVERIFY(pushed.shows("dashboardBar"));
    QSignalSpy back(pushed.root, SIGNAL(backRequested()));
    pushed.scene.click(pushed.item("backButton"));
    QCOMPARE(back.size(), 1);
}

QTEST_MAIN(ManagerDashboardTest)
#include "tst_manager_dashboard.moc"
