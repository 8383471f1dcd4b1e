/*
 * Runs the profile screen's real QML offscreen against a fake HTTP service. It checks, for each
 * kind of session, which entries appear and in what vertical order, where each row navigates, how
 * the manager-panel subtitle and the two-step value render per language, and how the sign-out rows
 * behave. Each test builds a ProfileTab, which points the provider container at the service,
 * optionally installs a recording navigator, signs in with a given vault, and only then loads the
 * StackView. The two-step route answers from the tab's mutable status field at request time, so a
 * test can change the reply between reads. Warnings are captured from initTestCase on and cleared
 * per tab, so a test can assert that the screen itself logged nothing.
 */
#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LocaleController.h"
#include "core/state/ProviderContainer.h"
#include "features/settings/MeNotifier.h"
#include "features/settings/TwoFactorNotifier.h"
#include "support/FakeService.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/RecordingNavigator.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <algorithm>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

// Registers FakeReply with the meta-type system so it can serve as a QTest data column, as
// twoFactorValue_data uses it.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// Every entry the profile can show, by the name its item carries.
const QStringList entryNames{
    "profileAccounts", "storageRow",       "companySection",    "managerPanelRow", "mailboxesRow",
    "settingsSection", "settingsRow",      "securitySection",   "twoFactorRow",    "passwordRow",
    "signOutRow",      "signOutCorvaneRow", "deleteAccountRow", "deleteManagerRow",
};

// Contiguous slices of entryNames in the same order, so concatenating them in test data yields the
// top-to-bottom list that shown() returns.
const QStringList mailboxEntries{"profileAccounts", "storageRow"};
const QStringList companyEntries{"companySection", "managerPanelRow", "mailboxesRow"};
const QStringList settingsEntries{"settingsSection", "settingsRow"};
const QStringList securityEntries{"securitySection", "twoFactorRow", "passwordRow"};

// The profile tab in a page stack of its own, over a vault and the fake mail service, which
// answers the two-step status as the test sets it.
struct ProfileTab {
    // Order matters: the service is attached and its routes stubbed before signing in and before
    // the QML loads, so the screen's first reads already see the session and the stubs. Warnings
    // from sign-in are cleared, so only those from the screen remain.
    explicit ProfileTab(const QJsonObject &vault, bool recordPages = true) : scene(QSize(480, 900))
    {
        useService(scene.container(), service.origin());
        // With recordPages false the real navigation stays in place, which tests need when the
        // two-step page must actually be pushed onto the stack.
        if (recordPages)
            navigator = &RecordingNavigator::install(scene.container());
        // The lambda reads status when each request arrives rather than when it is registered, so
        // assigning status later changes every following reply.
        service.on("GET", "/api/v1/2fa", [this](const RecordedRequest &) { return status; });
        service.on("GET", "/api/v1/auth/me", FakeReply::data(QJsonObject{{"email", "ann@acme.az"}}));
        service.on("GET", "/api/v1/stats",
                   FakeReply::data(QJsonObject{{"quota", QJsonObject{{"is_unlimited", false},
                                                                     {"used_bytes", qint64(1610612736)},
                                                                     {"limit_bytes", qint64(5368709120)}}}}));
        signedIn(scene, vault);
        WarningLog::clear();
        // Passing the stack as pages gives the screen its own StackView, so pushed pages raise
        // depth() from 1 to 2.
        root.reset(scene.load("StackView { id: stack; anchors.fill: parent; initialItem: ProfileScreen { pages: stack } }"));
    }

    QQuickItem *item(const QString &name) const { return itemNamed(root.get(), name); }
    // The entries shown, top to bottom.
    QStringList shown() const
    {
        // Pairs each visible entry with its scene y coordinate and sorts by (y, name), so the
        // result follows layout order rather than entryNames order, and entries at equal height
        // fall back to name order.
        QList<std::pair<qreal, QString>> found;
        for (const QString &name : entryNames) {
            QQuickItem *entry = item(name);
            if (entry && entry->isVisible())
                found.append({entry->mapToScene(QPointF(0, 0)).y(), name});
        }
        std::sort(found.begin(), found.end());
        QStringList names;
        for (const auto &each : found)
            names.append(each.second);
        return names;
    }
    AuthController &auth() { return *scene.container().read(authControllerProvider); }
    int statusReads() const { return service.count("GET", "/api/v1/2fa"); }
    int depth() const { return root->property("depth").toInt(); }
    void click(const QString &name)
    {
        // Waits up to five seconds for the StackView to finish any transition, so clicks land on a
        // settled page; the result is ignored, so a timeout still clicks.
        [[maybe_unused]] const bool still = QTest::qWaitFor([this] { return !root->property("busy").toBool(); }, 5000);
        scene.click(item(name));
    }

    QuickScene scene;
    FakeService service;
    RecordingNavigator *navigator = nullptr;
    FakeReply status = FakeReply::data(QJsonObject{{"enabled", false}});
    std::unique_ptr<QQuickItem> root;
};

// Builds a manager-only vault from a company session whose fixed fields are overridden or extended
// by the given object, because a key from company replaces the same key in stored. An empty object
// adds no company or name field, which is the case where the subtitle falls back to the address.
QJsonObject managerWith(const QJsonObject &company)
{
    QJsonObject stored{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"}};
    for (auto it = company.begin(); it != company.end(); ++it)
        stored.insert(it.key(), it.value());
    return with({}, *CompanySession::parse(stored));
}

} // namespace

// The profile tab with real QML offscreen over the fake mail service: the entries of each kind
// of user, where each leads, signing out, and the two-step value.
class ProfileScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the whole run; each ProfileTab clears it before loading its screen.
    void initTestCase() { WarningLog::install(); }
    void entriesOfEachUser_data();
    void entriesOfEachUser();
    void entriesFollowTheSession();
    void rowsLeadToTheirPages_data();
    void rowsLeadToTheirPages();
    void managerPanelSubtitle_data();
    void managerPanelSubtitle();
    void twoFactorValue_data();
    void twoFactorValue();
    void closingTheTwoStepPageReadsTheStatusOnce();
    void signOutOfCorvaneAtOnce();
    void signOutAsksFirstAndIsInertWhileBusy();
    void pictures();
};

// Each expected list is in display order. A manager reading a staff mailbox gets both sign-out
// rows but only the manager's delete row.
void ProfileScreenTest::entriesOfEachUser_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<QStringList>("entries");

    const QJsonObject ownMailbox = mailboxes({ann}, "ann@acme.az");
    QTest::newRow("manager in the manager shell")
        << with({}, manager()) << companyEntries + settingsEntries + QStringList{"signOutCorvaneRow", "deleteManagerRow"};
    QTest::newRow("mailbox user without a company")
        << ownMailbox << mailboxEntries + settingsEntries + securityEntries + QStringList{"signOutRow", "deleteAccountRow"};
    QTest::newRow("co-manager")
        << with(ownMailbox, coManagerOf(ann))
        << mailboxEntries + companyEntries + settingsEntries + securityEntries + QStringList{"signOutRow", "deleteAccountRow"};
    QTest::newRow("manager with a mailbox of their own: every entry") << with(ownMailbox, manager()) << entryNames;
    QTest::newRow("manager reading a staff mailbox")
        << with(mailboxes({ann, cem}, "cem@acme.az"), manager())
        << mailboxEntries + companyEntries + settingsEntries + securityEntries
               + QStringList{"signOutRow", "signOutCorvaneRow", "deleteManagerRow"};
}

void ProfileScreenTest::entriesOfEachUser()
{
    QFETCH(QJsonObject, vault);
    QFETCH(QStringList, entries);
    ProfileTab p(vault);
    QVERIFY(p.root);
    // Retried until the layout has settled and the visible set and positions match.
    QTRY_COMPARE(p.shown(), entries);
    // The two-step status is read whatever is shown.
    QTRY_COMPARE(p.statusReads(), 1);
    // Neither sign-out row ends in a chevron; the other rows do.
    for (const QString &name : entries) {
        // Only names ending in Row are checked, so section headers and profileAccounts are
        // skipped, and storageRow is left out of the check.
        if (!name.endsWith(QLatin1String("Row")) || name == QLatin1String("storageRow"))
            continue;
        QQuickItem *chevron = itemNamed(p.item(name), "chevron");
        QVERIFY2(chevron, qPrintable(name));
        QCOMPARE(chevron->isVisible(), !name.startsWith(QLatin1String("signOut")));
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// Starts with every entry, switches the active mailbox to the second one, then ends the company
// session. The company and manager entries go, leaving the mailbox set with a single sign-out row.
void ProfileScreenTest::entriesFollowTheSession()
{
    ProfileTab p(with(mailboxes({ann, cem}, "ann@acme.az"), manager()));
    QVERIFY(p.root);
    QTRY_COMPARE(p.shown(), entryNames);
    await(p.auth().switchTo("cem@acme.az"));
    QTRY_VERIFY(!p.shown().contains("deleteAccountRow"));
    QVERIFY(p.shown().contains("signOutCorvaneRow"));
    // Stubbed only here, because logoutCompany posts to this route.
    p.service.on("POST", "/api/v1/auth/logout", FakeReply::empty(204));
    await(p.auth().logoutCompany());
    QTRY_COMPARE(p.shown(), mailboxEntries + settingsEntries + securityEntries + QStringList{"signOutRow"});
}

void ProfileScreenTest::rowsLeadToTheirPages_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("page"); // empty: the security page
    QTest::addColumn<QVariantMap>("args");

    QTest::newRow("manager panel") << "managerPanelRow" << "managerPanel" << QVariantMap();
    QTest::newRow("mailboxes: the company overview") << "mailboxesRow" << "company" << QVariantMap();
    QTest::newRow("settings hub") << "settingsRow" << "settings" << QVariantMap();
    QTest::newRow("password and devices") << "passwordRow" << QString() << QVariantMap();
    QTest::newRow("the mailbox's account") << "deleteAccountRow" << "deleteAccount" << QVariantMap{{"manager", false}};
    QTest::newRow("the manager's account") << "deleteManagerRow" << "deleteAccount" << QVariantMap{{"manager", true}};
}

void ProfileScreenTest::rowsLeadToTheirPages()
{
    QFETCH(QString, row);
    QFETCH(QString, page);
    QFETCH(QVariantMap, args);
    // A manager with a mailbox of their own shows every entry, so each row in the data exists
    // here.
    ProfileTab p(with(mailboxes({ann}, "ann@acme.az"), manager()));
    QVERIFY(p.root);
    QTRY_VERIFY(p.shown().contains(row));
    p.click(row);
    // An empty page column means the row must open the security page through the navigator's
    // separate counter and push no named page.
    if (page.isEmpty()) {
        QTRY_COMPARE(p.navigator->securityOpenings, 1);
        QVERIFY(p.navigator->pages.isEmpty());
        return;
    }
    QTRY_COMPARE(p.navigator->pages.size(), 1);
    QCOMPARE(p.navigator->pages.first().name, page);
    QCOMPARE(p.navigator->pages.first().args, args);
    QCOMPARE(p.navigator->securityOpenings, 0);
}

void ProfileScreenTest::managerPanelSubtitle_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QJsonObject>("company");
    QTest::addColumn<QString>("subtitle");

    // Traces: "  Acme  " becomes "Acme · Manager". A whitespace-only company falls back to the
    // trimmed name, and no company or name falls back to the address.
    QTest::newRow("the company's name, trimmed")
        << "en" << QJsonObject{{"company", "  Acme  "}, {"name", "Boss"}} << "Acme · Manager";
    QTest::newRow("no company name: the manager's name")
        << "en" << QJsonObject{{"company", "   "}, {"name", " Boss Baku "}} << "Boss Baku · Manager";
    QTest::newRow("neither: the manager's address") << "en" << QJsonObject{} << "boss@acme.az · Manager";
    QTest::newRow("ru: the role word") << "ru" << QJsonObject{{"company", "Acme"}} << "Acme · Руководитель";
    QTest::newRow("tr: the role word") << "tr" << QJsonObject{{"company", "Acme"}} << "Acme · Yönetici";
}

void ProfileScreenTest::managerPanelSubtitle()
{
    QFETCH(QString, language);
    QFETCH(QJsonObject, company);
    QFETCH(QString, subtitle);
    ProfileTab p(managerWith(company));
    QVERIFY(p.root);
    // The language is switched after the screen loads, so QTRY waits for the subtitle to re-render
    // in it.
    p.scene.container().read(localeProvider)->set(language);
    QTRY_COMPARE(itemNamed(p.item("managerPanelRow"), "subtitle")->property("text").toString(), subtitle);
}

void ProfileScreenTest::twoFactorValue_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<FakeReply>("status");
    QTest::addColumn<QString>("value");

    QTest::newRow("on") << "en" << FakeReply::data(QJsonObject{{"enabled", true}}) << "On";
    QTest::newRow("off") << "en" << FakeReply::data(QJsonObject{{"enabled", false}, {"pending", true}}) << "Off";
    QTest::newRow("az: on") << "az" << FakeReply::data(QJsonObject{{"enabled", true}}) << "Aktiv";
    QTest::newRow("ru: off") << "ru" << FakeReply::data(QJsonObject{{"enabled", false}}) << "Выключено";
    // A failed read shows no value, which is the same empty string as while loading.
    QTest::newRow("failed: no value") << "en" << FakeReply::json(500, QJsonObject{{"message", "Down."}}) << QString();
}

void ProfileScreenTest::twoFactorValue()
{
    QFETCH(QString, language);
    QFETCH(FakeReply, status);
    QFETCH(QString, value);
    // Pages are not recorded here; only the row's value is examined.
    ProfileTab p(mailboxes({ann}, "ann@acme.az"), false);
    p.scene.container().read(localeProvider)->set(language);
    p.status = status;
    // Setting hang keeps the first request unanswered, so the row can be checked while the status
    // is still loading.
    p.status.hang = true;
    QVERIFY(p.root);
    // Nothing while the status loads.
    QTRY_COMPARE(p.statusReads(), 1);
    QCOMPARE(p.item("twoFactorRow")->property("value").toString(), QString());
    p.status.hang = false;
    // Invalidating the provider forces a second read, which is now answered with the chosen reply.
    p.scene.container().invalidate(twoFactorProvider);
    QTRY_COMPARE(p.statusReads(), 2);
    QTRY_COMPARE(p.item("twoFactorRow")->property("value").toString(), value);
    // Checked again after a short pause, so a value that appeared and was then overwritten would
    // fail.
    QTest::qWait(50);
    QCOMPARE(p.item("twoFactorRow")->property("value").toString(), value);
}

void ProfileScreenTest::closingTheTwoStepPageReadsTheStatusOnce()
{
    // Without a recording navigator the row pushes the real two-step setup page, so depth goes to
    // 2.
    ProfileTab p(mailboxes({ann}, "ann@acme.az"), false);
    QVERIFY(p.root);
    QTRY_COMPARE(p.item("twoFactorRow")->property("value").toString(), "Off");
    p.click("twoFactorRow");
    QTRY_COMPARE(p.depth(), 2);
    QTRY_VERIFY(p.item("twoFactorSetupScreen"));
    // Opening the page triggers no extra status read.
    QCOMPARE(p.statusReads(), 1);

    // Turned on elsewhere meanwhile: the row shows it once the page has closed.
    p.status = FakeReply::data(QJsonObject{{"enabled", true}});
    // Popping back must read the status exactly once more. The 100 ms pause catches any further
    // reads before the count is compared.
    p.click("backButton");
    QTRY_COMPARE(p.depth(), 1);
    QTRY_COMPARE(p.item("twoFactorRow")->property("value").toString(), "On");
    QTest::qWait(100);
    QCOMPARE(p.statusReads(), 2);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void ProfileScreenTest::signOutOfCorvaneAtOnce()
{
    // A manager-only vault, where the only sign-out row is signOutCorvaneRow.
    ProfileTab p(with({}, manager()));
    p.service.on("POST", "/api/v1/auth/logout", FakeReply::empty(204));
    QVERIFY(p.root);
    QTRY_VERIFY(p.shown().contains("signOutCorvaneRow"));
    p.click("signOutCorvaneRow");
    // No question asked: the company session ends with the manager's own token.
    QTRY_COMPARE(p.auth().state().stage(), AuthStage::loggedOut);
    QCOMPARE(p.service.count("POST", "/api/v1/auth/logout"), 1);
    // Every logout request must carry the company token as its bearer.
    for (const RecordedRequest &request : p.service.requests()) {
        if (request.path == QLatin1String("/api/v1/auth/logout"))
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer company-token"));
    }
}

void ProfileScreenTest::signOutAsksFirstAndIsInertWhileBusy()
{
    // Two mailboxes, so confirming sign-out leaves the other one active.
    ProfileTab p(mailboxes({ann, bob}, "ann@acme.az"));
    p.service.on("POST", "/api/v1/auth/logout", FakeReply::empty(204));
    // A sign-in that takes its time and is refused.
    FakeReply slow = FakeReply::json(422, QJsonObject{{"message", "Wrong password."}});
    // The 3000 ms delay keeps authentication busy long enough for the inert row to be clicked.
    slow.delay = std::chrono::milliseconds(3000);
    p.service.on("POST", "/api/v1/auth/login", slow);
    QVERIFY(p.root);
    QTRY_VERIFY(p.shown().contains("signOutRow"));
    auto *dialog = p.root->findChild<QObject *>("signOutDialog");
    QVERIFY(dialog);

    // An authentication request runs (a mailbox being added): the row does nothing.
    [[maybe_unused]] QCoro::Task<> adding = p.auth().login("cem@acme.az", "secret", "Test");
    QTRY_VERIFY(p.auth().state().busy());
    QTRY_VERIFY(!p.item("signOutRow")->property("tappable").toBool());
    p.click("signOutRow");
    QTest::qWait(100);
    QVERIFY(!dialog->property("visible").toBool());
    // The 10 s timeout comfortably exceeds the 3 s delay of the refused login.
    QTRY_VERIFY_WITH_TIMEOUT(!p.auth().state().busy(), 10000);

    // Then it asks first, and signs the active mailbox out only when confirmed.
    QTRY_VERIFY(p.item("signOutRow")->property("tappable").toBool());
    p.click("signOutRow");
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(p.service.count("POST", "/api/v1/auth/logout"), 0);
    // The confirm button lives in the dialog's footer and is found there by name.
    QQuickItem *yes = itemNamed(dialog->property("footer").value<QQuickItem *>(), "dialogYes");
    QVERIFY(yes);
    p.scene.click(yes);
    // Signing out the active mailbox makes the remaining mailbox active, and only this one logout
    // request is sent.
    QTRY_COMPARE(optionalText(p.auth().state().activeEmail()), "bob@acme.az");
    QCOMPARE(p.service.count("POST", "/api/v1/auth/logout"), 1);
}

void ProfileScreenTest::pictures()
{
    // The profile of a manager in the manager shell and of a mailbox user, for people to look
    // at: written into the folder VEXLO_PICTURES names (docs/screens/ of the source tree).
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    // Pictures are written only when the environment variable names a folder; otherwise the test
    // is skipped.
    if (folder.isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    {
        // Scoped so the first tab and its window are destroyed before the second one is built.
        ProfileTab p(with({}, manager()));
        QVERIFY(p.root);
        QTRY_COMPARE(p.statusReads(), 1);
        // A fixed pause lets the layout settle before the window is grabbed.
        QTest::qWait(300);
        QVERIFY(p.scene.view().grabWindow().save(folder + "/profile-manager.png"));
    }
    ProfileTab p(mailboxes({ann, bob}, "ann@acme.az"));
    p.status = FakeReply::data(QJsonObject{{"enabled", true}});
    QVERIFY(p.root);
    // Ann has a profile photo, Bob none: her circle shows the photo, his his initials.
    p.service.on("GET", "/api/v1/auth/me",
                 FakeReply::data(QJsonObject{{"user", QJsonObject{{"email", "ann@acme.az"},
                                                                  {"avatar_url", "https://mail.example/me/avatar"}}}}));
    p.service.on("GET", "/api/v1/me/avatar", [](const RecordedRequest &request) {
        // Requests made with the second mailbox's token get a 404, so that mailbox has no photo;
        // every other request gets a generated PNG.
        if (request.header("Authorization") == "Bearer token-bob")
            return FakeReply::json(404, QJsonObject{{"message", "No photo"}});
        return FakeReply::raw(200, pngBytes(96, 96, QColor("#C9A27E")));
    });
    // Both providers are invalidated so the new me reply and the status set above are fetched
    // again.
    p.scene.container().invalidate(meProvider);
    p.scene.container().invalidate(twoFactorProvider);
    QTRY_COMPARE(p.item("twoFactorRow")->property("value").toString(), "On");
    QTRY_VERIFY(p.shown().contains("storageRow"));
    // Gives the photo and the storage figures time to load before the window is grabbed.
    QTest::qWait(500);
    QVERIFY(p.scene.view().grabWindow().save(folder + "/profile-mailbox.png"));
}

// Builds the test executable around ProfileScreenTest; QML needs the application object that this
// macro creates.
QTEST_MAIN(ProfileScreenTest)
#include "tst_profile_screen.moc"
