/*
 * Drives the staff mailboxes page as real QML over a fake mail service and checks what it shows
 * and which requests it sends. Each slot builds a Screen, which routes the fake service's answers
 * and signs in as the manager; open() then loads the page and waits for its first list answer. The
 * `members` reply is read each time the list is requested, so a test can swap it between loads,
 * and `loads` counts those requests so a test can check reloads. Tests register extra routes on
 * `service` before open() or before the action that needs them. WarningLog is installed once and
 * cleared by each Screen.
 */
#include "core/api/models/CompanySession.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LocaleController.h"
#include "core/platform/SecretClipboard.h"
#include "core/state/ProviderContainer.h"
#include "features/company/MailboxesModel.h"
#include "features/company/NewMailboxFormModel.h"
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

// Lets FakeReply be a QTest data column, so the _data functions can list whole replies and the
// tests fetch them with QFETCH.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// One domain entry in the shape both the session and the company endpoint use; `limit` may be a
// number or a null QJsonValue, and the header test shows that null as "unlimited".
QJsonObject domainJson(const QString &name, const QJsonValue &limit)
{
    return QJsonObject{{"domain", name}, {"plan", "business"}, {"email_limit", limit}, {"corvane_service_id", 5}};
}

// The parse result is dereferenced unchecked, so it must succeed for this fixed object. Its jwt
// and token are the values later checks expect in the X-Corvane-Token and Authorization headers.
CompanySession session(const QJsonArray &domains)
{
    return *CompanySession::parse(QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "boss@acme.az"},
                                              {"company", "Acme"}, {"domains", domains}});
}

// A member with a mailbox, 100 of 1024 MB used and position Sales; `self` marks the manager's own
// row, and `sessions` becomes the device count in the subtitle, e.g. 3 gives "3 devices".
QJsonObject memberJson(const QString &email, const QString &name, bool self = false, qint64 sessions = 2)
{
    return QJsonObject{{"email", email}, {"name", name}, {"position", "Sales"}, {"has_mailbox", true},
                       {"used_mb", 100}, {"quota_mb", 1024}, {"sessions", sessions}, {"is_self", self}};
}

// The manager, Ann, and a member whose address needs encoding in a path.
QJsonArray staff()
{
    // Three rows. The third has an empty name and no sessions, and its address has a plus and an
    // at sign, which changePassword expects percent-encoded as "a%2Bb%40x.az" in the raw path.
    return QJsonArray{memberJson("boss@acme.az", "Boss", true), memberJson("ann@acme.az", "Ann Lee", false, 3),
                      memberJson("a+b@x.az", "", false, 0)};
}

// A negative `count`, the default, takes the list's size, so staff() gives 3; any other value is
// sent as the server's own count, which the header uses only in the "ok" state.
FakeReply membersReply(const QJsonArray &members, const QString &state = "ok", qint64 count = -1)
{
    return FakeReply::data(members, QJsonObject{{"mailboxes", state}, {"mailbox_count", count < 0 ? members.size() : count}});
}

// The list GET in Screen and the create POST in tests are both routed on this path, told apart by
// method.
const QString membersPath = QStringLiteral("/api/v1/company/members");

// The staff mailboxes page of acme.az in a window of its own over the fake mail service, signed
// in as the manager; a navigator that records. `members` answers the list.
struct Screen {
    // `limit` goes into both the company endpoint and the signed-in session's domain. The
    // navigator is installed into the scene's container, so `scene` must be built first, which its
    // declaration order ensures.
    explicit Screen(QSize size = QSize(1000, 900), const QJsonValue &limit = 10)
        : scene(size), navigator(RecordingNavigator::install(scene.container()))
    {
        // Points the app's API at the fake service before the session and page exist.
        useService(scene.container(), service.origin());
        // The handler copies `members` when the request arrives, so assigning a new reply changes
        // the next answer without registering the route again.
        service.on("GET", membersPath, [this](const RecordedRequest &) {
            // Every list request counts, reloads after actions included; tests compare this with 1
            // plus the reloads they expect.
            ++loads;
            FakeReply reply = members;
            // Delays exactly one request, picked by its number. The default 0 never matches
            // because `loads` is at least 1 here.
            if (loads == slowLoad)
                reply.delay = std::chrono::milliseconds(400);
            return reply;
        });
        // Answers the company lookup; tests count its GETs to see the company asked for again
        // after a create or delete.
        service.on("GET", "/api/v1/company", FakeReply::data(QJsonObject{{"domains", QJsonArray{domainJson("acme.az", limit)}}}));
        service.on("GET", "/api/v1/auth/me", FakeReply::data(QJsonObject{{"account", QJsonObject{{"email", "nigar@acme.az"}}}}));
        // Signs in with an empty account object and a company session for acme.az, so the manager
        // session exists before any page loads.
        signedIn(scene, with(QJsonObject(), session(QJsonArray{domainJson("acme.az", limit)})));
        // Drops warnings from setup, so each test's WarningLog check covers only what the page
        // logs.
        WarningLog::clear();
    }
    // Deletes the loaded root in the body, before members such as `scene` are destroyed; tests
    // that assign `root` themselves rely on this too.
    ~Screen() { delete root; }

    // The page's model: the screen's own, or the one on the navigator page shown.
    MailboxesModel *model() const { return root ? root->findChild<MailboxesModel *>() : nullptr; }

    // Loads the page and waits for its first answer.
    bool open()
    {
        // The QML item takes the view's size, so the width thresholds tests check (1000, 700)
        // apply to the page itself.
        const QSize size = scene.view().size();
        // Builds an inline MailboxesScreen for acme.az; a failed build leaves `root` null and
        // open() returns false.
        root = scene.load(QStringLiteral("MailboxesScreen { width: %1; height: %2; domain: \"acme.az\" }")
                              .arg(size.width()).arg(size.height()).toUtf8());
        if (!root)
            return false;
        // The model leaves "skeleton" on its first answer, success or failure, so open() also
        // returns true when the first load failed and the area is "error". Times out after 5 s.
        return QTest::qWaitFor([this] { return model()->area() != "skeleton"; }, 5000);
    }

    // An item of the page or of a popup over it.
    QQuickItem *item(const QString &name) { return itemNamed(scene.view().contentItem(), name); }
    // A missing item counts as not shown, so tests can check absence and hiding the same way.
    bool shows(const QString &name)
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // Empty when no item has that name.
    QString text(const QString &name) { return item(name) ? item(name)->property("text").toString() : QString(); }
    // Searches root's QObject tree, so a popup never created gives null; formIsADialogFrom700 uses
    // that to see only one kind of form was made.
    QObject *popup(const char *name) const { return root->findChild<QObject *>(name); }
    // Needs the popup to exist and report `opened`; closed() instead counts a missing popup as
    // closed.
    bool opened(const char *name) const { return popup(name) && popup(name)->property("opened").toBool(); }
    // The popup has closed, its closing transition included.
    bool closed(const char *name) const { return !popup(name) || !popup(name)->property("visible").toBool(); }
    // Every item named mailboxRow under root, in the order itemsNamed finds them.
    QList<QQuickItem *> rows() const { return itemsNamed(root, "mailboxRow"); }
    // Matches by the `email` key of each row's `row` map and returns null when no row has that
    // address.
    QQuickItem *row(const QString &email) const
    {
        for (QQuickItem *row : rows()) {
            if (row->property("row").toMap().value("email") == email)
                return row;
        }
        return nullptr;
    }
    // Reads the same `row` map per row; tests use it to check order and which answer the list
    // shows.
    QStringList rowEmails() const
    {
        QStringList emails;
        for (QQuickItem *row : rows())
            emails.append(row->property("row").toMap().value("email").toString());
        return emails;
    }
    // Clicks the given item directly, for items inside a row that name-based lookup from the
    // content item would not single out.
    void click(QQuickItem *item) { scene.click(item); }
    // A popup's items are made as it opens: waits for the one asked for.
    void click(const QString &name)
    {
        // Times out after 5 s with a warning instead of failing, then clicks whatever item()
        // finds.
        if (!QTest::qWaitFor([&] { return shows(name); }, 5000))
            qWarning("no %s to click", qPrintable(name));
        scene.click(item(name));
    }
    // Opens the member's menu and taps the entry.
    bool pick(const QString &email, const QString &value)
    {
        // Each row has its own moreButton, so the menu opened is that member's.
        click(itemNamed(row(email), "moreButton"));
        const QString entry = "menu_" + value;
        // Returns false when the entry doesn't show within 3 s, e.g. an entry the member's menu
        // leaves out.
        if (!QTest::qWaitFor([&] { return shows(entry); }, 3000))
            return false;
        click(entry);
        return true;
    }
    QStringList menuOf(const QString &email)
    {
        // Waits for menu_edit because edit is the one entry every menu in rowsAndMenus has; the
        // wait's result is ignored, so a menu that never opens yields an empty list.
        click(itemNamed(row(email), "moreButton"));
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&] { return shows("menu_edit"); }, 3000);
        QStringList values;
        // Probes the five entries in this fixed order, so the result lists them in this order, not
        // the menu's.
        for (const char *value : {"open", "edit", "password", "signout", "delete"}) {
            if (shows(QStringLiteral("menu_") + value))
                values.append(value);
        }
        // Escape closes the menu, and the wait until it is gone lets the next call open another
        // row's menu from a closed state.
        QTest::keyClick(&scene.view(), Qt::Key_Escape);
        [[maybe_unused]] const bool gone = QTest::qWaitFor([&] { return !shows("menu_edit"); }, 3000);
        return values;
    }
    // The snack bar's current text; tests compare it with an empty string to check no snack
    // appeared.
    QString snack() { return scene.facade().snacks()->text(); }
    // Paths are given without the /api/v1 prefix and matched exactly against the decoded path, so
    // "/company" never matches "/company/members"; rawPath keeps the encoded form.
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == method && request.path == QStringLiteral("/api/v1") + path)
                found.append(request);
        }
        return found;
    }
    // Dereferences the provider's controller unchecked; tests read its state after opening a
    // mailbox.
    AuthController &auth() { return *scene.container().read(authControllerProvider); }

    QuickScene scene;
    RecordingNavigator &navigator;
    FakeService service;
    FakeReply members = membersReply(staff());
    int loads = 0;
    int slowLoad = 0;
    QQuickItem *root = nullptr;
};

} // namespace

// The staff mailboxes page, real QML offscreen over the fake mail service: the count and the
// banners, each member's actions with the requests they send, the new-mailbox form, and
// opening a member's mailbox.
class MailboxesScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the whole run; each Screen clears it after signing in.
    void initTestCase() { WarningLog::install(); }
    void headerBannersAndPill_data();
    void headerBannersAndPill();
    void rowsAndMenus();
    void openControlByWidth();
    void changePassword();
    void createThenOpenWithTheRememberedPassword_data();
    void createThenOpenWithTheRememberedPassword();
    void refusedRememberedPasswordAsksAgain();
    void openInManagerView_data();
    void openInManagerView();
    void credentialsCopyIsASecret();
    void signOut();
    void deleteAnswers_data();
    void deleteAnswers();
    void editNameAndPosition();
    void menuEntriesAreNeverCutOff_data();
    void menuEntriesAreNeverCutOff();
    void failedPullKeepsTheList();
    void olderAnswerNeverReplacesANewerList();
    void firstLoadFailureOffersARetry();
    void formIsADialogFrom700_data();
    void formIsADialogFrom700();
    void formClosedDuringACreateStillShowsThePassword();
    void navigatorPageHoldsTheScreen();
    void pictures();
};

// Rows fix the limit, the list state and the server's count. In "ok" the header takes the server's
// count (7 of 10); the other states count the three rows even when the server says 9. The page
// counts as full when the count reaches the limit, so 0 of 0 is full. Only "not_linked" hides the
// create pill.
void MailboxesScreenTest::headerBannersAndPill_data()
{
    QTest::addColumn<QJsonValue>("limit");
    QTest::addColumn<QString>("state");
    QTest::addColumn<qint64>("serverCount");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<bool>("pill");

    const QString signInAgain = "Sign in again with your Corvane account to see mailbox sizes and create mailboxes.";
    QTest::newRow("unlimited") << QJsonValue() << "ok" << qint64(3) << "3 mailboxes · unlimited" << false << "" << true;
    QTest::newRow("ok takes the server's count") << QJsonValue(10) << "ok" << qint64(7) << "7 / 10 mailboxes" << false << "" << true;
    QTest::newRow("full at the limit") << QJsonValue(5) << "ok" << qint64(5) << "5 / 5 mailboxes" << true << "" << true;
    QTest::newRow("limit 0 is full") << QJsonValue(0) << "ok" << qint64(0) << "0 / 0 mailboxes" << true << "" << true;
    QTest::newRow("unavailable counts rows") << QJsonValue(10) << "unavailable" << qint64(9) << "3 / 10 mailboxes" << false
                                             << signInAgain << true;
    QTest::newRow("owner session: its banner only")
        << QJsonValue(10) << "owner_session" << qint64(0) << "3 / 10 mailboxes" << false
        << "The main manager needs to sign in to Vexlo with their Corvane account once to list and create mailboxes." << true;
    QTest::newRow("not linked: no pill")
        << QJsonValue(10) << "not_linked" << qint64(0) << "3 / 10 mailboxes" << false
        << "This domain isn't linked to a Corvane service — mailboxes can't be created or deleted here." << false;
}

void MailboxesScreenTest::headerBannersAndPill()
{
    QFETCH(QJsonValue, limit);
    QFETCH(QString, state);
    QFETCH(qint64, serverCount);
    QFETCH(QString, header);
    QFETCH(bool, full);
    QFETCH(QString, banner);
    QFETCH(bool, pill);
    // The replaced reply is set before open(), so the first load already carries this row's state
    // and count.
    Screen s(QSize(1000, 900), limit);
    s.members = membersReply(staff(), state, serverCount);
    QVERIFY(s.open());

    QCOMPARE(s.text("mailboxesHeader"), header);
    QCOMPARE(s.shows("fullIcon"), full);
    // The full icon and the limit banner follow the same condition.
    QCOMPARE(s.shows("limitBanner"), full);
    QCOMPARE(s.shows("stateBanner"), !banner.isEmpty());
    if (!banner.isEmpty())
        QCOMPARE(s.item("stateBanner")->property("message").toString(), banner);
    QCOMPARE(s.shows("createPill"), pill);
    // Every state still lists the three staff rows, so the empty view never shows.
    QCOMPARE(s.rows().size(), 3);
    QVERIFY(!s.shows("mailboxesEmpty"));

    // The pill: the limit notice when full, else the form.
    if (pill) {
        s.click("createPill");
        if (full) {
            QCOMPARE(s.snack(), "The package mailbox limit is reached. Upgrade the package at Corvane.");
            // Gives a dialog that should not open time to appear before checking it stayed shut.
            QTest::qWait(50);
            QVERIFY(!s.opened("newMailboxDialog"));
        } else {
            // Not full: the pill opens the new-mailbox form instead of the notice.
            QTRY_VERIFY(s.shows("newMailboxForm"));
        }
    }
    // Every row must also build without QML warnings.
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void MailboxesScreenTest::rowsAndMenus()
{
    Screen s;
    // Ann's name has spaces around it; cem has no name or mailbox; dan has neither name nor
    // has_mailbox set.
    s.members = membersReply(QJsonArray{memberJson("boss@acme.az", "Boss", true), memberJson("ann@acme.az", " Ann Lee ", false, 3),
                                        QJsonObject{{"email", "cem@acme.az"}, {"has_mailbox", false}, {"sessions", 0}},
                                        QJsonObject{{"email", "dan@acme.az"}, {"sessions", 0}}});
    QVERIFY(s.open());
    QCOMPARE(s.rowEmails(), QStringList({"boss@acme.az", "ann@acme.az", "cem@acme.az", "dan@acme.az"}));
    // The title is trimmed, and a member without a name is titled by the address's local part,
    // "cem".
    QCOMPARE(itemNamed(s.row("ann@acme.az"), "rowTitle")->property("text").toString(), "Ann Lee");
    QCOMPARE(itemNamed(s.row("cem@acme.az"), "rowTitle")->property("text").toString(), "cem");
    // The subtitle is the address, then position, usage and devices joined by " · ".
    QCOMPARE(itemNamed(s.row("ann@acme.az"), "rowSubtitle")->property("text").toString(),
             "ann@acme.az\nSales · 100 / 1024 MB · 3 devices");
    // Missing position, no mailbox and zero sessions each get their own wording.
    QCOMPARE(itemNamed(s.row("cem@acme.az"), "rowSubtitle")->property("text").toString(),
             "cem@acme.az\nNo position set · No mailbox · Never signed in to the app");

    // The manager's own row offers only edit. Ann, with a mailbox and sessions, gets all five;
    // cem, without a mailbox, loses open and password; dan, with no sessions, loses signout.
    QCOMPARE(s.menuOf("boss@acme.az"), QStringList({"edit"}));
    QCOMPARE(s.menuOf("ann@acme.az"), QStringList({"open", "edit", "password", "signout", "delete"}));
    QCOMPARE(s.menuOf("cem@acme.az"), QStringList({"edit", "delete"}));
    QCOMPARE(s.menuOf("dan@acme.az"), QStringList({"open", "edit", "password", "delete"}));

    // Analytics is pushed through the navigator as a named page with the domain as its argument.
    s.click("analyticsButton");
    QCOMPARE(s.navigator.pages.size(), 1);
    QCOMPARE(s.navigator.pages.first().name, "analytics");
    QCOMPARE(s.navigator.pages.first().args.value("domain").toString(), "acme.az");
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void MailboxesScreenTest::openControlByWidth()
{
    // Each iteration builds a new Screen, destroyed at the end of it; 1000 and 999 sit on either
    // side of the width where the open control changes.
    for (const int width : {1000, 999}) {
        Screen s(QSize(width, 800));
        QVERIFY(s.open());
        QQuickItem *ann = s.row("ann@acme.az");
        // From 1000 wide a labelled button, below it an icon.
        QCOMPARE(itemNamed(ann, "openButton")->isVisible(), width >= 1000);
        QCOMPARE(itemNamed(ann, "openIcon")->isVisible(), width < 1000);
        // The manager's own row has neither.
        QVERIFY(!itemNamed(s.row("boss@acme.az"), "openButton")->isVisible());
        QVERIFY(!itemNamed(s.row("boss@acme.az"), "openIcon")->isVisible());
    }
}

void MailboxesScreenTest::changePassword()
{
    Screen s;
    // The route is registered under the decoded address; the request's raw path is checked
    // separately.
    s.service.on("POST", "/api/v1/company/members/a+b@x.az/password",
                 FakeReply::data(QJsonObject{{"sessions_closed", 2}}));
    QVERIFY(s.open());
    QVERIFY(s.pick("a+b@x.az", "password"));
    QTRY_VERIFY(s.opened("passwordDialog"));
    QQuickItem *field = s.item("newPassword");
    // The dialog opens with a 12-character password already filled in.
    QCOMPARE(field->property("text").toString().size(), 12);

    // Seven characters: Save does nothing.
    field->setProperty("text", "1234567");
    s.click("passwordSave");
    // The wait lets a request or a closing dialog appear if Save had acted on the short password.
    QTest::qWait(50);
    QVERIFY(s.opened("passwordDialog"));
    QCOMPARE(s.sent("POST", "/company/members/a+b@x.az/password").size(), 0);

    // Eight with spaces around: sent as typed.
    field->setProperty("text", " pass 12 ");
    s.click("passwordSave");
    // The password is sent untrimmed, spaces included.
    QTRY_COMPARE(s.sent("POST", "/company/members/a+b@x.az/password").size(), 1);
    const RecordedRequest request = s.sent("POST", "/company/members/a+b@x.az/password").first();
    QCOMPARE(request.rawPath, "/api/v1/company/members/a%2Bb%40x.az/password");
    // Changing a password sends both the Corvane JWT and the company token.
    QCOMPARE(request.header("X-Corvane-Token"), "jwt-boss");
    QCOMPARE(request.header("Authorization"), "Bearer company-token");
    QCOMPARE(request.json().toObject(), QJsonObject({{"password", " pass 12 "}}));

    // A success shows the credentials, reports the sessions_closed count and reloads the list, so
    // `loads` reaches 2.
    QTRY_VERIFY(s.opened("credentialsDialog"));
    QCOMPARE(s.snack(), "Password changed. Sessions closed: 2");
    QCOMPARE(s.loads, 2);
    QCOMPARE(s.popup("credentialsDialog")->property("title").toString(), "New password for a+b@x.az");
    // Two spaces after "Password:" because the password itself starts with one.
    QCOMPARE(s.text("credentialsText"), "Email address: a+b@x.az\nPassword:  pass 12 ");
    // The model keeps the new password so opening this mailbox later can sign in with it.
    QCOMPARE(s.model()->rememberedPassword("a+b@x.az"), " pass 12 ");
}

void MailboxesScreenTest::createThenOpenWithTheRememberedPassword_data()
{
    // `listedAs` is how the reloaded list spells the new address; `asked` says whether opening it
    // asks for a password.
    QTest::addColumn<QString>("listedAs");
    QTest::addColumn<bool>("asked");

    QTest::newRow("listed under the address remembered") << "nigar@acme.az" << false;
    // Remembered addresses are compared exactly: another spelling asks for the password.
    QTest::newRow("listed in capitals: asked") << "Nigar@acme.az" << true;
}

void MailboxesScreenTest::createThenOpenWithTheRememberedPassword()
{
    QFETCH(QString, listedAs);
    QFETCH(bool, asked);
    Screen s;
    s.service.on("POST", membersPath, [&](const RecordedRequest &) {
        QJsonArray after = staff();
        after.append(QJsonObject{{"email", listedAs}, {"name", "Nigar Sales"}, {"has_mailbox", true}, {"sessions", 0}});
        s.members = membersReply(after);
        return FakeReply::data(QJsonObject{{"email", "nigar@acme.az"}});
    });
    // Opening in the manager's view is refused as not_in_vexlo, so the page falls back to signing
    // in with a password; the route is built from `listedAs`, so each row registers its own path.
    s.service.on("POST", "/api/v1/company/members/" + listedAs + "/open",
                 FakeReply::json(404, QJsonObject{{"message", "Not in Vexlo."}, {"error", "not_in_vexlo"}}));
    s.service.on("POST", "/api/v1/auth/login",
                 FakeReply::data(QJsonObject{{"token", "token-nigar"}, {"account", QJsonObject{{"email", "nigar@acme.az"}}}}));
    QVERIFY(s.open());
    // The page emits closeAllRequested once a mailbox is opened; the spy counts that.
    QSignalSpy closeAll(s.root, SIGNAL(closeAllRequested()));

    s.click("createPill");
    QTRY_VERIFY(s.shows("newMailboxForm"));
    auto *form = s.item("newMailboxForm")->property("form").value<NewMailboxFormModel *>();
    QVERIFY(form);
    // Edits go straight to the form's model instead of typing into fields.
    form->editName("Nigar Sales");
    form->editPassword("Secret-123");
    s.click("createButton");

    QTRY_VERIFY(s.opened("credentialsDialog"));
    QVERIFY(!s.opened("newMailboxDialog"));
    // The local part "nigar" comes from the name entered.
    const RecordedRequest create = s.sent("POST", "/company/members").first();
    // No quota for unlimited, no position when none was given.
    QCOMPARE(create.json().toObject(), QJsonObject({{"domain", "acme.az"}, {"local_part", "nigar"}, {"password", "Secret-123"},
                                                    {"name", "Nigar Sales"}}));
    QCOMPARE(create.header("X-Corvane-Token"), "jwt-boss");
    QCOMPARE(s.popup("credentialsDialog")->property("title").toString(), "Mailbox created: nigar@acme.az");
    QCOMPARE(s.text("credentialsText"), "Email address: nigar@acme.az\nPassword: Secret-123");
    // The list was reloaded and the company asked for again.
    QCOMPARE(s.rowEmails().last(), listedAs);
    QTRY_COMPARE(s.sent("GET", "/company").size(), 1);

    s.click("credentialsClose");
    QTRY_VERIFY(s.closed("credentialsDialog"));
    QVERIFY(s.pick(listedAs, "open"));
    // This snack shows for both spellings, before the page either signs in or asks.
    QTRY_COMPARE(s.snack(), "This person has not signed in to Vexlo yet — their password is needed to open the mailbox.");
    if (asked) {
        QTRY_VERIFY(s.opened("openMailDialog"));
        // Asked case: the dialog opens and no sign-in is attempted.
        QCOMPARE(s.sent("POST", "/auth/login").size(), 0);
        return;
    }
    QTRY_COMPARE(closeAll.size(), 1);
    QVERIFY(!s.opened("openMailDialog"));
    // The remembered password from the create is the one sent.
    const RecordedRequest login = s.sent("POST", "/auth/login").first();
    QCOMPARE(login.json().toObject().value("email").toString(), "nigar@acme.az");
    QCOMPARE(login.json().toObject().value("password").toString(), "Secret-123");
    // An ordinary mailbox of its own, not the manager's view; the company session stays.
    QCOMPARE(s.auth().state().activeEmail().value_or(QString()), "nigar@acme.az");
    QVERIFY(!s.auth().state().isManagerView());
    QVERIFY(s.auth().state().hasManagerSession());
}

void MailboxesScreenTest::refusedRememberedPasswordAsksAgain()
{
    Screen s;
    // Changing Ann's password first gives the model a remembered password to try.
    s.service.on("POST", "/api/v1/company/members/ann@acme.az/password", FakeReply::data(QJsonObject{{"sessions_closed", 0}}));
    int logins = 0;
    // The first sign-in is refused with 401; any later one succeeds.
    s.service.on("POST", "/api/v1/auth/login", [&](const RecordedRequest &) {
        ++logins;
        return logins == 1 ? FakeReply::json(401, QJsonObject{{"message", "Wrong password."}})
                           : FakeReply::data(QJsonObject{{"token", "token-ann"}, {"account", QJsonObject{{"email", "ann@acme.az"}}}});
    });
    QVERIFY(s.open());
    QSignalSpy closeAll(s.root, SIGNAL(closeAllRequested()));
    QVERIFY(s.pick("ann@acme.az", "password"));
    QTRY_VERIFY(s.opened("passwordDialog"));
    s.item("newPassword")->setProperty("text", "Remembered-1");
    s.click("passwordSave");
    QTRY_VERIFY(s.opened("credentialsDialog"));

    // "Open mail" signs in with the password shown, without asking; the service refuses it.
    s.click("openMail");
    QTRY_COMPARE(logins, 1);
    QCOMPARE(s.sent("POST", "/auth/login").first().json().toObject().value("password").toString(), "Remembered-1");
    QTRY_VERIFY(s.opened("openMailDialog"));
    QCOMPARE(s.snack(), "Wrong password.");
    // A refused sign-in from this page leaves no error in the auth state; only the snack reports
    // it.
    QVERIFY(!s.auth().state().error());
    // The refused password is forgotten and the field starts empty, so it isn't offered again.
    QCOMPARE(s.model()->rememberedPassword("ann@acme.az"), QString());
    QCOMPARE(itemNamed(s.item("openMailPassword"), "input")->property("text").toString(), QString());

    // The password typed next is the one tried; it is shown only as dots.
    QQuickItem *typed = itemNamed(s.item("openMailPassword"), "input");
    typed->setProperty("text", "Typed-pass-2");
    // Twelve characters typed, twelve bullet characters shown.
    QCOMPARE(typed->property("displayText").toString(), QString(12, QChar(0x2022)));
    s.click("openMailSignIn");
    QTRY_COMPARE(logins, 2);
    QCOMPARE(s.sent("POST", "/auth/login").last().json().toObject().value("password").toString(), "Typed-pass-2");
    // The successful second sign-in closes the pages once.
    QTRY_COMPARE(closeAll.size(), 1);
}

void MailboxesScreenTest::openInManagerView_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("snack");

    // A token answer opens the mailbox and closes the pages; a 403 shows the server's message and
    // nothing else.
    QTest::newRow("opened") << FakeReply::data(QJsonObject{{"token", "token-ann"}, {"account", QJsonObject{{"email", "ann@acme.az"}}}})
                            << true << "";
    QTest::newRow("refused") << FakeReply::json(403, QJsonObject{{"message", "Not your member."}}) << false << "Not your member.";
}

void MailboxesScreenTest::openInManagerView()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, closes);
    QFETCH(QString, snack);
    Screen s;
    s.service.on("POST", "/api/v1/company/members/ann@acme.az/open", reply);
    QVERIFY(s.open());
    QSignalSpy closeAll(s.root, SIGNAL(closeAllRequested()));
    // The row's own open button, shown at this 1000-wide window.
    s.click(itemNamed(s.row("ann@acme.az"), "openButton"));
    QTRY_COMPARE(s.sent("POST", "/company/members/ann@acme.az/open").size(), 1);
    if (closes) {
        QTRY_COMPARE(closeAll.size(), 1);
        // The manager's view is recorded in the auth state.
        QVERIFY(s.auth().state().isManagerView());
    } else {
        QTRY_COMPARE(s.snack(), snack);
        QCOMPARE(closeAll.size(), 0);
        // A refusal here is not followed by a password sign-in or the password dialog, unlike the
        // not_in_vexlo answer.
        QCOMPARE(s.sent("POST", "/auth/login").size(), 0);
        QVERIFY(!s.opened("openMailDialog"));
    }
}

void MailboxesScreenTest::credentialsCopyIsASecret()
{
    Screen s;
    s.service.on("POST", "/api/v1/company/members/ann@acme.az/password", FakeReply::data(QJsonObject{{"sessions_closed", 1}}));
    QVERIFY(s.open());
    QVERIFY(s.pick("ann@acme.az", "password"));
    QTRY_VERIFY(s.opened("passwordDialog"));
    s.item("newPassword")->setProperty("text", "Copy-me-123");
    s.click("passwordSave");
    QTRY_VERIFY(s.opened("credentialsDialog"));

    FakeClipboard &clipboard = s.scene.platform().clipboard;
    s.click("copySignIn");
    // The address and password on two lines, marked as concealed for the clipboard.
    QCOMPARE(clipboard.content, "ann@acme.az\nCopy-me-123");
    QVERIFY(clipboard.concealed);
    QCOMPARE(s.snack(), "Copied.");
    // Copying leaves the credentials dialog open.
    QVERIFY(s.opened("credentialsDialog"));
    SecretClipboard *secrets = s.scene.container().read(secretClipboardProvider);
    // SecretClipboard holds a pending clear; expire() runs it now instead of waiting.
    QVERIFY(secrets->pending());
    secrets->expire();
    QCOMPARE(clipboard.content, QString());

    // Copied again, then the user copies something else: it stays.
    s.click("copySignIn");
    clipboard.setText("my own note");
    secrets->expire();
    // The clear only removes what it copied, so the user's own text survives expiry.
    QCOMPARE(clipboard.content, "my own note");
}

void MailboxesScreenTest::signOut()
{
    Screen s;
    s.service.on("POST", "/api/v1/company/members/ann@acme.az/sign-out", FakeReply::data(QJsonObject{{"sessions_closed", 3}}));
    QVERIFY(s.open());
    // Cancelled: nothing is sent.
    QVERIFY(s.pick("ann@acme.az", "signout"));
    // The confirmation names the member by name and says the mailbox is kept.
    QTRY_VERIFY(s.opened("confirmDialog"));
    QCOMPARE(s.text("confirmBody"),
             "Ann Lee will be signed out of the Vexlo app and web. The mailbox is untouched — they can sign in again with its password.");
    s.click("confirmCancel");
    QTRY_VERIFY(s.closed("confirmDialog"));
    // Cancelling sends no request.
    QCOMPARE(s.sent("POST", "/company/members/ann@acme.az/sign-out").size(), 0);

    QVERIFY(s.pick("ann@acme.az", "signout"));
    QTRY_VERIFY(s.opened("confirmDialog"));
    s.click("confirmAccept");
    QTRY_COMPARE(s.snack(), "Sessions closed: 3");
    const RecordedRequest request = s.sent("POST", "/company/members/ann@acme.az/sign-out").first();
    // Signing out needs only the company token, unlike password changes and deletes.
    QVERIFY(!request.hasHeader("X-Corvane-Token"));
    QCOMPARE(request.header("Authorization"), "Bearer company-token");
    // A success reloads the list.
    QTRY_COMPARE(s.loads, 2);
}

void MailboxesScreenTest::deleteAnswers_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("snack");
    QTest::addColumn<int>("reloads");

    // Both success bodies and an empty 204 reload once; a missing mailbox_deleted counts as only
    // removed from the team; a 422 shows the server's message and reloads nothing.
    QTest::newRow("mailbox deleted") << FakeReply::data(QJsonObject{{"mailbox_deleted", true}}) << "Mailbox deleted." << 1;
    QTest::newRow("only removed from the team") << FakeReply::data(QJsonObject{{"mailbox_deleted", false}}) << "Removed from the team." << 1;
    QTest::newRow("no body") << FakeReply::empty(204) << "Removed from the team." << 1;
    QTest::newRow("refused") << FakeReply::json(422, QJsonObject{{"message", "Not allowed."}}) << "Not allowed." << 0;
}

void MailboxesScreenTest::deleteAnswers()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, snack);
    QFETCH(int, reloads);
    Screen s;
    s.service.on("DELETE", "/api/v1/company/members/ann@acme.az", reply);
    QVERIFY(s.open());
    QVERIFY(s.pick("ann@acme.az", "delete"));
    QTRY_VERIFY(s.opened("confirmDialog"));
    QCOMPARE(s.text("confirmBody"),
             "The mailbox ann@acme.az and all its mail will be deleted. The employee is removed from Vexlo; their board tasks pass "
             "to you and the chat history stays. This cannot be undone.");
    s.click("confirmAccept");
    QTRY_COMPARE(s.snack(), snack);
    const RecordedRequest request = s.sent("DELETE", "/company/members/ann@acme.az").first();
    // Deleting sends the Corvane JWT along with the company token.
    QCOMPARE(request.header("X-Corvane-Token"), "jwt-boss");
    // One load for open() plus the reloads; the company is asked for again as often as the list is
    // reloaded.
    QCOMPARE(s.loads, 1 + reloads);
    QTRY_COMPARE(s.sent("GET", "/company").size(), reloads);
    // Still three rows, since the fake list answer never changes here.
    QCOMPARE(s.rows().size(), 3);
}

void MailboxesScreenTest::editNameAndPosition()
{
    Screen s;
    s.service.on("POST", "/api/v1/staff", FakeReply::data(QJsonObject{{"email", "ann@acme.az"}}));
    QVERIFY(s.open());
    // Tapping the row, not its menu, opens the edit sheet filled from the row.
    s.click(s.row("ann@acme.az"));
    QTRY_VERIFY(s.opened("editSheet"));
    QQuickItem *name = itemNamed(s.item("editName"), "input");
    QQuickItem *position = itemNamed(s.item("editPosition"), "input");
    QCOMPARE(name->property("text").toString(), "Ann Lee");
    QCOMPARE(position->property("text").toString(), "Sales");
    QCOMPARE(position->property("placeholderText").toString(), "e.g. Accountant");
    name->setProperty("text", "  Ann Lee-Smith ");
    position->setProperty("text", " Head of sales ");
    s.click("editSave");
    QTRY_COMPARE(s.snack(), "Saved.");
    const RecordedRequest request = s.sent("POST", "/staff").first();
    // Name and position are trimmed and sent to the staff endpoint with the domain and address.
    QCOMPARE(request.json().toObject(), QJsonObject({{"domain", "acme.az"}, {"email", "ann@acme.az"},
                                                     {"name", "Ann Lee-Smith"}, {"position", "Head of sales"}}));
    // No Corvane JWT for this edit; a success reloads the list, so `loads` reaches 2.
    QVERIFY(!request.hasHeader("X-Corvane-Token"));
    QCOMPARE(s.loads, 2);
}

void MailboxesScreenTest::menuEntriesAreNeverCutOff_data()
{
    QTest::addColumn<QString>("language");
    // Regression: "Bütün cihazlardan çıxış" was cut off in a menu of the style's fixed width.
    QTest::newRow("Azerbaijani") << "az";
    QTest::newRow("Russian") << "ru";
    QTest::newRow("English") << "en";
}

void MailboxesScreenTest::menuEntriesAreNeverCutOff()
{
    QFETCH(QString, language);
    Screen s;
    // The locale is set before open(), so the page and its menu are built in that language.
    s.scene.container().read(localeProvider)->set(language);
    QVERIFY(s.open());
    QQuickItem *more = itemNamed(s.row("ann@acme.az"), "moreButton");
    s.click(more);
    QTRY_VERIFY(s.shows("menu_signout"));
    // The menu belongs to the row's button (a row made by a Repeater is no QObject child of the
    // page); the entries are measured once it has opened.
    const QObject *menu = more->findChild<QObject *>("memberMenu");
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    for (const char *value : {"open", "edit", "password", "signout", "delete"}) {
        QQuickItem *entry = s.item(QStringLiteral("menu_") + value);
        QVERIFY2(entry, value);
        // An entry fits when its implicit width is at most its width; half a pixel allows for
        // rounding.
        QVERIFY2(entry->implicitWidth() <= entry->width() + 0.5,
                 qPrintable(QStringLiteral("%1: %2 needs %3").arg(value).arg(entry->width()).arg(entry->implicitWidth())));
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void MailboxesScreenTest::failedPullKeepsTheList()
{
    Screen s;
    QVERIFY(s.open());
    // The swap comes after open(), so only the refresh fails.
    s.members = FakeReply::json(500, QJsonObject{{"message", "Down."}});
    s.click("refreshButton");
    QTRY_COMPARE(s.loads, 2);
    QTRY_VERIFY(!s.model()->loading());
    // A failed refresh of a loaded list keeps the list area and rows and shows neither the error
    // view nor a snack.
    QCOMPARE(s.model()->area(), "list");
    QCOMPARE(s.rows().size(), 3);
    QVERIFY(!s.shows("mailboxesError"));
    QCOMPARE(s.snack(), QString());
}

void MailboxesScreenTest::olderAnswerNeverReplacesANewerList()
{
    Screen s;
    // Delays the first list answer by 400 ms.
    s.slowLoad = 1;
    s.members = membersReply(QJsonArray{memberJson("old@acme.az", "Old")});
    const QSize size = s.scene.view().size();
    // Loads without open(), since open() would wait out the delayed first answer.
    s.root = s.scene.load(QStringLiteral("MailboxesScreen { width: %1; height: %2; domain: \"acme.az\" }")
                              .arg(size.width()).arg(size.height()).toUtf8());
    // The first request has been sent before the refresh starts.
    QTRY_COMPARE(s.loads, 1);
    // A refresh while the first answer is on its way is answered first.
    s.members = membersReply(QJsonArray{memberJson("new@acme.az", "New")});
    s.click("refreshButton");
    // The refresh's answer arrives first and is shown.
    QTRY_COMPARE(s.rowEmails(), QStringList{"new@acme.az"});
    QTRY_VERIFY(!s.model()->loading());
    // Checked again once loading has ended, after the delayed first answer has had time to land.
    QCOMPARE(s.rowEmails(), QStringList{"new@acme.az"});
}

void MailboxesScreenTest::firstLoadFailureOffersARetry()
{
    Screen s;
    s.members = FakeReply::json(500, QJsonObject{{"message", "Down."}});
    QVERIFY(s.open());
    // A failed first load shows the error view and hides the create pill.
    QCOMPARE(s.model()->area(), "error");
    QVERIFY(s.shows("mailboxesError"));
    QVERIFY(!s.shows("createPill"));
    s.members = membersReply(QJsonArray());
    s.click("retryButton");
    // Retrying with an empty list gives the list area with its empty view, the pill and a header
    // counting 0 of the limit 10.
    QTRY_COMPARE(s.model()->area(), "list");
    QVERIFY(s.shows("mailboxesEmpty"));
    QVERIFY(s.shows("createPill"));
    QCOMPARE(s.text("mailboxesHeader"), "0 / 10 mailboxes");
}

void MailboxesScreenTest::formIsADialogFrom700_data()
{
    QTest::addColumn<int>("width");
    // 700 wide and up the form opens as a dialog; 699 and below as a sheet.
    QTest::newRow("700: dialog") << 700;
    QTest::newRow("699: sheet") << 699;
}

void MailboxesScreenTest::formIsADialogFrom700()
{
    QFETCH(int, width);
    Screen s(QSize(width, 800));
    QVERIFY(s.open());
    s.click("createPill");
    QTRY_VERIFY(s.shows("newMailboxForm"));
    const bool dialog = width >= 700;
    QTRY_COMPARE(s.opened(dialog ? "newMailboxDialog" : "newMailboxSheet"), true);
    // Only one of the two popups is ever created.
    QVERIFY(!s.popup(dialog ? "newMailboxSheet" : "newMailboxDialog"));
    QCOMPARE(s.shows("formClose"), dialog);
    QCOMPARE(s.shows("formCancel"), dialog);
    QCOMPARE(s.shows("dragHandle"), !dialog);
    QQuickItem *nameInput = itemNamed(s.item("nameField"), "input");
    // The dialog focuses the name field; the sheet leaves it unfocused.
    QTRY_COMPARE(nameInput->hasActiveFocus(), dialog);
    QCOMPARE(s.text("formSubtitle"), "A new mailbox on acme.az");
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void MailboxesScreenTest::formClosedDuringACreateStillShowsThePassword()
{
    Screen s;
    // The create answer is held 300 ms, long enough to close the form while it runs.
    s.service.on("POST", membersPath, [&](const RecordedRequest &) {
        FakeReply reply = FakeReply::data(QJsonObject{{"email", "nigar@acme.az"}});
        reply.delay = std::chrono::milliseconds(300);
        return reply;
    });
    QVERIFY(s.open());
    s.click("createPill");
    QTRY_VERIFY(s.shows("newMailboxForm"));
    auto *form = s.item("newMailboxForm")->property("form").value<NewMailboxFormModel *>();
    form->editName("Nigar");
    // The password the form already holds; the test never sets one.
    const QString password = form->password();
    s.click("createButton");
    QTRY_VERIFY(form->busy());
    // While busy the close button is disabled.
    QVERIFY(!s.item("formClose")->isEnabled());
    // Closed while the request runs (Escape passes the disabled close button).
    QTest::keyClick(&s.scene.view(), Qt::Key_Escape);
    QTRY_VERIFY(s.closed("newMailboxDialog"));

    // The credentials still show after the form has gone, with the password the form held, and the
    // model remembers it.
    QTRY_VERIFY(s.opened("credentialsDialog"));
    QCOMPARE(s.popup("credentialsDialog")->property("title").toString(), "Mailbox created: nigar@acme.az");
    QCOMPARE(s.text("credentialsText"), "Email address: nigar@acme.az\nPassword: " + password);
    QCOMPARE(s.model()->rememberedPassword("nigar@acme.az"), password);
}

// The navigator's page shows this screen for "mailboxes"; leaving it drops the page with its
// remembered passwords, and an opened mailbox closes every page above the root.
void MailboxesScreenTest::navigatorPageHoldsTheScreen()
{
    Screen s;
    s.service.on("POST", "/api/v1/company/members/ann@acme.az/password", FakeReply::data(QJsonObject{{"sessions_closed", 1}}));
    s.service.on("POST", "/api/v1/company/members/ann@acme.az/open",
                 FakeReply::data(QJsonObject{{"token", "token-ann"}, {"account", QJsonObject{{"email", "ann@acme.az"}}}}));
    // A StackView whose openPage pushes a NavigatorPage for "mailboxes" without a transition;
    // making it `root` lets model() find the pushed page's model.
    s.root = s.scene.load("StackView {\n"
                          "    width: 1000; height: 900\n"
                          "    initialItem: Item {}\n"
                          "    Component { id: navigatorPage; NavigatorPage {} }\n"
                          "    function openPage() { push(navigatorPage, { page: \"mailboxes\", args: { domain: \"acme.az\" } }, StackView.Immediate) }\n"
                          "}");
    QVERIFY(s.root);
    // Round one leaves by the back button after changing a password, round two by opening Ann's
    // mailbox; both must pop back to depth 1.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(QMetaObject::invokeMethod(s.root, "openPage"));
        QTRY_VERIFY(s.model() && s.model()->area() == "list");
        QCOMPARE(s.root->property("depth").toInt(), 2);
        QCOMPARE(s.model()->domain(), "acme.az");
        // A QPointer turns null when the page and its model are destroyed.
        QPointer<MailboxesModel> model = s.model();
        if (round == 0) {
            // The model's own call starts the change; the credentials dialog it opens must be
            // closed before going back.
            QVERIFY(model->changePassword("ann@acme.az", "Dropped-123"));
            QTRY_COMPARE(model->rememberedPassword("ann@acme.az"), "Dropped-123");
            s.click("credentialsClose");
            QTRY_VERIFY(s.closed("credentialsDialog"));
            s.click(itemNamed(s.root, "backButton"));
        } else {
            // The rows are made at the list's next polish, after the model has its answer.
            QTRY_VERIFY(itemNamed(s.row("ann@acme.az"), "openButton"));
            s.click(itemNamed(s.row("ann@acme.az"), "openButton"));
        }
        QTRY_COMPARE(s.root->property("depth").toInt(), 1);
        // The page and what it remembered are gone.
        QTRY_VERIFY(!model);
    }
}

void MailboxesScreenTest::pictures()
{
    // The page, the new-mailbox form as a dialog and as a sheet, and the credentials dialog,
    // for people to look at: written into the folder VEXLO_PICTURES names (docs/screens/).
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    if (folder.isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    const QJsonArray team{memberJson("boss@acme.az", "Rauf Məmmədov", true, 1),
                          memberJson("leyla@acme.az", "Leyla Əliyeva", false, 3),
                          QJsonObject{{"email", "orxan@acme.az"}, {"name", "Orxan Quliyev"}, {"position", "Accountant"},
                                      {"has_mailbox", true}, {"used_mb", 2310.4}, {"quota_mb", 5120}, {"sessions", 1}},
                          QJsonObject{{"email", "sevda@acme.az"}, {"name", "Sevda Hüseynova"}, {"has_mailbox", true},
                                      {"used_mb", 12}, {"sessions", 0}},
                          QJsonObject{{"email", "kamran@acme.az"}, {"name", "Kamran Rzayev"}, {"position", "Driver"},
                                      {"has_mailbox", false}, {"sessions", 0}}};
    {
        // 1100 wide with limit 5 and the server's count 5, so the first picture shows the page
        // full.
        Screen s(QSize(1100, 720), 5);
        s.members = membersReply(team, "ok", 5);
        s.service.on("POST", "/api/v1/company/members/sevda@acme.az/password", FakeReply::data(QJsonObject{{"sessions_closed", 0}}));
        QVERIFY(s.open());
        // The waits before each grab let transitions finish so the picture shows the settled page.
        QTest::qWait(400);
        QVERIFY(s.scene.view().grabWindow().save(folder + "/staff-mailboxes.png"));

        // Room for one more after a reload.
        s.members = membersReply(team, "ok", 4);
        s.click("refreshButton");
        QTRY_VERIFY(!s.model()->full());
        s.click("createPill");
        QTRY_VERIFY(s.shows("newMailboxForm"));
        auto *form = s.item("newMailboxForm")->property("form").value<NewMailboxFormModel *>();
        form->editName("Şəhla Məmmədova");
        form->editPosition("Sales manager");
        form->chooseQuota(5120);
        QTest::qWait(400);
        QVERIFY(s.scene.view().grabWindow().save(folder + "/new-mailbox-dialog.png"));
        QTest::keyClick(&s.scene.view(), Qt::Key_Escape);
        QTRY_VERIFY(s.closed("newMailboxDialog"));

        // Changing Sevda's password through the model brings up the credentials dialog for the
        // third picture.
        QVERIFY(s.model()->changePassword("sevda@acme.az", "Kp7#vTq2mWx9"));
        QTRY_VERIFY(s.opened("credentialsDialog"));
        QTest::qWait(400);
        QVERIFY(s.scene.view().grabWindow().save(folder + "/mailbox-credentials.png"));
    }
    {
        // 480 wide with no limit, so the form opens as a sheet, and the list state is
        // "unavailable".
        Screen s(QSize(480, 860), QJsonValue());
        s.members = membersReply(team, "unavailable", 0);
        QVERIFY(s.open());
        s.click("createPill");
        QTRY_VERIFY(s.shows("newMailboxForm"));
        auto *form = s.item("newMailboxForm")->property("form").value<NewMailboxFormModel *>();
        form->editName("");
        form->editLocalPart("sales team");
        // The empty name and spaced local part are submitted so the sheet is captured after
        // submitting those values.
        form->submit();
        QTest::qWait(400);
        QVERIFY(s.scene.view().grabWindow().save(folder + "/new-mailbox-sheet.png"));
    }
}

// QTEST_MAIN makes main() run every private slot; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(MailboxesScreenTest)
#include "tst_mailboxes_screen.moc"
