/*
 * Checks the company overview page. The subtitle text is tested on its own; the real CompanyScreen
 * QML and the whole app are loaded offscreen over a fake mail service. Each test builds an
 * Overview from a vault. The fixture takes the domains out of the vault's company entry, serves
 * them to every company read, counts those reads and can delay them. It can also record the pages
 * asked of the navigator instead of opening them. The warning log is cleared after sign-in, so
 * checks on it count only what the page itself logs.
 */
#include "core/api/models/CompanySession.h"
#include "core/navigation/Navigator.h"
#include "core/state/ProviderContainer.h"
#include "features/company/CompanyOverviewModel.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

namespace {

const QString companyPath = QStringLiteral("/api/v1/company");
// A fixed "now" of 09:30 on 8 March 2026 for the subtitle rows. An end on that day is shown as a
// time, one later that year as a day and month, and one in another year as a numeric date.
const QDateTime now(QDate(2026, 3, 8), QTime(9, 30));

// Starts from a full entitled domain and applies `extra`. A null value removes the key and any
// other value replaces it. For example, {{"plan", Null}} drops the plan, and the subtitle then
// begins with "3 / 10 mailboxes".
QJsonObject domainJson(const QString &name, const QJsonObject &extra = {})
{
    QJsonObject domain{{"domain", name}, {"plan", "Business"}, {"email_limit", 10}, {"staff_count", 3},
                       {"corvane_service_id", 5}, {"entitled_until", "2026-05-01T00:00:00"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value().isNull())
            domain.remove(it.key());
        else
            domain.insert(it.key(), it.value());
    }
    return domain;
}

// As with the failure tests, the parse result is dereferenced unchecked, so the JSON must stay
// parseable.
CompanySession session(const QJsonArray &domains)
{
    return *CompanySession::parse(QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"company", "Acme"}, {"domains", domains}});
}

CompanySession coManaging(const QJsonArray &domains)
{
    // The company object marks the session as co-managed and holds the domains given. The session
    // is then made for ann's email and token.
    const QJsonObject company{{"name", "Acme"}, {"co_manager", true}, {"domains", domains}};
    return CompanySession::coManagerOf(company, ann.email(), std::nullopt, ann.token());
}

// The company page in a window over the fake mail service with the vault given; the company
// request answers `domains` (the session's own until a test changes them).
struct Overview {
    // With `recording`, the pages asked of the navigator are only recorded.
    explicit Overview(const QJsonObject &vault, QSize size = QSize(900, 1000), bool recording = true)
        : scene(size)
    {
        // The recording navigator is installed before the service and the sign-in, so every page
        // asked for from then on is only recorded.
        if (recording)
            navigator = &RecordingNavigator::install(scene.container());
        useService(scene.container(), service.origin());
        // Counts each company read. It answers with `domains` and `delay` as they are when the
        // request arrives, so a test can change both after construction.
        service.on("GET", companyPath, [this](const RecordedRequest &) {
            ++refreshes;
            FakeReply reply = FakeReply::data(QJsonObject{{"domains", domains}});
            reply.delay = delay;
            return reply;
        });
        // The package catalogue of a company without hosting.
        service.on("GET", "/api/mobile/products", FakeReply::json(200, QJsonObject{{"products", QJsonArray()}}));
        service.on("GET", "/api/v1/auth/me", FakeReply::data(QJsonObject{{"email", "ann@acme.az"}}));
        // The vault keeps the company as JSON text under "vexlo.company". With no such entry, the
        // object is empty and the page is served no domains.
        const QJsonObject company = QJsonDocument::fromJson(vault.value("vexlo.company").toString().toUtf8()).object();
        domains = company.value("domains").toArray();
        signedIn(scene, vault);
        // Cleared after signedIn, so warnings raised while signing in are not counted against the
        // page.
        WarningLog::clear();
    }
    // The fixture owns whatever root it loaded, including one assigned from outside as in
    // signInFromTwoPagesDeep.
    ~Overview() { delete root; }

    // Sizes the screen to the view and reports whether the QML loaded.
    bool open()
    {
        const QSize size = scene.view().size();
        root = scene.load(QStringLiteral("CompanyScreen { width: %1; height: %2 }").arg(size.width()).arg(size.height()).toUtf8());
        return root != nullptr;
    }
    // Null before open(), so callers that use the model must have opened the page first.
    CompanyOverviewModel *model() const { return root ? root->findChild<CompanyOverviewModel *>() : nullptr; }
    bool shows(const QString &name) const
    {
        // False both when no item has that name and when it is hidden.
        QQuickItem *item = itemNamed(root, name);
        return item && item->isVisible();
    }
    QList<QQuickItem *> rows() const { return itemsNamed(root, "domainRow"); }

    QuickScene scene;
    RecordingNavigator *navigator = nullptr;
    FakeService service;
    QJsonArray domains;
    std::chrono::milliseconds delay{0};
    int refreshes = 0;
    QQuickItem *root = nullptr;
};

} // namespace

// The company overview page, real QML offscreen over the fake mail service.
class CompanyOverviewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void subtitle_data();
    void subtitle();
    void domainsOfTheSession();
    void refreshesOnceAndFollowsTheSession();
    void aKeychainRefusalLosesNoRefresh();
    void pendingOnlyDomains_data();
    void pendingOnlyDomains();
    void signInOnlyWithoutAMailbox();
    void noCompanySession();
    void signInFromTwoPagesDeep();
    void pictures();
};

void CompanyOverviewTest::subtitle_data()
{
    // Each row changes a few fields of the default domain and gives the exact subtitle. The
    // Russian rows show the noun changing with the count: 21 and 2 take "ящика", while 5 takes
    // "ящиков".
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("plan, mailboxes against the limit, end")
        << "en" << QJsonObject() << "Business · 3 / 10 mailboxes · Expires: May 1";
    QTest::newRow("no plan: the mailboxes first")
        << "en" << QJsonObject{{"plan", QJsonValue::Null}} << "3 / 10 mailboxes · Expires: May 1";
    QTest::newRow("a plan of spaces is left out")
        << "en" << QJsonObject{{"plan", "   "}} << "3 / 10 mailboxes · Expires: May 1";
    QTest::newRow("no limit: unlimited")
        << "en" << QJsonObject{{"email_limit", QJsonValue::Null}} << "Business · 3 mailboxes · unlimited · Expires: May 1";
    QTest::newRow("no end: no expiry")
        << "en" << QJsonObject{{"entitled_until", QJsonValue::Null}} << "Business · 3 / 10 mailboxes";
    QTest::newRow("ending today: the time")
        << "en" << QJsonObject{{"entitled_until", "2026-03-08T18:00:00"}} << "Business · 3 / 10 mailboxes · Expires: 18:00";
    QTest::newRow("another year: the numeric date")
        << "en" << QJsonObject{{"entitled_until", "2027-01-15T00:00:00"}} << "Business · 3 / 10 mailboxes · Expires: 1/15/2027";
    QTest::newRow("en: one of one mailbox")
        << "en" << QJsonObject{{"staff_count", 1}, {"email_limit", 1}, {"entitled_until", QJsonValue::Null}}
        << "Business · 1 / 1 mailbox";
    QTest::newRow("en: one mailbox, unlimited")
        << "en" << QJsonObject{{"staff_count", 1}, {"email_limit", QJsonValue::Null}, {"entitled_until", QJsonValue::Null}}
        << "Business · 1 mailbox · unlimited";
    QTest::newRow("ru: out of 21")
        << "ru" << QJsonObject{{"email_limit", 21}, {"entitled_until", QJsonValue::Null}} << "Business · 3 / 21 ящика";
    QTest::newRow("ru: 2 mailboxes, unlimited")
        << "ru" << QJsonObject{{"staff_count", 2}, {"email_limit", QJsonValue::Null}, {"entitled_until", QJsonValue::Null}}
        << "Business · 2 ящика · без лимита";
    QTest::newRow("ru: 5 mailboxes, unlimited")
        << "ru" << QJsonObject{{"staff_count", 5}, {"email_limit", QJsonValue::Null}, {"entitled_until", QJsonValue::Null}}
        << "Business · 5 ящиков · без лимита";
    QTest::newRow("az: one form")
        << "az" << QJsonObject{{"staff_count", 1}} << "Business · 1 / 10 qutu · Bitmə: 1 may";
}

void CompanyOverviewTest::subtitle()
{
    QFETCH(QString, lang);
    QFETCH(QJsonObject, changes);
    QFETCH(QString, subtitle);
    const CompanyDomain domain = CompanyDomain::parse(domainJson("acme.az", changes));
    // The subtitle function is called directly, without QML. The language lookup is dereferenced
    // unchecked, so each row's code must be one the app knows.
    QCOMPARE(companyoverview::subtitle(domain, lookupL(*languageFromCode(lang)), now), subtitle);
}

// The header, one row per domain that is not a pending order, the icon's colour by the
// entitlement, and a row that opens the domain's mailboxes only with a service id.
void CompanyOverviewTest::domainsOfTheSession()
{
    // Four domains, of which new.az is pending and gets no row, leaving three. old.az is not
    // entitled, and manual.az has no service id.
    const QJsonArray domains{domainJson("acme.az"),
                             domainJson("old.az", {{"is_entitled", false}}),
                             domainJson("manual.az", {{"corvane_service_id", QJsonValue::Null}}),
                             domainJson("new.az", {{"corvane_status", "pending"}})};
    Overview s(with(QJsonObject(), session(domains)));
    QVERIFY(s.open());
    QTRY_COMPARE(s.rows().size(), 3);
    QCOMPARE(itemNamed(s.root, "companyLabel")->property("text").toString(), "Acme");
    QCOMPARE(itemNamed(s.root, "managerLine")->property("text").toString(), "Manager · boss@acme.az");
    QStringList titles;
    for (QQuickItem *row : s.rows())
        titles.append(row->property("title").toString());
    QCOMPARE(titles, QStringList({"acme.az", "old.az", "manual.az"}));
    const auto colour = [](QQuickItem *row) { return row->property("iconColor").value<QColor>(); };
    // The icon colour follows the entitlement: the accent colour for acme.az and the danger colour
    // for old.az, whose is_entitled is false.
    QCOMPARE(colour(s.rows().at(0)), s.scene.facade().c().accent);
    QCOMPARE(colour(s.rows().at(1)), s.scene.facade().c().danger);
    QCOMPARE(s.rows().at(1)->property("tappable").toBool(), true);
    QCOMPARE(s.rows().at(2)->property("tappable").toBool(), false);
    QVERIFY(s.shows("buyAnotherRow"));

    // A row without a service id ignores the tap; the others open the domain's mailboxes.
    s.scene.click(s.rows().at(2));
    s.scene.click(s.rows().at(1));
    // Two rows were clicked but only one page was asked for, so the click on manual.az opened
    // nothing.
    QCOMPARE(s.navigator->pages.size(), 1);
    QCOMPARE(s.navigator->pages.first().name, "mailboxes");
    QCOMPARE(s.navigator->pages.first().args.value("domain").toString(), "old.az");
    s.scene.click(itemNamed(s.root, "buyAnotherRow"));
    QCOMPARE(s.navigator->pages.last().name, "packages");
    // Any QML warning during the test fails it and prints the log.
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// Shown, the page asks once for the company with "sync"; the rows follow the session when the
// answer comes, and a failed refresh leaves them.
void CompanyOverviewTest::refreshesOnceAndFollowsTheSession()
{
    // The session holds only acme.az, while the service answers with acme.az and shop.az. The 200
    // ms delay keeps the answer away long enough to check the single held row and the refreshing
    // flag.
    Overview s(with(QJsonObject(), session(QJsonArray{domainJson("acme.az")})));
    s.domains = QJsonArray{domainJson("acme.az"), domainJson("shop.az")};
    s.delay = std::chrono::milliseconds(200);
    QVERIFY(s.open());
    // The domains held show at once, without a loading mark.
    QCOMPARE(s.rows().size(), 1);
    QVERIFY(s.model()->refreshing());
    QTRY_COMPARE(s.rows().size(), 2);
    QTRY_VERIFY(!s.model()->refreshing());
    QCOMPARE(s.refreshes, 1);
    // Keeps the last company request. With a single refresh that is the one whose query and token
    // are checked.
    RecordedRequest asked;
    for (const RecordedRequest &request : s.service.requests()) {
        if (request.path == companyPath)
            asked = request;
    }
    QCOMPARE(asked.query.queryItemValue("sync"), "1");
    QCOMPARE(asked.header("authorization"), "Bearer company-token");

    // A pull asks again; its spinner ends with the refresh, also a failed one.
    s.service.on("GET", companyPath, FakeReply::json(500, QJsonObject{{"message", "Down."}}));
    QQuickItem *pull = itemNamed(s.root, "companyPull");
    QVERIFY(QMetaObject::invokeMethod(pull, "start"));
    QVERIFY(pull->property("running").toBool());
    QTRY_VERIFY(!pull->property("running").toBool());
    QCOMPARE(s.service.count("GET", companyPath), 2);
    QCOMPARE(s.rows().size(), 2);
}

// A keychain that refuses to store the domains read: the page still shows them and the
// refusal is logged.
void CompanyOverviewTest::aKeychainRefusalLosesNoRefresh()
{
    Overview s(with(QJsonObject(), session(QJsonArray{domainJson("acme.az")})));
    s.domains = QJsonArray{domainJson("acme.az"), domainJson("shop.az")};
    // Every keychain write now fails. The rows must still come from the answer, and exactly one
    // warning is expected.
    s.scene.platform().keychain.writeStatus = KeychainResult::Status::failed;
    QVERIFY(s.open());
    QTRY_COMPARE(s.rows().size(), 2);
    QTRY_VERIFY(!s.model()->refreshing());
    QCOMPARE(WarningLog::messages().size(), 1);
    QVERIFY2(WarningLog::text().contains("company domains not stored"), WarningLog::text().constData());
}

void CompanyOverviewTest::pendingOnlyDomains_data()
{
    QTest::addColumn<bool>("coManager");
    QTest::newRow("a manager: the catalogue") << false;
    QTest::newRow("a co-manager: the text only") << true;
}

void CompanyOverviewTest::pendingOnlyDomains()
{
    QFETCH(bool, coManager);
    // A domain whose corvane_status is "waiting" gives no row, so the page falls back to the
    // no-hosting text.
    const QJsonArray pending{domainJson("new.az", {{"corvane_status", "waiting"}})};
    const QJsonObject vault = coManager ? with(mailboxes({ann}, ann.email()), coManaging(pending))
                                        : with(QJsonObject(), session(pending));
    Overview s(vault);
    QVERIFY(s.open());
    QTRY_VERIFY(s.shows("noHosting"));
    QCOMPARE(itemNamed(s.root, "noHostingText")->property("text").toString(),
             "Your Corvane account has no hosting service.");
    QVERIFY(!s.shows("domainSection"));
    QCOMPARE(s.rows().size(), 0);
    // Waited for, because the packages section appears for a manager only. A co-manager sees the
    // text alone.
    QTRY_COMPARE(itemNamed(s.root, "packagesSection") != nullptr, !coManager);
    QVERIFY(!s.shows("buyAnotherRow"));
}

void CompanyOverviewTest::signInOnlyWithoutAMailbox()
{
    // Each Overview lives in its own block, so the first page and scene are gone before the second
    // is built.
    const QJsonArray domains{domainJson("acme.az")};
    {
        Overview s(with(QJsonObject(), session(domains)));
        QVERIFY(s.open());
        QVERIFY(s.shows("signInHint"));
        QVERIFY(textsIn(itemNamed(s.root, "signInHint")).contains("To read your mail, also sign in with your own mailbox."));
    }
    {
        Overview s(with(mailboxes({ann}, ann.email()), session(domains)));
        QVERIFY(s.open());
        QVERIFY(s.shows("companyList"));
        QVERIFY(!s.shows("signInHint"));
    }
}

void CompanyOverviewTest::noCompanySession()
{
    // A vault with a mailbox but no company session.
    Overview s(mailboxes({ann}, ann.email()));
    QVERIFY(s.open());
    QVERIFY(s.shows("companyEmpty"));
    QVERIFY(textsIn(itemNamed(s.root, "companyEmpty")).contains("Your Corvane account has no hosting service."));
    QVERIFY(!s.shows("companyList"));
    QVERIFY(!s.shows("companyHeader"));
    // Leaves time for a company read that must never be sent, then checks that none was counted.
    QTest::qWait(100);
    QCOMPARE(s.refreshes, 0);
}

// "Sign in with a mailbox" on the company page pushed over the pushed manager panel closes both
// pages and ends on the sign-in screen, the company session kept.
void CompanyOverviewTest::signInFromTwoPagesDeep()
{
    // Not recording, so the real navigator pushes pages. The whole app is assigned to root so the
    // destructor deletes it.
    Overview s(with(QJsonObject(), session(QJsonArray{domainJson("acme.az")})), QSize(900, 1000), false);
    s.root = s.scene.load("VexloApp { width: 900; height: 1000 }");
    QVERIFY(s.root);
    QQuickItem *pages = itemNamed(s.root, "pages");
    QTRY_VERIFY(pages->property("currentItem").value<QQuickItem *>());
    QQuickItem *rootScreen = pages->property("currentItem").value<QQuickItem *>();
    QTRY_COMPARE(rootScreen->property("key").toString(), "company");
    Navigator *navigator = s.scene.container().read(navigatorProvider);
    navigator->openPage("managerPanel", {});
    // Each push waits until the stack is no longer busy, so the next push does not start during a
    // transition.
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QTRY_COMPARE(pages->property("busy").toBool(), false);
    navigator->openPage("company", {});
    QTRY_COMPARE(pages->property("depth").toInt(), 3);
    QTRY_COMPARE(pages->property("busy").toBool(), false);
    auto *page = pages->property("currentItem").value<QQuickItem *>();
    QQuickItem *button = itemNamed(page, "signInButton");
    QVERIFY(button && button->isVisible());
    s.scene.click(button);
    QTRY_COMPARE(pages->property("depth").toInt(), 1);
    // Both pushed pages are gone and the original root screen stays in place. Its key then turns
    // to "login".
    QCOMPARE(pages->property("currentItem").value<QQuickItem *>(), rootScreen);
    QTRY_COMPARE(rootScreen->property("key").toString(), "login");
    QTRY_VERIFY(itemNamed(rootScreen, "loginScreen") || !textsIn(rootScreen).isEmpty());
    // Moving to sign-in keeps the company session in the auth controller.
    QVERIFY(s.scene.container().read(authControllerProvider)->state().company());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void CompanyOverviewTest::pictures()
{
    // The company page for people to look at: written into the folder VEXLO_PICTURES names
    // (docs/screens/).
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    // Without the variable the test is skipped, not failed.
    if (folder.isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    // Three domains chosen to show different rows: a full entitled one, a smaller plan at its
    // limit, and a lapsed one with no limit.
    const QJsonArray domains{domainJson("harbourlight.az"),
                             domainJson("shop.harbourlight.az", {{"plan", "Starter"}, {"email_limit", 5}, {"staff_count", 5}}),
                             domainJson("events.az", {{"is_entitled", false}, {"email_limit", QJsonValue::Null},
                                                      {"entitled_until", "2026-02-20T00:00:00"}})};
    Overview s(with(QJsonObject(), session(domains)), QSize(900, 700));
    QVERIFY(s.open());
    QTRY_VERIFY(!s.model()->refreshing());
    // Waits after refreshing ends so the page has settled before the window is grabbed and saved.
    QTest::qWait(300);
    QVERIFY(s.scene.view().grabWindow().save(folder + "/company-overview.png"));
}

// As in the failure tests, the moc include serves the Q_OBJECT class declared in this file.
QTEST_MAIN(CompanyOverviewTest)
#include "tst_company_overview.moc"
