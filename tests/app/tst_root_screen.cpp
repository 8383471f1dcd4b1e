/*
 * Drives the client's QML root in an exposed 800×600 QuickScene and checks what the window shows
 * as the session changes: a mailbox switch, the sign-up page, pages opened through the navigator,
 * requests made while a page covers the shell, and snack bars over a modal dialog. Tests that need
 * a session wire a FakeService into the scene's provider container with useService and put a vault
 * in the keychain before loading the root. WarningLog is installed in initTestCase, and most tests
 * clear it before loading and then require it to be empty. sessionScreensAreReadAhead checks
 * RootSwitch's screen table and its read-ahead on the scene's engine.
 */
#include "RootSwitch.h"
#include "core/api/models/ChatPeer.h"
#include "core/navigation/Navigator.h"
#include "core/auth/AuthController.h"
#include "core/config/Env.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"
#include "support/TasksFixture.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

// The root in a window over a vault with two mailboxes.
class RootScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void switchingTheActiveMailboxKeepsTheMailShell();
    void signUpOpensRegistrationAboveTheRoot();
    void navigatorPagesCoverTheWindow();
    void requestsOfCoveringPagesOpenOverThem_data();
    void requestsOfCoveringPagesOpenOverThem();
    void sessionScreensAreReadAhead();
    void snackBarsShowAboveDialogsAndPages();
};

void RootScreenTest::switchingTheActiveMailboxKeepsTheMailShell()
{
    QuickScene scene(QSize(800, 600));
    QVERIFY(scene.isExposed());
    FakeService service;
    // The container is pointed at the fake service before the root is loaded, so every request the
    // root sends reaches the service's scripted replies.
    useService(scene.container(), service.origin());
    // The shell checks once whether the mailbox also manages its company: it does not.
    service.on("GET", QStringLiteral("/api/v1/auth/me"),
               FakeReply::data(QJsonObject{{QStringLiteral("email"), QStringLiteral("ann@acme.az")}}));
    // Ann is the active one of two stored mailboxes; the vault is stored as compact JSON under the
    // keychain item "vexlo.vault", together with the running build's version.
    QJsonObject vault = mailboxes({ann, bob}, QStringLiteral("ann@acme.az"));
    vault.insert(QStringLiteral("vexlo.build"), Env::version());
    scene.platform().keychain.items.insert(QStringLiteral("vexlo.vault"),
                                           QJsonDocument(vault).toJson(QJsonDocument::Compact));
    // Cleared here so only warnings from loading the root and from the switch are counted by the
    // final check.
    WarningLog::clear();
    QQuickItem *root = scene.load("Root { width: 800; height: 600 }");
    QVERIFY(root);
    // "inbox" is the key the root takes for a signed-in state with an active mailbox, as
    // tst_root_switch also checks.
    QTRY_COMPARE(root->property("key").toString(), "inbox");
    // The shown screen is kept so the test can prove that the switch reuses this item rather than
    // building a new one.
    auto *shown = root->property("current").value<QQuickItem *>();
    QVERIFY(shown);
    QTRY_COMPARE(itemNamed(root, "inboxShell")->property("activeEmail").toString(), "ann@acme.az");
    // Full opacity and a single child item mean the root shows exactly one screen and no outgoing
    // one is left beside it.
    QTRY_COMPARE(shown->opacity(), 1.0);
    QTRY_COMPARE(root->childItems().size(), 1);

    AuthController *auth = scene.container().read(authControllerProvider);
    // await blocks until switchTo's result completes, so the checks below run after the switch has
    // settled in the controller.
    await(auth->switchTo(QStringLiteral("bob@acme.az")));
    QTRY_COMPARE(itemNamed(root, "inboxShell")->property("activeEmail").toString(), "bob@acme.az");
    // Same item, same opacity and still one child: only the shell's activeEmail changed, because
    // the root's key stayed "inbox".
    QCOMPARE(root->property("current").value<QQuickItem *>(), shown);
    QCOMPARE(shown->opacity(), 1.0);
    QCOMPARE(root->childItems().size(), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void RootScreenTest::signUpOpensRegistrationAboveTheRoot()
{
    QuickScene scene(QSize(800, 600));
    QVERIFY(scene.isExposed());
    WarningLog::clear();
    // No vault is seeded, so the app starts signed out on the sign-in screen that holds
    // signUpButton.
    QQuickItem *main = scene.load("VexloApp { width: 800; height: 600 }");
    QVERIFY(main);
    QQuickItem *pages = itemNamed(main, "pages");
    QVERIFY(pages);
    QTRY_VERIFY(itemNamed(main, "signUpButton"));
    QTRY_VERIFY(itemNamed(main, "signUpButton")->isVisible());

    QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, centreOf(itemNamed(main, "signUpButton")));
    // Depth 2 means the registration page was pushed onto the window's "pages" stack above the
    // root, not put in the root's place.
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QTRY_VERIFY(itemNamed(pages, "consent"));
    // The test waits for the stack to stop being busy so the back click below lands on a settled
    // page.
    QTRY_COMPARE(pages->property("busy").toBool(), false);

    // Back returns to the sign-in screen, which kept its place under the page.
    QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, centreOf(itemNamed(pages, "backButton")));
    QTRY_COMPARE(pages->property("depth").toInt(), 1);
    QVERIFY(itemNamed(main, "signUpButton"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// Pages asked of the navigator cover the window above the root; each has its way back.
void RootScreenTest::navigatorPagesCoverTheWindow()
{
    QuickScene scene(QSize(800, 600));
    QVERIFY(scene.isExposed());
    WarningLog::clear();
    QQuickItem *main = scene.load("VexloApp { width: 800; height: 600 }");
    QVERIFY(main);
    QQuickItem *pages = itemNamed(main, "pages");
    QTRY_VERIFY(itemNamed(main, "signUpButton"));
    Navigator *navigator = scene.container().read(navigatorProvider);

    // The empty map passes no arguments; the page arrives inside a "navigatorPage" wrapper that
    // gives it a title and a back button.
    navigator->openPage(QStringLiteral("company"), {});
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QTRY_COMPARE(pages->property("busy").toBool(), false);
    auto *page = pages->property("currentItem").value<QQuickItem *>();
    QCOMPARE(page->objectName(), "navigatorPage");
    QCOMPARE(page->property("title").toString(), "Company");
    QVERIFY(itemNamed(page, "companyScreen"));
    QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, centreOf(itemNamed(page, "backButton")));
    QTRY_COMPARE(pages->property("depth").toInt(), 1);

    // The manager panel carries its own bar, so its back button is looked up inside the dashboard
    // rather than on the wrapper.
    navigator->openPage(QStringLiteral("managerPanel"), {});
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QTRY_COMPARE(pages->property("busy").toBool(), false);
    page = pages->property("currentItem").value<QQuickItem *>();
    QQuickItem *dashboard = itemNamed(page, "managerDashboard");
    QVERIFY(dashboard);
    QVERIFY(itemNamed(dashboard, "dashboardBar")->isVisible());
    QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, centreOf(itemNamed(dashboard, "backButton")));
    QTRY_COMPARE(pages->property("depth").toInt(), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void RootScreenTest::requestsOfCoveringPagesOpenOverThem_data()
{
    // Each row pairs the navigator request made by ask with the objectName expected on top of the
    // stack that receives it.
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("screen");
    QTest::newRow("compose") << "compose" << "composeScreen";
    QTest::newRow("signature designer") << "signature" << "signatureScreen";
    QTest::newRow("security") << "security" << "securityScreen";
    QTest::newRow("chat") << "chat" << "chatThreadScreen";
    QTest::newRow("task detail, narrow window") << "task" << "taskDetailScreen";
}

// A screen on a page that covers the mail shell (the manager panel's directory, say) asks the
// navigator like any other: what it asks opens over that page, where the user sees it, and not
// in the shell hidden below. Without such a page the shell opens it, as before.
void RootScreenTest::requestsOfCoveringPagesOpenOverThem()
{
    QFETCH(QString, request);
    QFETCH(QString, screen);
    QuickScene scene(QSize(800, 600));
    QVERIFY(scene.isExposed());
    FakeService service;
    useService(scene.container(), service.origin());
    service.on("GET", QStringLiteral("/api/v1/auth/me"),
               FakeReply::data(QJsonObject{{QStringLiteral("email"), QStringLiteral("ann@acme.az")}}));
    // The task row opens task 77, whose detail screen reads that task's updates; an empty list
    // answers it.
    service.on("GET", QStringLiteral("/api/v1/todos/77/updates"), FakeReply::data(QJsonArray{}));
    QJsonObject vault = mailboxes({ann}, QStringLiteral("ann@acme.az"));
    vault.insert(QStringLiteral("vexlo.build"), Env::version());
    scene.platform().keychain.items.insert(QStringLiteral("vexlo.vault"),
                                           QJsonDocument(vault).toJson(QJsonDocument::Compact));
    QQuickItem *main = scene.load("VexloApp { width: 800; height: 600 }");
    QVERIFY(main);
    QQuickItem *windowPages = itemNamed(main, "pages");
    QQuickItem *shell = nullptr;
    // The assignment inside QTRY_VERIFY retries until the shell exists and leaves it in shell; the
    // extra parentheses mark the assignment as intended.
    QTRY_VERIFY((shell = itemNamed(main, "inboxShell")));
    QQuickItem *shellPages = itemNamed(shell, "pages");
    Navigator *navigator = scene.container().read(navigatorProvider);
    // Any request string not matched earlier falls through to openChat, and the "chat" row relies
    // on that.
    const auto ask = [&] {
        if (request == QLatin1String("compose"))
            navigator->compose({{QStringLiteral("to"), QStringLiteral("nur@acme.az")}});
        else if (request == QLatin1String("signature"))
            navigator->openSignature();
        else if (request == QLatin1String("security"))
            navigator->openSecurity();
        else if (request == QLatin1String("task"))
            navigator->openTaskDetail(taskOf(77, {{"title", "Call the bank"}}), true);
        else
            navigator->openChat(ChatPeer::parse(QJsonObject{{"email", "nur@acme.az"}, {"name", "Nur"}}));
    };
    // The StackView's currentItem is the top page.
    const auto top = [](QQuickItem *stack) { return stack->property("currentItem").value<QQuickItem *>(); };

    navigator->openPage(QStringLiteral("directory"), {});
    QTRY_COMPARE(windowPages->property("depth").toInt(), 2);
    // The directory is the only page above the root.
    QCOMPARE(navigator->coveringPages(), 1);
    ask();
    // Depth 3 means the request landed above the directory in the window stack, while the shell's
    // own stack stays at its single base page.
    QTRY_COMPARE(windowPages->property("depth").toInt(), 3);
    QCOMPARE(top(windowPages)->objectName(), screen);
    QCOMPARE(shellPages->property("depth").toInt(), 1);

    // Back on the shell, the shell opens it on its own stack.
    QQmlExpression back(qmlContext(windowPages), windowPages, QStringLiteral("pop(null, StackView.Immediate)"));
    back.evaluate();
    QVERIFY(!back.hasError());
    QTRY_COMPARE(navigator->coveringPages(), 0);
    ask();
    // With no covering page, the same request pushes onto the shell's stack instead.
    QTRY_COMPARE(shellPages->property("depth").toInt(), 2);
    QCOMPARE(top(shellPages)->objectName(), screen);
    // The root is deleted while the fake service is still alive; otherwise the service, declared
    // after the scene, would be destroyed before it.
    delete main;
}

// The window's snack bars are drawn over everything a screen can open: a page covering the
// shells, a sheet, a modal dialog (the refusal of an invoice payment and the "not in Vexlo"
// notice come while one is open).
void RootScreenTest::snackBarsShowAboveDialogsAndPages()
{
    QuickScene scene(QSize(800, 600));
    QVERIFY(scene.isExposed());
    WarningLog::clear();
    // The Dialog is declared inside VexloApp itself, so it can be opened while the app is showing
    // a page.
    QQuickItem *main = scene.load(
        "VexloApp { width: 800; height: 600\n"
        "  Dialog { objectName: \"askedDialog\"; modal: true; width: 600; height: 500\n"
        "    anchors.centerIn: parent; title: \"Password\" } }");
    QVERIFY(main);
    QTRY_VERIFY(itemNamed(main, "signUpButton"));
    // The company page covers the root, so the snack bar has to show above both the page and the
    // dialog.
    scene.container().read(navigatorProvider)->openPage(QStringLiteral("company"), {});
    QQuickItem *pages = itemNamed(main, "pages");
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QObject *dialog = main->findChild<QObject *>(QStringLiteral("askedDialog"));
    QVERIFY(dialog);
    // The dialog is a QML popup, so it is opened through its invokable open(), and the wait ends
    // when its opened property turns true.
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());

    scene.container().read(snackHostProvider)->notice(QStringLiteral("This colleague has not signed in yet."));
    // The search starts at the view's content item because the bar is not found under main.
    QQuickItem *bar = itemNamed(scene.view().contentItem(), "shellSnack");
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    auto *content = dialog->property("contentItem").value<QQuickItem *>();
    // A popup's contentItem is parented to the popup's own visual item, which is the item stacked
    // in the overlay.
    QQuickItem *dialogItem = content ? content->parentItem() : nullptr;
    QVERIFY(dialogItem);
    // Both live in the window's overlay, the bar stacked over the dialog and inside the window.
    QCOMPARE(bar->parentItem(), dialogItem->parentItem());
    QVERIFY(bar->z() > dialogItem->z());
    const QRectF shown = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    // The bar's scene rectangle must fit inside the 800×600 window.
    QVERIFY(QRectF(0, 0, 800, 600).contains(shown));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// QTEST_MAIN only needs the class declaration, so the member defined below still runs as a slot.
QTEST_MAIN(RootScreenTest)
// The screens the root names only by file exist, and reading them ahead ends with each ready
// to be built, without an error.
void RootScreenTest::sessionScreensAreReadAhead()
{
    // screenFor returns a URL whose path, prefixed with ':', names a Qt resource file.
    for (const char *key : {"login", "register", "company", "inbox"})
        QVERIFY2(QFile::exists(QLatin1Char(':') + RootSwitch::screenFor(QLatin1String(key)).path()), key);
    // Splash has no screen file, so the URL is empty.
    QVERIFY(RootSwitch::screenFor(QStringLiteral("splash")).isEmpty());

    QuickScene scene(QSize(800, 600));
    QQmlEngine &engine = *scene.view().engine();
    // Exactly three components are expected as direct children of the engine after the read-ahead.
    RootSwitch::readScreensAhead(engine);
    const QList<QQmlComponent *> reading = engine.findChildren<QQmlComponent *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(reading.size(), 3);
    for (QQmlComponent *screen : reading) {
        // Components may load asynchronously, so the test waits for each to finish before
        // requiring it to be ready; if one fails, its error text is printed.
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY2(screen->isReady(), qPrintable(screen->errorString()));
    }
}

#include "tst_root_screen.moc"
