/*
 * Runs the whole application window offscreen over a fake service and a stored vault of sessions,
 * opening the account deletion page through the navigator as the app itself does. DeletionWindow
 * stubs the account lookup and the DELETE route, whose reply and hang flag are read per request,
 * signs in from the vault and loads the app at the given size. open() asks the navigator for the
 * page with a manager flag and waits until the stack is two deep and still. The tests cover the
 * support mail link, the tick that unlocks the button, where each successful deletion leaves the
 * session and the root screen, failures that keep the page, the two variants' texts, closing the
 * page mid-deletion and optional screenshots.
 */
#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/config/Env.h"
#include "core/navigation/Navigator.h"
#include "core/state/ProviderContainer.h"
#include "features/settings/DeleteAccountModel.h"
#include "support/FakeService.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// The notice every successful deletion is expected to leave in the auth state.
const QString deletedNotice = QStringLiteral("Your account has been deleted.");

// The whole window over the fake service and a vault: the deletion page is opened through the
// navigator above the shell the session shows, as the profile and the settings hub open it.
struct DeletionWindow {
    // Defaults to 800 by 600; pictures() uses a taller 520 by 900 window.
    explicit DeletionWindow(const QJsonObject &vault, QSize size = QSize(800, 600)) : scene(size)
    {
        useService(scene.container(), service.origin());
        service.on("GET", "/api/v1/auth/me", FakeReply::data(QJsonObject{{"email", "ann@acme.az"}}));
        // Copies the stored deletion reply and applies the current hang flag, so a test can change
        // either between attempts.
        service.on("DELETE", "/api/v1/me", [this](const RecordedRequest &) {
            FakeReply reply = deletion;
            reply.hang = hang;
            return reply;
        });
        // The session is restored from the vault and setup warnings are cleared before the window
        // loads.
        signedIn(scene, vault);
        WarningLog::clear();
        // The size is written into the QML so the root item matches the view it is shown in.
        main.reset(scene.load(QStringLiteral("VexloApp { width: %1; height: %2 }")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .toUtf8()));
    }

    QQuickItem *pages() const { return itemNamed(main.get(), "pages"); }
    int depth() const { return pages()->property("depth").toInt(); }
    QQuickItem *current() const { return pages()->property("currentItem").value<QQuickItem *>(); }
    // Opens the deletion page and waits until it stands still; the page, or null.
    QQuickItem *open(bool manager)
    {
        scene.container().read(navigatorProvider)->openPage(QStringLiteral("deleteAccount"), {{"manager", manager}});
        // Depth 2 means the page was pushed over the root; not busy means its transition has
        // finished, so clicks land where the items stand.
        if (!QTest::qWaitFor([this] { return depth() == 2 && !pages()->property("busy").toBool(); }, 5000))
            return nullptr;
        // Null if the current page holds no item of that name.
        return itemNamed(current(), "deleteAccountScreen");
    }
    QQuickItem *item(const char *name) const { return itemNamed(current(), QLatin1String(name)); }
    bool buttonEnabled() const { return item("deleteButton")->isEnabled(); }
    const AuthState &state() { return scene.container().read(authControllerProvider)->state(); }
    int deletions() const { return service.count("DELETE", "/api/v1/me"); }

    QuickScene scene;
    FakeService service;
    // The default answer is a successful deletion, used by every row that expects the page to
    // close.
    FakeReply deletion = FakeReply::data(QJsonObject{{"corvane_account", false}});
    bool hang = false;
    std::unique_ptr<QQuickItem> main;
};

} // namespace

// The account deletion page with real QML offscreen in the application's window, over the fake
// mail service: the tick that unlocks the button, where each deletion leads, the failures that
// stay on the page, and the mail to the support.
class DeleteAccountTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void mailLink_data();
    void mailLink();
    void buttonOnlyWhileTicked();
    void outcomes_data();
    void outcomes();
    void failuresStayOnThePage_data();
    void failuresStayOnThePage();
    void variants_data();
    void variants();
    void closingThePageWhileDeletingShowsNothing();
    void pictures();
};

void DeleteAccountTest::mailLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("link");

    // Both rows share this prefix; only the address part differs.
    const QString start = QStringLiteral(
        "mailto:help@vexlo.test?subject=Corvane%20hesab%C4%B1n%C4%B1n%20silinm%C9%99si"
        "&body=Salam!%20Vexlo%20hesab%C4%B1m%C4%B1%20t%C9%99tbiqd%C9%99%20sildim.%20Corvane%20hesab%C4%B1m%C4%B1n%20"
        "da%20ba%C4%9Flanmas%C4%B1n%C4%B1%20xahi%C5%9F%20edir%C9%99m.");
    // The appended account part has two encoded line breaks, with + and @ percent-encoded while
    // the apostrophe stays as typed.
    QTest::newRow("known address: a blank line and the account")
        << "o'neil+boss@acme.az" << start + "%0A%0AHesab%3A%20o'neil%2Bboss%40acme.az";
    QTest::newRow("no address: ends after the request") << QString() << start;
}

void DeleteAccountTest::mailLink()
{
    QFETCH(QString, address);
    QFETCH(QString, link);
    const QString built = DeleteAccountModel::mailLink(QStringLiteral("help@vexlo.test"), address);
    QCOMPARE(built, link);
    // Handed to the system as it is written.
    QCOMPARE(QUrl(built, QUrl::StrictMode).toString(QUrl::FullyEncoded), link);
}

void DeleteAccountTest::buttonOnlyWhileTicked()
{
    DeletionWindow w(mailboxes({ann}, "ann@acme.az"));
    QVERIFY(w.main);
    QVERIFY(w.open(false));
    // The button starts disabled; the click below must send nothing, which the count of 1 further
    // down confirms.
    QVERIFY(!w.buttonEnabled());
    // Pressing the disabled button sends nothing.
    w.scene.click(w.item("deleteButton"));

    // Clicking the whole row ticks the box, not only the box itself.
    w.scene.click(w.item("confirmRow"));
    QTRY_VERIFY(w.buttonEnabled());
    QVERIFY(w.item("confirmBox")->property("checked").toBool());
    // The box toggles on its own clicks too, and each toggle follows into the button's enabled
    // state.
    w.scene.click(w.item("confirmBox"));
    QTRY_VERIFY(!w.buttonEnabled());
    QVERIFY(!w.item("confirmBox")->property("checked").toBool());
    w.scene.click(w.item("confirmBox"));
    QTRY_VERIFY(w.buttonEnabled());

    // While the deletion runs the button gives way to the progress and the tick cannot change.
    w.hang = true;
    w.scene.click(w.item("deleteButton"));
    QTRY_COMPARE(w.deletions(), 1);
    QVERIFY(w.item("deleteBusy")->isVisible());
    QVERIFY(!w.item("deleteButton")->isVisible());
    QVERIFY(!w.item("confirmRow")->isEnabled());
    // The row is disabled while running, so this click leaves the tick on and sends nothing more.
    w.scene.click(w.item("confirmRow"));
    QVERIFY(w.item("confirmBox")->property("checked").toBool());
    QCOMPARE(w.deletions(), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void DeleteAccountTest::outcomes_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<bool>("manager");
    // The key of the root's screen after the deletion.
    QTest::addColumn<QString>("screen"); // the root's screen afterwards
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("companyLeft");

    const QJsonObject one = mailboxes({ann}, "ann@acme.az");
    QTest::newRow("manager with an active mailbox: its mail shell stays")
        << with(one, manager()) << true << "inbox" << "ann@acme.az" << false;
    QTest::newRow("manager without a mailbox: sign-in with the notice")
        << with({}, manager()) << true << "login" << QString() << false;
    // Deleting the only mailbox leaves no session, so the sign-in screen shows the notice.
    QTest::newRow("the last mailbox: sign-in with the notice") << one << false << "login" << QString() << false;
    QTest::newRow("a second stored mailbox becomes active")
        << mailboxes({ann, bob}, "ann@acme.az") << false << "inbox" << "bob@acme.az" << false;
    // Deleting the mailbox leaves only the manager session, so the root becomes the company shell.
    QTest::newRow("a mailbox beside a manager session: the manager shell")
        << with(one, manager()) << false << "company" << QString() << true;
}

void DeleteAccountTest::outcomes()
{
    QFETCH(QJsonObject, vault);
    QFETCH(bool, manager);
    QFETCH(QString, screen);
    QFETCH(QString, active);
    QFETCH(bool, companyLeft);
    DeletionWindow w(vault);
    QVERIFY(w.main);
    QVERIFY(w.open(manager));
    w.scene.click(w.item("confirmRow"));
    QTRY_VERIFY(w.buttonEnabled());
    w.scene.click(w.item("deleteButton"));

    // Every page above the root closes; the root shows what the session is now.
    QTRY_COMPARE(w.depth(), 1);
    QTRY_COMPARE(w.current()->property("key").toString(), screen);
    QCOMPARE(w.deletions(), 1);
    QCOMPARE(optionalText(w.state().activeEmail()), active);
    QCOMPARE(w.state().company().has_value(), companyLeft);
    QCOMPARE(optionalText(w.state().notice()), deletedNotice);
    // Only the sign-in screen is expected to show the notice's text in the window.
    if (screen == QLatin1String("login"))
        QTRY_VERIFY(textsIn(w.main.get()).contains(deletedNotice));
}

void DeleteAccountTest::failuresStayOnThePage_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("vaultFails");
    QTest::addColumn<QString>("banner");

    // A 401 here is expected to show as a banner rather than sign the user out.
    QTest::newRow("401: a banner, not signed out")
        << FakeReply::json(401, QJsonObject{{"message", "Token expired."}}) << false << "Token expired.";
    QTest::newRow("refusal with the server's message")
        << FakeReply::json(422, QJsonObject{{"message", "Pay the open invoices first."}}) << false
        << "Pay the open invoices first.";
    QTest::newRow("refusal without a message: the default text")
        << FakeReply::json(403, QJsonObject{}) << false << "You do not have permission for this action.";
    // The server answers successfully, but the vault write is made to fail, which is expected to
    // surface as the generic unexpected-response banner.
    QTest::newRow("not the server's failure: unexpected response")
        << FakeReply::data(QJsonObject{{"corvane_account", false}}) << true << "Unexpected response received.";
}

void DeleteAccountTest::failuresStayOnThePage()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, vaultFails);
    QFETCH(QString, banner);
    DeletionWindow w(mailboxes({ann, bob}, "ann@acme.az"));
    w.deletion = reply;
    QVERIFY(w.main);
    QVERIFY(w.open(false));
    QVERIFY(!w.item("deleteError")->isVisible());
    if (vaultFails)
        w.scene.platform().keychain.writeStatus = KeychainResult::Status::failed;
    w.scene.click(w.item("confirmRow"));
    QTRY_VERIFY(w.buttonEnabled());
    w.scene.click(w.item("deleteButton"));

    QTRY_VERIFY(w.item("deleteError")->isVisible());
    QCOMPARE(w.item("deleteError")->property("message").toString(), banner);
    // Still ticked, the button back at once; the page and the session stay.
    QVERIFY(w.buttonEnabled());
    QVERIFY(w.item("deleteButton")->isVisible());
    QCOMPARE(w.depth(), 2);
    QCOMPARE(optionalText(w.state().activeEmail()), "ann@acme.az");
    QCOMPARE(w.state().stage(), AuthStage::loggedIn);
    // No logout call was made, even for the 401 row.
    QCOMPARE(w.service.count("POST", "/api/v1/auth/logout"), 0);
    // The refusal of the session's token reported nothing, and the next one counts again.
    QTest::qWait(50);
    QCOMPARE(optionalText(w.state().activeEmail()), "ann@acme.az");

    // A second try clears the banner while it runs.
    w.hang = true;
    w.scene.click(w.item("deleteButton"));
    QTRY_COMPARE(w.deletions(), 2);
    QVERIFY(!w.item("deleteError")->isVisible());
}

void DeleteAccountTest::variants_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address"); // empty: no address line
    // Only the manager variant offers the mail button, and its link goes to the configured support
    // address.
    QTest::addColumn<QString>("mailed");  // the link "Write to …" opens; empty: not offered

    const QJsonObject both = with(mailboxes({ann}, "ann@acme.az"), manager());
    QTest::newRow("ordinary: the active mailbox") << both << false << "Delete account" << "ann@acme.az" << QString();
    QTest::newRow("manager: the company session's address")
        << both << true << "Delete manager account" << "boss@acme.az"
        << DeleteAccountModel::mailLink(Env::supportAddress(), "boss@acme.az");
    // With no mailbox session the ordinary variant has no address to show, so its line is hidden.
    QTest::newRow("ordinary without a mailbox: no address line")
        << with({}, manager()) << false << "Delete account" << QString() << QString();
}

void DeleteAccountTest::variants()
{
    QFETCH(QJsonObject, vault);
    QFETCH(bool, manager);
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(QString, mailed);
    DeletionWindow w(vault);
    QVERIFY(w.main);
    QVERIFY(w.open(manager));
    const QStringList texts = textsIn(w.current());
    // On failure, all texts on the page are printed joined by "|".
    QVERIFY2(texts.contains(title), qPrintable(texts.join('|')));
    QCOMPARE(w.item("accountAddress")->isVisible(), !address.isEmpty());
    if (!address.isEmpty())
        QCOMPARE(w.item("accountAddress")->property("text").toString(), address);
    QCOMPARE(w.item("corvaneNote")->isVisible(), !mailed.isEmpty());
    QCOMPARE(w.item("mailUsButton")->isVisible(), !mailed.isEmpty());
    if (!mailed.isEmpty()) {
        QCOMPARE(w.item("mailUsButton")->property("text").toString(), "Write to " + Env::supportAddress());
        QVERIFY(w.item("corvaneNote")->property("message").toString().contains(Env::supportAddress()));
        w.scene.click(w.item("mailUsButton"));
        // The fake platform records each URL it is asked to open.
        QTRY_COMPARE(w.scene.platform().urls.openedUrls.size(), 1);
        QCOMPARE(w.scene.platform().urls.openedUrls.first().toString(QUrl::FullyEncoded), mailed);
        // A mail program that cannot open changes nothing on the page.
        w.scene.platform().urls.succeed = false;
        w.scene.click(w.item("mailUsButton"));
        QTRY_COMPARE(w.scene.platform().urls.openedUrls.size(), 2);
        QCOMPARE(w.depth(), 2);
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void DeleteAccountTest::closingThePageWhileDeletingShowsNothing()
{
    DeletionWindow w(mailboxes({ann, bob}, "ann@acme.az"));
    QVERIFY(w.main);
    QVERIFY(w.open(false));
    // Delays the answer by 400 ms, leaving time to leave the page before the deletion ends.
    w.deletion.delay = std::chrono::milliseconds(400);
    w.scene.click(w.item("confirmRow"));
    QTRY_VERIFY(w.buttonEnabled());
    w.scene.click(w.item("deleteButton"));
    QTRY_COMPARE(w.deletions(), 1);
    w.scene.click(w.item("backButton"));
    // The page is gone before the answer arrives; the session still switches to the second mailbox
    // and the root shows its inbox.
    QTRY_COMPARE(w.depth(), 1);
    // The deletion still ends in the session; the window only follows it.
    QTRY_COMPARE(optionalText(w.state().activeEmail()), "bob@acme.az");
    QCOMPARE(w.depth(), 1);
    QCOMPARE(w.current()->property("key").toString(), "inbox");
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void DeleteAccountTest::pictures()
{
    // Both variants for people to look at: written into the folder VEXLO_PICTURES names
    // (docs/screens/ of the source tree).
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    // Without the variable the pictures are skipped and the test does not fail.
    if (folder.isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    DeletionWindow w(with(mailboxes({ann}, "ann@acme.az"), manager()), QSize(520, 900));
    // A refusal so the manager picture can show the error banner.
    w.deletion = FakeReply::json(422, QJsonObject{{"message", "Pay the open invoices first."}});
    QVERIFY(w.main);
    QVERIFY(w.open(false));
    w.scene.click(w.item("confirmRow"));
    QTRY_VERIFY(w.buttonEnabled());
    // Lets animations settle before the window is grabbed.
    QTest::qWait(300);
    QVERIFY(w.scene.view().grabWindow().save(folder + "/delete-account.png"));

    // Closes the ordinary variant and reopens as manager; the deletion is refused and the banner
    // is captured in the second picture.
    w.scene.click(w.item("backButton"));
    QTRY_COMPARE(w.depth(), 1);
    QVERIFY(w.open(true));
    w.scene.click(w.item("confirmRow"));
    QTRY_VERIFY(w.buttonEnabled());
    w.scene.click(w.item("deleteButton"));
    QTRY_VERIFY(w.item("deleteError")->isVisible());
    QTest::qWait(300);
    QVERIFY(w.scene.view().grabWindow().save(folder + "/delete-manager-account.png"));
}

QTEST_MAIN(DeleteAccountTest)
#include "tst_delete_account.moc"
