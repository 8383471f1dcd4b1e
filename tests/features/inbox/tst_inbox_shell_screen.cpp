#include "AppFacade.h"
#include "core/api/models/MessageSummary.h"
#include "core/notify/MailWatcher.h"
#include "features/scheduled/ScheduledController.h"
#include "core/navigation/Navigator.h"
#include "features/inbox/InboxShellController.h"
#include "support/AuthFixture.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/SessionFixture.h"
#include "support/ShownNotices.h"
#include "support/TaskDetailOpening.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <algorithm>

using namespace vexlo;
using namespace vexlo::test;

namespace {

QJsonObject row(qint64 uid, const QString &folder)
{
    return QJsonObject{{"uid", uid}, {"folder_id", folder}, {"subject", QStringLiteral("Subject %1").arg(uid)},
                       {"from", QJsonObject{{"name", "Aylin"}, {"email", "aylin@example.az"}}},
                       {"body_plain", "Hello"}};
}

MessageSummary summary(qint64 uid, const QString &folder) { return MessageSummary::parse(row(uid, folder)); }

// The mail shell in a window over a signed-in mailbox on the fake service: the inbox, Sent and
// a folder of the user's, a message in the first two, nothing scheduled, two unread chat
// messages and Ann's own record.
// `folders`: what the folder list is answered with instead.
struct ShellScreen {
    explicit ShellScreen(QSize size, const QJsonObject &vault = mailboxes({people::ann, people::bob}, "ann@acme.az"),
                         const std::optional<FakeReply> &folders = std::nullopt)
        : scene(size)
    {
        useService(scene.container(), service.origin());
        service.on("GET", "/api/v1/folders", folders.value_or(folderList()));
        service.on("GET", "/api/v1/scheduled", FakeReply::data(QJsonArray{}));
        service.on("GET", "/api/v1/messages", [](const RecordedRequest &request) {
            const QString folder = request.query.queryItemValue("folder");
            return FakeReply::data(QJsonArray{row(folder == "Sent" ? 9 : 412, folder.isEmpty() ? "INBOX" : folder)},
                                   QJsonObject{{"page", 1}, {"per_page", 40}, {"total", 1}, {"last_page", 1}});
        });
        service.on("GET", "/api/v1/messages/412", FakeReply::data(row(412, "INBOX")));
        service.on("GET", "/api/v1/messages/9", FakeReply::data(row(9, "Sent")));
        service.on("GET", "/api/v1/chat",
                   FakeReply::data(QJsonArray{QJsonObject{{"email", "nur@acme.az"}, {"unread", 2}}},
                                   QJsonObject{{"unread_total", 2}}));
        service.on("GET", "/api/v1/auth/me",
                   FakeReply::data(QJsonObject{{"account", QJsonObject{{"email", "ann@acme.az"}, {"name", "Ann"}}}}));
        signedIn(scene, vault);
        WarningLog::clear();
        shell = scene.load(QStringLiteral("InboxShell { width: %1; height: %2 }")
                               .arg(size.width())
                               .arg(size.height())
                               .toUtf8());
        state = shell ? shell->findChild<InboxShellController *>() : nullptr;
    }

    ~ShellScreen() { delete shell; }

    static FakeReply folderList()
    {
        return FakeReply::data(QJsonArray{QJsonObject{{"id", "INBOX"}, {"name", "Inbox"}, {"slug", "inbox"}},
                                          QJsonObject{{"id", "Sent"}, {"name", "Sent"}, {"slug", "sent"}},
                                          QJsonObject{{"id", "Work"}, {"name", "Work"}, {"selectable", true}}});
    }

    // The first shown item of the shell whose `property` is `value` (a rail row by its label, a
    // button by its text); null without one.
    QQuickItem *shownWith(const char *property, const QString &value) const
    {
        const QList<QQuickItem *> all = shell->findChildren<QQuickItem *>();
        for (QQuickItem *item : all) {
            if (item->isVisible() && item->property(property).toString() == value)
                return item;
        }
        return nullptr;
    }

    QObject *drawer() const { return shell->findChild<QObject *>(QStringLiteral("narrowDrawer")); }
    bool drawerOpen() const { return drawer()->property("opened").toBool(); }
    // The folder drawer inside the narrow layout's drawer; null while there is none.
    QQuickItem *folders() const
    {
        QQuickItem *loader = itemNamed(drawer()->property("contentItem").value<QQuickItem *>(), "narrowFolders");
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    // Closed, and its folder drawer gone with it.
    bool drawerClosed() const { return !drawer()->property("visible").toBool() && !folders(); }
    // Opens the narrow layout's drawer with the menu button; its folder drawer, or null.
    QQuickItem *openDrawer()
    {
        scene.click(itemNamed(shell, "foldersButton"));
        if (!QTest::qWaitFor([this] { return drawerOpen(); }, 5000))
            return nullptr;
        return folders();
    }
    int requests(const QString &path) const { return service.count("GET", QStringLiteral("/api/v1") + path); }

    // The window and the shell take the new width, as a window resized by hand does.
    void resize(int width)
    {
        scene.view().resize(width, scene.view().height());
        shell->setWidth(width);
    }
    // Whether the screen named so is on display (made, and not hidden by its layout).
    bool showing(const QString &name) const
    {
        QQuickItem *item = itemNamed(shell, name);
        return item && item->isVisible();
    }
    // The boards and task lists of TasksFixture, for the tasks destination.
    void serveTasks()
    {
        service.on("GET", "/api/v1/boards", FakeReply::data(TasksFixture::boardsJson(), TasksFixture::boardsMeta()));
        service.on("GET", "/api/v1/todos", [](const RecordedRequest &request) { return TasksFixture::listFor(request); });
    }

    // The message screen in the reader pane; null without one (or without the pane).
    QObject *reader() const
    {
        QQuickItem *pane = itemNamed(shell, "reader");
        return pane ? pane->property("item").value<QObject *>() : nullptr;
    }

    QuickScene scene;
    FakeService service;
    QQuickItem *shell = nullptr;
    InboxShellController *state = nullptr;
};

} // namespace

// The mail shell's screen in both layouts, with real QML offscreen.
class InboxShellScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void narrowBottomBarShowsChatDotAndOwnPicture();
    void wideReaderFollowsTheSelection();
    void narrowDrawerIsNewAtEachOpening();
    void panelRowOpensTheManagerPanel();
    void narrowPicksCloseTheDrawer();
    void edgeDragOverAMessageRow_data();
    void edgeDragOverAMessageRow();
    void managerViewBarAndPanelRow_data();
    void managerViewBarAndPanelRow();
    void managerViewCloseSignsTheMailboxOut();
    void watcherRunsWhileTheShellIsShown();
    void composeOpensThroughTheNavigator();
    void wideMailStaysWithinReachWhileTheFolderListFails();
    void signatureOpensFromTheSettingsDestination_data();
    void signatureOpensFromTheSettingsDestination();
    void securityOpensFromTheSettingsDestination_data();
    void securityOpensFromTheSettingsDestination();
    void taskDetailOpensThroughTheNavigator_data();
    void taskDetailOpensThroughTheNavigator();
    void crossingTheWidthKeepsTheDestination_data();
    void crossingTheWidthKeepsTheDestination();
    void backFromABoardPageAfterWideningLandsInTasks();
};

void InboxShellScreenTest::narrowBottomBarShowsChatDotAndOwnPicture()
{
    ShellScreen s(QSize(600, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    QVERIFY(!s.state->wide());

    QQuickItem *avatar = itemNamed(s.shell, "profileAvatar");
    QVERIFY(avatar);
    QTRY_COMPARE(avatar->property("name").toString(), QStringLiteral("Ann"));
    QCOMPARE(avatar->property("seed").toString(), QStringLiteral("ann@acme.az"));
    // Two unread chat messages: a dot on the chat icon, no number.
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.shell, "chatDot") && itemNamed(s.shell, "chatDot")->isVisible(), 5000);

    s.scene.click(avatar);
    QCOMPARE(s.state->phoneTab(), 4);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::wideReaderFollowsTheSelection()
{
    ShellScreen s(QSize(1200, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    QVERIFY(s.state->wide());
    QVERIFY(!s.reader());

    // A list row opens in the reader pane with the current folder (at first "inbox") as its list.
    QVERIFY(s.state->open(QVariant::fromValue(summary(412, "INBOX"))));
    QTRY_VERIFY(s.reader());
    QCOMPARE(s.reader()->property("uid").toInt(), 412);
    QCOMPARE(s.reader()->property("listRef").toString(), QStringLiteral("inbox"));

    // A search result of another folder opens with no list, in a fresh screen.
    QPointer<QObject> first = s.reader();
    s.state->goTab(InboxShellController::tabSearch);
    QVERIFY(s.state->open(QVariant::fromValue(summary(9, "Sent"))));
    QTRY_VERIFY(s.reader() && s.reader() != first);
    QCOMPARE(s.reader()->property("folder").toString(), QStringLiteral("Sent"));
    QCOMPARE(s.reader()->property("listRef").toString(), QString());

    // The reader closes on More and on a switch of mailbox, without a stale value being read.
    s.state->goTab(InboxShellController::tabMore);
    QTRY_VERIFY(!s.reader());
    s.state->goTab(InboxShellController::tabMail);
    QVERIFY(s.state->open(QVariant::fromValue(summary(412, "INBOX"))));
    QTRY_VERIFY(s.reader());
    QPointer<QQuickItem> pane = itemNamed(s.shell, "reader");
    await(s.scene.container().read(authControllerProvider)->switchTo(QStringLiteral("bob@acme.az")));
    QTRY_VERIFY(!s.reader());
    QCOMPARE(itemNamed(s.shell, "reader"), pane.data()); // the pane itself stays
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::narrowDrawerIsNewAtEachOpening()
{
    ShellScreen s(QSize(600, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    QTRY_COMPARE_WITH_TIMEOUT(s.state->inboxRef(), QStringLiteral("INBOX"), 5000);
    ScheduledController *scheduled = s.scene.container().read(scheduledProvider);
    QTRY_VERIFY_WITH_TIMEOUT(!scheduled->state().loading, 5000);
    FakeClock &clock = s.scene.platform().clock;
    clock.advance(61'000);
    const int reads = s.requests("/scheduled");

    // The first opening brings the scheduled state up to date; "My folders" is collapsed.
    QPointer<QQuickItem> first = s.openDrawer();
    QVERIFY(first);
    QTRY_COMPARE_WITH_TIMEOUT(s.requests("/scheduled"), reads + 1, 5000);
    QTRY_VERIFY(itemNamed(first, "row:my-folders"));
    QVERIFY(!itemNamed(first, "row:folder:Work"));
    s.scene.click(itemNamed(first, "row:my-folders"));
    QTRY_VERIFY(itemNamed(first, "row:folder:Work"));
    QVERIFY(s.scene.savePicture(QStringLiteral("inbox-narrow-drawer.png")));
    QMetaObject::invokeMethod(s.drawer(), "close");
    QTRY_VERIFY(s.drawerClosed());
    QVERIFY(!first);

    // Opened again within the minute: collapsed again, and no second request.
    QQuickItem *second = s.openDrawer();
    QVERIFY(second);
    QTRY_VERIFY(itemNamed(second, "row:my-folders"));
    QVERIFY(!itemNamed(second, "row:folder:Work"));
    QMetaObject::invokeMethod(s.drawer(), "close");
    QTRY_VERIFY(s.drawerClosed());

    // A minute later the next opening reads it again.
    clock.advance(61'000);
    QVERIFY(s.openDrawer());
    QTRY_COMPARE_WITH_TIMEOUT(s.requests("/scheduled"), reads + 2, 5000);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::narrowPicksCloseTheDrawer()
{
    ShellScreen s(QSize(600, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    QTRY_COMPARE_WITH_TIMEOUT(s.state->inboxRef(), QStringLiteral("INBOX"), 5000);

    QQuickItem *drawer = s.openDrawer();
    QVERIFY(drawer);
    QTRY_VERIFY(itemNamed(drawer, "row:folder:Sent"));
    s.scene.click(itemNamed(drawer, "row:folder:Sent"));
    QCOMPARE(s.state->currentFolder(), QStringLiteral("Sent"));
    QTRY_VERIFY(s.drawerClosed());

    drawer = s.openDrawer();
    QVERIFY(drawer);
    QTRY_VERIFY(itemNamed(drawer, "row:filter:unread"));
    s.scene.click(itemNamed(drawer, "row:filter:unread"));
    QCOMPARE(s.state->currentFolder(), QStringLiteral("INBOX"));
    QTRY_COMPARE(s.state->filterName(), QStringLiteral("unread"));
    QTRY_VERIFY(s.drawerClosed());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// In the narrow layout a drag from the window's left edge opens the folder drawer, also when it
// starts on a message row; a swipe that starts inside the list, beyond the edge, archives the row.
void InboxShellScreenTest::edgeDragOverAMessageRow_data()
{
    QTest::addColumn<int>("startX");
    QTest::addColumn<bool>("archives");
    QTest::newRow("from the window's edge: the drawer, the row stays") << 2 << false;
    QTest::newRow("from inside the list: the row is archived") << 120 << true;
}

void InboxShellScreenTest::edgeDragOverAMessageRow()
{
    QFETCH(int, startX);
    QFETCH(bool, archives);
    ShellScreen s(QSize(600, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    s.service.on("POST", "/api/v1/messages/move", FakeReply::data(QJsonObject{{"moved", 1}}));
    ShownNotices notices(*s.scene.facade().snacks());
    QTRY_VERIFY_WITH_TIMEOUT(s.showing("mailRowButton"), 5000);

    const int y = centreOf(itemNamed(s.shell, "mailRowButton")).y();
    s.scene.drag(QPoint(startX, y), QPoint(startX + 360, y));
    if (archives) {
        QTRY_COMPARE(s.service.count("POST", "/api/v1/messages/move"), 1);
        const QList<RecordedRequest> &all = s.service.requests();
        const auto move = std::find_if(all.begin(), all.end(), [](const RecordedRequest &request) {
            return request.path == QStringLiteral("/api/v1/messages/move");
        });
        QVERIFY(move != all.end());
        const QJsonObject sent = move->json().toObject();
        QCOMPARE(sent.value("target").toString(), QStringLiteral("archive"));
        QCOMPARE(sent.value("uids").toArray(), QJsonArray{412});
        QTRY_COMPARE(notices.last(), QStringLiteral("Moved to Archive"));
        QVERIFY(!s.drawerOpen());
    } else {
        QTRY_VERIFY(s.drawerOpen());
        QVERIFY(s.folders());
        // The row is still listed, and nothing was moved.
        QVERIFY(s.showing("mailRowButton"));
        QCOMPARE(s.service.count("POST", "/api/v1/messages/move"), 0);
        QVERIFY(notices.texts.isEmpty());
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::managerViewBarAndPanelRow_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<bool>("panelRow"); // the rail's Manager panel row (wide only)
    const QJsonObject managerView = with(mailboxes({people::cem}, "cem@acme.az"), people::manager());
    QTest::newRow("manager view, wide: the bar, no panel row") << managerView << 1200 << true << false;
    QTest::newRow("manager view, narrow: the bar") << managerView << 600 << true << false;
    QTest::newRow("a company session of one's own: the panel row")
        << with(mailboxes({people::ann}, "ann@acme.az"), people::manager()) << 1200 << false << true;
    QTest::newRow("no company session: neither") << mailboxes({people::ann}, "ann@acme.az") << 1200 << false
                                                  << false;
}

void InboxShellScreenTest::managerViewBarAndPanelRow()
{
    QFETCH(QJsonObject, vault);
    QFETCH(int, width);
    QFETCH(bool, bar);
    QFETCH(bool, panelRow);
    ShellScreen s(QSize(width, 800), vault);
    QVERIFY2(s.state, WarningLog::text().constData());
    QQuickItem *row = itemNamed(s.shell, "managerPanelRow");
    QCOMPARE(bool(row), width >= 1000);
    if (row && panelRow)
        QTRY_VERIFY(row->isVisible());
    QQuickItem *managerBar = itemNamed(s.shell, "managerViewBar");
    QVERIFY(managerBar);
    QTRY_COMPARE(managerBar->isVisible(), bar);
    if (row)
        QCOMPARE(row->isVisible(), panelRow);
    if (bar) {
        QString text;
        for (QQuickItem *part : itemNamed(managerBar, "managerViewText")->childItems())
            text += part->property("text").toString();
        QVERIFY2(text.contains(u"Manager view") && text.contains(u"cem@acme.az")
                     && text.contains(u"Messages are not marked as read."),
                 qPrintable(text));
        // The bar stands at the top, above the layout.
        QCOMPARE(managerBar->mapToScene(QPointF(0, 0)).y(), 0.0);
        QVERIFY(managerBar->height() >= 44);
    }
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::managerViewCloseSignsTheMailboxOut()
{
    ShellScreen s(QSize(1200, 800), with(mailboxes({people::ann, people::cem}, "cem@acme.az"), people::manager()));
    QVERIFY2(s.state, WarningLog::text().constData());
    s.service.on("POST", "/api/v1/auth/logout", FakeReply::empty(204));
    QQuickItem *managerBar = itemNamed(s.shell, "managerViewBar");
    QTRY_VERIFY(managerBar->isVisible());

    s.scene.click(itemNamed(managerBar, "managerViewClose"));
    AuthController &auth = *s.scene.container().read(authControllerProvider);
    // The member's session ends; the next mailbox is shown, read as its own owner.
    QTRY_COMPARE_WITH_TIMEOUT(auth.state().activeEmail().value_or(QString()), QStringLiteral("ann@acme.az"), 5000);
    QCOMPARE(s.service.count("POST", "/api/v1/auth/logout"), 1);
    for (const RecordedRequest &request : s.service.requests()) {
        if (request.path == u"/api/v1/auth/logout")
            QCOMPARE(request.header("authorization"), QByteArray("Bearer token-cem"));
    }
    QTRY_VERIFY(!managerBar->isVisible());
    QTRY_VERIFY(itemNamed(s.shell, "managerPanelRow")->isVisible());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::watcherRunsWhileTheShellIsShown()
{
    ShellScreen s(QSize(600, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    MailWatcher *watcher = s.scene.container().read(mailWatcherProvider);
    QVERIFY(watcher->isStarted());
    delete s.shell;
    s.shell = nullptr;
    QVERIFY(!watcher->isStarted());
}

void InboxShellScreenTest::composeOpensThroughTheNavigator()
{
    ShellScreen s(QSize(600, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    QQuickItem *pages = itemNamed(s.shell, "pages");
    QVERIFY(pages);
    QCOMPARE(pages->property("depth").toInt(), 1);
    // Whoever asks the navigator, the shell shows the compose page.
    ComposeArgs args;
    args.initialTo = QStringLiteral("nur@acme.az");
    s.scene.container().read(navigatorProvider)->openCompose(args);
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// Regression: the failed folder list filled the whole drawer, so after another destination the
// inbox and its New message button could not be reached again.
void InboxShellScreenTest::wideMailStaysWithinReachWhileTheFolderListFails()
{
    ShellScreen s(QSize(1280, 860), mailboxes({people::ann, people::bob}, "ann@acme.az"),
                  FakeReply::json(503, QJsonObject{{"message", "Folders are resting"}}));
    QVERIFY2(s.state, WarningLog::text().constData());
    QVERIFY(s.state->wide());
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.shell, "folderError") && itemNamed(s.shell, "folderError")->isVisible(), 5000);
    QVERIFY(textsIn(itemNamed(s.shell, "folderError")).contains(QStringLiteral("Folders are resting")));
    QTRY_VERIFY(itemNamed(s.shell, "row:folder:inbox") && itemNamed(s.shell, "row:folder:inbox")->isVisible());
    // The inbox's list does not need the folder list either.
    QTRY_COMPARE_WITH_TIMEOUT(s.state->total(), qint64(1), 5000);
    QVERIFY(QQuickTest::qWaitForPolish(&s.scene.view()));
    QVERIFY(s.scene.savePicture(QStringLiteral("mail-folders-failed-wide.png")));

    // A retry that fails again keeps the failure beside the inbox.
    const int reads = s.requests("/folders");
    s.scene.click(itemNamed(itemNamed(s.shell, "folderError"), "retryButton"));
    QTRY_COMPARE(s.requests("/folders"), reads + 1);
    QTRY_VERIFY(itemNamed(s.shell, "folderError") && itemNamed(s.shell, "row:folder:inbox"));

    // Away to Tasks, then back to the inbox by its row.
    QQuickItem *tasks = s.shownWith("label", QStringLiteral("Tasks"));
    QVERIFY(tasks);
    s.scene.click(tasks);
    QTRY_COMPARE(s.state->tab(), int(InboxShellController::tabTasks));
    QVERIFY(!s.shownWith("text", QStringLiteral("New message")));
    s.scene.click(itemNamed(s.shell, "row:folder:inbox"));
    QTRY_COMPARE(s.state->tab(), int(InboxShellController::tabMail));
    QCOMPARE(s.state->currentFolder(), QStringLiteral("inbox"));
    QTRY_VERIFY(s.shownWith("text", QStringLiteral("New message")));
    QSignalSpy composing(s.scene.container().read(navigatorProvider), &Navigator::composeOpened);
    s.scene.click(s.shownWith("text", QStringLiteral("New message")));
    QCOMPARE(composing.size(), 1);
    QTRY_COMPARE(itemNamed(s.shell, "pages")->property("depth").toInt(), 2);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// The rail's manager-panel row asks the navigator for the pushed manager panel.
void InboxShellScreenTest::panelRowOpensTheManagerPanel()
{
    ShellScreen s(QSize(1200, 800), with(mailboxes({people::ann}, "ann@acme.az"), people::manager()));
    QVERIFY2(s.state, WarningLog::text().constData());
    QSignalSpy opened(s.scene.container().read(navigatorProvider), &Navigator::pageOpened);
    QQuickItem *row = itemNamed(s.shell, "managerPanelRow");
    QTRY_VERIFY(row->isVisible());
    s.scene.click(row);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().at(0).toString(), "managerPanel");
}

void InboxShellScreenTest::signatureOpensFromTheSettingsDestination_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide: the settings pane beside the rail") << QSize(1200, 800);
}

// The settings destination offers the signature designer, which opens as a page of its own
// above the shell and closes with its back arrow.
void InboxShellScreenTest::signatureOpensFromTheSettingsDestination()
{
    QFETCH(QSize, size);
    ShellScreen s(size);
    s.service.on("GET", "/api/v1/signatures", FakeReply::data(QJsonArray{}));
    QVERIFY2(s.state, WarningLog::text().constData());
    if (s.state->wide())
        s.state->goTab(2);
    else
        s.state->setPhoneTab(4);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = [&]() -> QQuickItem * {
        for (QQuickItem *candidate : itemsNamed(s.shell, "signatureRow")) {
            if (candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }()));
    QQuickItem *pages = itemNamed(s.shell, "pages");
    s.scene.click(row);
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QQuickItem *designer = itemNamed(s.shell, "signatureScreen");
    QVERIFY(designer);
    QTRY_VERIFY(!pages->property("busy").toBool());
    s.scene.click(itemNamed(designer, "signatureBack"));
    QTRY_COMPARE(pages->property("depth").toInt(), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::securityOpensFromTheSettingsDestination_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("navigatorAsked");
    QTest::newRow("wide: the settings hub's row") << QSize(1200, 800) << "passwordDevicesRow" << 0;
    QTest::newRow("narrow: the profile tab") << QSize(600, 800) << "passwordRow" << 1;
}

// The settings destination leads to the security page above the whole shell: the wide pane's
// settings hub pushes it itself, the narrow profile tab asks the navigator, which the shell
// answers with the page.
void InboxShellScreenTest::securityOpensFromTheSettingsDestination()
{
    QFETCH(QSize, size);
    QFETCH(QString, row);
    QFETCH(int, navigatorAsked);
    ShellScreen s(size);
    QVERIFY2(s.state, WarningLog::text().constData());
    s.service.on("GET", "/api/v1/2fa", FakeReply::data(QJsonObject{{"enabled", false}}));
    s.service.on("GET", "/api/v1/sessions", FakeReply::data(QJsonArray{}));
    if (s.state->wide())
        s.state->goTab(2);
    else
        s.state->setPhoneTab(4);
    QQuickItem *link = nullptr;
    QTRY_VERIFY((link = itemNamed(s.shell, row)) && link->isVisible());
    QSignalSpy asked(s.scene.container().read(navigatorProvider), &Navigator::securityOpened);
    s.scene.click(link);
    QQuickItem *pages = itemNamed(s.shell, "pages");
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QTRY_VERIFY(itemNamed(s.shell, "securityScreen"));
    QCOMPARE(asked.size(), navigatorAsked);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void InboxShellScreenTest::taskDetailOpensThroughTheNavigator_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("wide: side panel") << 1200 << true;
    QTest::newRow("narrow: page") << 600 << false;
}

// A task's detail asked of the navigator opens over the mail shell in either layout.
void InboxShellScreenTest::taskDetailOpensThroughTheNavigator()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    ShellScreen s(QSize(width, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    checkTaskDetailOpens(s.scene, s.service, s.shell, wide);
    QVERIFY(!QTest::currentTestFailed());
}

void InboxShellScreenTest::crossingTheWidthKeepsTheDestination_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("destination"); // of the layout of `from`
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("shown"); // the screen the new layout shows
    using Shell = InboxShellController;
    QTest::newRow("wide tasks, narrowed: tasks") << 1200 << int(Shell::tabTasks) << 700 << "todosScreen";
    QTest::newRow("wide chat, narrowed: chat") << 1200 << int(Shell::tabChat) << 700 << "chatListScreen";
    QTest::newRow("wide settings, narrowed: the profile") << 1200 << int(Shell::tabMore) << 700 << "profileScreen";
    QTest::newRow("narrow tasks, widened: tasks") << 700 << int(Shell::phoneTasks) << 1200 << "tasksWorkspace";
    QTest::newRow("narrow profile, widened: settings") << 700 << int(Shell::phoneProfile) << 1200 << "moreScreen";
    // The wide layout has no place for the contacts: it shows what it showed before.
    QTest::newRow("narrow contacts, widened: mail") << 700 << int(Shell::phoneContacts) << 1200 << "reader";
}

// The destination on screen stays on screen when the window crosses 1000 into a layout not shown before.
void InboxShellScreenTest::crossingTheWidthKeepsTheDestination()
{
    QFETCH(int, from);
    QFETCH(int, destination);
    QFETCH(int, to);
    QFETCH(QString, shown);
    ShellScreen s(QSize(from, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    s.serveTasks();
    if (s.state->wide())
        s.state->goTab(destination);
    else
        s.state->setPhoneTab(destination);

    s.resize(to);
    QCOMPARE(s.state->wide(), to >= 1000);
    QTRY_VERIFY2(s.showing(shown), qPrintable(shown));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

// A board opened in the narrow layout stays open over the widened window; its back button then
// leads to the tasks, not to the mail.
void InboxShellScreenTest::backFromABoardPageAfterWideningLandsInTasks()
{
    ShellScreen s(QSize(700, 800));
    QVERIFY2(s.state, WarningLog::text().constData());
    s.serveTasks();
    s.state->setPhoneTab(InboxShellController::phoneTasks);
    QTRY_VERIFY_WITH_TIMEOUT(s.showing("rowBoard"), 5000);
    QQuickItem *board = itemNamed(s.shell, "rowBoard");
    QQuickItem *pages = itemNamed(s.shell, "pages");
    s.scene.click(board);
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    QTRY_VERIFY(!pages->property("busy").toBool());

    s.resize(1200);
    QTRY_VERIFY(s.showing("taskListScreen"));
    s.scene.click(itemNamed(s.shell, "backButton"));
    QTRY_COMPARE(pages->property("depth").toInt(), 1);
    QTRY_VERIFY(s.showing("tasksWorkspace"));
    QVERIFY(!itemNamed(s.shell, "reader"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

QTEST_MAIN(InboxShellScreenTest)
#include "tst_inbox_shell_screen.moc"
