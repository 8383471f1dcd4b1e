/*
 * Loads the tasks QML screens into a TaskScene backed by a fake service and drives them by object
 * name, by clicks and by direct controller calls. The snippets wrap a screen with a SnackHost:
 * either the desktop TasksWorkspace alone, or a StackView whose first page is a phone screen, with
 * the stack's depth and busy state exposed on the root. Helpers in the anonymous namespace set the
 * board list answer, find visible items by name and read the shown and the chosen view. Each test
 * builds its own scene and sets answers before load or before the action that needs them. It then
 * waits with QTRY macros, because replies and QML updates arrive asynchronously.
 */
#include "features/todos/TaskViewProviders.h"
#include "features/todos/TasksWorkspace.h"
#include "support/RecordingNavigator.h"
#include "support/TaskScene.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The workspace gets the SnackHost through its snacks property; the objectName workspaceRoot is
// what shownView looks up.
const QByteArray workspaceSnippet = R"(
    Item {
        anchors.fill: parent
        SnackHost { id: snack; objectName: "snack" }
        TasksWorkspace { objectName: "workspaceRoot"; anchors.fill: parent; snacks: snack }
    })";

// A stack of pages whose first page is `screen` (a type that takes `pages` and `snacks`).
QByteArray stackSnippet(const QByteArray &screen)
{
    // The type name is spliced into the QML text unchecked. The depth and busy aliases expose the
    // stack, so tests can wait for a push or pop to settle.
    return R"(
    Item {
        anchors.fill: parent
        property alias depth: stack.depth
        property alias busy: stack.busy
        SnackHost { id: snack; objectName: "snack" }
        StackView {
            id: stack
            anchors.fill: parent
            initialItem: )" + screen + R"( { pages: stack; snacks: snack }
        }
    })";
}

const QByteArray phoneSnippet = stackSnippet("TodosScreen");

// The board list answer: boards, managed domains and the open personal count.
void boards(TaskScene &t, const QJsonArray &list, const QJsonArray &managed, int personalOpen = 2)
{
    // The managed domains and the personal count go beside the list in the reply's second
    // argument; personalOpen defaults to 2 for tests that do not read it.
    t.on("GET", "/boards", FakeReply::data(list, QJsonObject{{"managed", managed}, {"personal_open", personalOpen}}));
}

QQuickItem *visibleNamed(TaskScene &t, const QString &name)
{
    // Returns the first visible item with that name, or null when every match is hidden or none
    // exists.
    for (QQuickItem *item : t.allNamed(name)) {
        if (item->isVisible())
            return item;
    }
    return nullptr;
}

QStringList visibleTitles(TaskScene &t, const QString &name)
{
    QStringList out;
    // Titles are collected in the order allNamed yields them, visible items only, so the expected
    // lists depend on that order.
    for (QQuickItem *item : t.allNamed(name)) {
        if (item->isVisible())
            out.append(item->property("title").toString());
    }
    return out;
}

QVariantMap shownView(TaskScene &t)
{
    // The view the workspace resolved and displays, as a map with a kind and, for boards, a
    // boardId. It can differ from chosen, which is the stored choice.
    return t.named("workspaceRoot")->property("workspace").value<QObject *>()->property("view").toMap();
}

// The stored choice in the provider. It stays empty while the workspace only falls back to a
// default view.
std::optional<TasksView> chosen(TaskScene &t) { return t.scene->container().read(taskWorkspaceViewProvider)->state(); }

} // namespace

// The desktop workspace and the phone screens against the fake service: what the view list
// offers, which list shows, creating boards, the floating button, a list screen closing after
// its board is deleted, the personal list, and the width thresholds.
class TasksWorkspaceTest : public QObject {
    Q_OBJECT
private slots:
    // Installs the warning recorder once, so tests can assert that loading produced no QML
    // warnings.
    void initTestCase() { WarningLog::install(); }
    void navigation_data();
    void navigation();
    void failedBoardListWithoutBoards();
    void phoneScreenFailsWithoutBoards();
    void boardCreatedFromTheNavigation_data();
    void boardCreatedFromTheNavigation();
    void headerFollowsTheView();
    void myWorkAskedOncePerAccount();
    void floatingButton_data();
    void floatingButton();
    void listScreenClosesWhenItsBoardIsDeleted();
    void personalList();
    void areaByWidth_data();
    void areaByWidth();
    void listPageOutlivesResizing_data();
    void listPageOutlivesResizing();
    void myWorkRowsByWidth_data();
    void myWorkRowsByWidth();
    void pictures();
};

void TasksWorkspaceTest::navigation_data()
{
    QTest::addColumn<bool>("withBoards");
    QTest::addColumn<bool>("managing");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("view");
    // Without boards there is no My work row and Personal is the default. With boards My work
    // comes first and is the default. New board appears only when a domain is managed.
    QTest::newRow("no boards, not managing") << false << false << QStringList{"Personal"} << "personal";
    QTest::newRow("no boards, managing") << false << true << QStringList{"Personal", "New board"} << "personal";
    QTest::newRow("boards, managing")
        << true << true << QStringList{"My work", "Personal", "Launch", "Ops", "New board"} << "mine";
}

void TasksWorkspaceTest::navigation()
{
    QFETCH(bool, withBoards);
    QFETCH(bool, managing);
    QFETCH(QStringList, rows);
    QFETCH(QString, view);
    // Each row runs for both layouts, a 480-wide phone window and a 1280-wide one, whose items
    // carry the prefixes row and nav.
    for (const bool phone : {false, true}) {
        // Warnings are cleared for each layout, so the check at the end covers only this pass.
        WarningLog::clear();
        TaskScene t(phone ? QSize(480, 800) : QSize(1280, 800));
        boards(t, withBoards ? TasksFixture::boardsJson() : QJsonArray(),
               managing ? QJsonArray{"acme.az"} : QJsonArray());
        QVERIFY(t.load(phone ? phoneSnippet : workspaceSnippet));
        // Waits for the board list to settle before reading rows, so the board rows are already
        // built.
        QTRY_VERIFY(!t.tasks().state().loading);
        const QString prefix = phone ? "row" : "nav";
        QStringList shown;
        for (const char *name : {"MyWork", "Personal", "Board", "NewBoard"})
            shown += visibleTitles(t, prefix + QLatin1String(name));
        QCOMPARE(shown, rows);
        QCOMPARE(bool(visibleNamed(t, prefix + "BoardsHeader")), withBoards);
        if (!phone) {
            QTRY_COMPARE(shownView(t).value("kind").toString(), view);
            // The resolved view is shown, highlighted, and never written back.
            QVERIFY(!chosen(t));
            QVERIFY(visibleNamed(t, view == "mine" ? "navMyWork" : "navPersonal")->property("selected").toBool());
            // The view component matching the resolved kind is created: myWorkView for mine,
            // personalList for personal.
            QTRY_VERIFY(t.named(view == "mine" ? "myWorkView" : "personalList"));
        }
        QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
    }
}

void TasksWorkspaceTest::failedBoardListWithoutBoards()
{
    TaskScene t(QSize(1280, 800));
    // The board list request is refused, so the service's error text Refused. becomes the banner
    // message.
    t.refuse("GET", "/boards");
    QVERIFY(t.load(workspaceSnippet));
    QTRY_VERIFY(visibleNamed(t, "navError"));
    QCOMPARE(visibleNamed(t, "navError")->property("message").toString(), QStringLiteral("Refused."));
    // Personal stays reachable without a board list, and the shown view falls back to personal
    // because My work is not offered.
    QCOMPARE(visibleTitles(t, "navPersonal"), QStringList{"Personal"});
    QVERIFY(!visibleNamed(t, "navMyWork"));
    QTRY_COMPARE(shownView(t).value("kind").toString(), QStringLiteral("personal"));
    // Refresh asks again; with boards the banner goes.
    boards(t, TasksFixture::boardsJson(), QJsonArray{"acme.az"});
    t.click(visibleNamed(t, "refreshButton"));
    QTRY_VERIFY(!visibleNamed(t, "navError"));
    QTRY_COMPARE(visibleTitles(t, "navBoard"), (QStringList{"Launch", "Ops"}));
}

void TasksWorkspaceTest::phoneScreenFailsWithoutBoards()
{
    TaskScene t(QSize(480, 800));
    t.refuse("GET", "/boards");
    QVERIFY(t.load(phoneSnippet));
    // On the phone a failed board list replaces the list with an error view rather than showing a
    // banner above it.
    QTRY_VERIFY(visibleNamed(t, "todosError"));
    QVERIFY(!visibleNamed(t, "todosList"));
    boards(t, TasksFixture::boardsJson(), QJsonArray());
    // The retry button is looked up inside the visible error view, not across the whole scene.
    t.click(itemNamed(visibleNamed(t, "todosError"), "retryButton"));
    QTRY_VERIFY(visibleNamed(t, "todosList"));
    QCOMPARE(visibleTitles(t, "rowBoard"), (QStringList{"Launch", "Ops"}));
}

void TasksWorkspaceTest::boardCreatedFromTheNavigation_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("created: selected") << false;
    QTest::newRow("refused: the view stays") << true;
}

void TasksWorkspaceTest::boardCreatedFromTheNavigation()
{
    QFETCH(bool, refused);
    TaskScene t(QSize(1280, 800));
    // Either a refusal or an answer with the new board id 3 is registered before load.
    if (refused)
        t.refuse("POST", "/boards");
    else
        t.on("POST", "/boards", FakeReply::data(QJsonObject{{"id", 3}, {"name", "Hiring"}, {"domain", "acme.az"}}));
    QVERIFY(t.load(workspaceSnippet));
    QTRY_VERIFY(visibleNamed(t, "navNewBoard"));
    // Personal is selected first, so the refused case can show that the view stays where it was.
    t.click(visibleNamed(t, "navPersonal"));
    QTRY_COMPARE(shownView(t).value("kind").toString(), QStringLiteral("personal"));
    t.click(visibleNamed(t, "navNewBoard"));
    QTRY_VERIFY(t.named("nameField"));
    // One managed domain: no choice of domain.
    QVERIFY(!t.named("domainSwitch")->isVisible());
    t.named("nameField")->setProperty("text", "Hiring");
    t.click(t.named("nameSave"));
    // Exactly one POST is sent, and it carries the typed name.
    QTRY_COMPARE(t.count("POST", "/boards"), 1);
    QCOMPARE(t.lastTo("POST", "/boards").json().toObject().value("name").toString(), QStringLiteral("Hiring"));
    if (refused) {
        QTRY_COMPARE(t.snackText(), QStringLiteral("Refused."));
        // After the refusal the error appears as a snack and the shown view is still personal.
        QCOMPARE(shownView(t).value("kind").toString(), QStringLiteral("personal"));
        // The dialog stays with the name, to send it again.
        QTRY_VERIFY(t.named("nameField") && t.named("nameField")->isEnabled());
        QCOMPARE(t.named("nameField")->property("text").toString(), QStringLiteral("Hiring"));
        return;
    }
    QTRY_VERIFY(!t.named("nameField"));
    // On success the new board is both shown and stored as the chosen view, unlike the fallback
    // views, and its name becomes the title.
    QTRY_COMPARE(shownView(t).value("boardId").toInt(), 3);
    QCOMPARE(chosen(t), std::optional<TasksView>(TasksView::board(3)));
    QTRY_COMPARE(t.named("workspaceTitle")->property("text").toString(), QStringLiteral("Hiring"));
}

void TasksWorkspaceTest::headerFollowsTheView()
{
    TaskScene t(QSize(1280, 800));
    // The rename and delete answers for board 1 are set up front; the delete replies 204 with no
    // body.
    t.on("PATCH", "/boards/1", FakeReply::data(QJsonObject{{"id", 1}, {"name", "Go live"}, {"domain", "acme.az"}}));
    t.on("DELETE", "/boards/1", FakeReply::empty(204));
    QVERIFY(t.load(workspaceSnippet));
    QTRY_COMPARE(visibleTitles(t, "navBoard"), (QStringList{"Launch", "Ops"}));
    // My work: no "New task", no board controls.
    QTRY_COMPARE(t.named("workspaceTitle")->property("text").toString(), QStringLiteral("My work"));
    QVERIFY(!visibleNamed(t, "newTaskButton"));
    QVERIFY(!visibleNamed(t, "boardModeSwitch"));
    QVERIFY(!visibleNamed(t, "boardMenuButton"));
    // Refresh on My work: My work and the board list again (once the load of the start is over).
    QTRY_VERIFY(t.service.count("GET", "/api/v1/todos") >= 1 && t.tasks().state().fetching.isEmpty());
    t.service.clearRequests();
    t.click(visibleNamed(t, "refreshButton"));
    // Refresh on My work asks once for the board list and once for the assigned tasks, with
    // scope=assigned.
    QTRY_COMPARE(t.count("GET", "/boards"), 1);
    QTRY_COMPARE(t.service.count("GET", "/api/v1/todos"), 1);
    QCOMPARE(t.lastTo("GET", "/todos").query.queryItemValue("scope"), QStringLiteral("assigned"));
    // A board: switch, menu, New task; a rename shows at once.
    t.click(visibleNamed(t, "navBoard"));
    QTRY_COMPARE(t.named("workspaceTitle")->property("text").toString(), QStringLiteral("Launch"));
    QVERIFY(visibleNamed(t, "boardModeSwitch"));
    QVERIFY(visibleNamed(t, "boardMenuButton"));
    QVERIFY(visibleNamed(t, "newTaskButton"));
    QTRY_VERIFY(t.named("boardTable"));
    // The rename goes through the controller, not the UI; the header still updates because it
    // reads the board from the shared state.
    await(t.tasks().renameBoard(*t.tasks().state().boardById(1), "Go live"));
    QTRY_COMPARE(t.named("workspaceTitle")->property("text").toString(), QStringLiteral("Go live"));
    // Deleting the board from its menu gives way to My work.
    t.click(visibleNamed(t, "boardMenuButton"));
    QTRY_VERIFY(visibleNamed(t, "boardMenuDelete"));
    t.click(visibleNamed(t, "boardMenuDelete"));
    QTRY_VERIFY(t.named("confirmDelete"));
    t.click(t.named("confirmDelete"));
    // After the delete the workspace shows My work, and chosen stays empty because the fallback is
    // not stored.
    QTRY_COMPARE(shownView(t).value("kind").toString(), QStringLiteral("mine"));
    QVERIFY(!chosen(t));
}

// Regression: My work was asked for twice within a few milliseconds at every sign-in and
// account switch, once by the board list's answer and once by its screen coming into view.
void TasksWorkspaceTest::myWorkAskedOncePerAccount()
{
    // Two mailboxes with the first active, so the switch below sends requests under a second
    // token.
    TaskScene t(QSize(1280, 800), mailboxes({people::ann, people::bob}, people::ann.email()));
    const auto mineAsked = [&t](const QByteArray &token) {
        int n = 0;
        for (const RecordedRequest &request : t.service.requests()) {
            n += request.path == QStringLiteral("/api/v1/todos") && request.query.queryItemValue("scope") == "assigned"
                 && request.header("authorization") == "Bearer " + token;
        }
        return n;
    };
    WarningLog::clear();
    QVERIFY(t.load(workspaceSnippet));
    QTRY_VERIFY(t.named("myWorkView"));
    QTRY_VERIFY(t.tasks().state().listOf(myWorkView) && t.tasks().state().fetching.isEmpty());
    // The short pause gives a second, late request time to arrive before counting.
    QTest::qWait(100);
    QCOMPARE(mineAsked("token-ann"), 1);

    await(t.scene->container().read(authControllerProvider)->switchTo(people::bob.email()));
    // The switch asks once under the new token. The check below also confirms it does not ask
    // again under the old one.
    QTRY_COMPARE(mineAsked("token-bob"), 1);
    QTRY_VERIFY(t.named("myWorkView"));
    QTRY_VERIFY(t.tasks().state().listOf(myWorkView) && t.tasks().state().fetching.isEmpty());
    QTest::qWait(100);
    QCOMPARE(mineAsked("token-bob"), 1);
    QCOMPARE(mineAsked("token-ann"), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TasksWorkspaceTest::floatingButton_data()
{
    QTest::addColumn<bool>("managing");
    QTest::newRow("not managing: the edit sheet at once") << false;
    QTest::newRow("managing: task or board first") << true;
}

void TasksWorkspaceTest::floatingButton()
{
    QFETCH(bool, managing);
    TaskScene t(QSize(480, 800));
    // Managing here means two domains, which is what later makes the domain switch visible in the
    // name dialog.
    boards(t, TasksFixture::boardsJson(), managing ? QJsonArray{"acme.az", "ops.az"} : QJsonArray());
    QVERIFY(t.load(phoneSnippet));
    QTRY_VERIFY(visibleNamed(t, "todosList"));
    QTRY_VERIFY(!t.tasks().state().loading);
    t.click(t.named("todosFab"));
    // Without a managed domain the button opens the task edit sheet directly; with one, a choice
    // between task and board comes first.
    if (!managing) {
        QTRY_VERIFY(t.named("titleField"));
        QVERIFY(!t.named("quickAdd_task"));
        return;
    }
    QTRY_VERIFY(t.named("quickAdd_task"));
    QVERIFY(t.named("quickAdd_board"));
    QVERIFY(!t.named("titleField"));
    t.click(t.named("quickAdd_board"));
    // Two managed domains: the name question offers the choice.
    QTRY_VERIFY(t.named("nameField"));
    QVERIFY(t.named("domainSwitch")->isVisible());
}

void TasksWorkspaceTest::listScreenClosesWhenItsBoardIsDeleted()
{
    TaskScene t(QSize(480, 800));
    t.on("DELETE", "/boards/1", FakeReply::empty(204));
    // The root carries the stack aliases, so depth 2 means the board's list page was pushed.
    QQuickItem *root = t.load(phoneSnippet);
    QVERIFY(root);
    QTRY_COMPARE(visibleTitles(t, "rowBoard"), (QStringList{"Launch", "Ops"}));
    t.click(visibleNamed(t, "rowBoard"));
    QTRY_COMPARE(root->property("depth").toInt(), 2);
    // Waiting for busy to clear lets the push transition finish before the page is looked up.
    QTRY_VERIFY(!root->property("busy").toBool());
    QTRY_VERIFY(t.named("taskListScreen"));
    QCOMPARE(t.named("listTitle")->property("text").toString(), QStringLiteral("Launch"));
    QVERIFY(visibleNamed(t, "listFab"));
    QVERIFY(visibleNamed(t, "modeChips"));
    // The title follows a rename.
    t.on("PATCH", "/boards/1", FakeReply::data(QJsonObject{{"id", 1}, {"name", "Go live"}, {"domain", "acme.az"}}));
    await(t.tasks().renameBoard(*t.tasks().state().boardById(1), "Go live"));
    QTRY_COMPARE(t.named("listTitle")->property("text").toString(), QStringLiteral("Go live"));
    t.click(visibleNamed(t, "boardMenuButton"));
    QTRY_VERIFY(visibleNamed(t, "boardMenuDelete"));
    t.click(visibleNamed(t, "boardMenuDelete"));
    QTRY_VERIFY(t.named("confirmDelete"));
    t.click(t.named("confirmDelete"));
    // Deleting the board pops its page, back to depth 1.
    QTRY_COMPARE(root->property("depth").toInt(), 1);
    QTRY_VERIFY(!root->property("busy").toBool());
    // My work's page has no floating button.
    t.click(visibleNamed(t, "rowMyWork"));
    QTRY_COMPARE(root->property("depth").toInt(), 2);
    QTRY_VERIFY(visibleNamed(t, "myWorkView"));
    QTRY_VERIFY(!visibleNamed(t, "listFab"));
}

void TasksWorkspaceTest::personalList()
{
    TaskScene t(QSize(480, 800));
    // Noon of yesterday in local time, sent as UTC, so task 1 is overdue on whatever day the test
    // runs.
    const QString yesterday = QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0)).toUTC().toString(Qt::ISODate);
    // Board and scope queries get the fixture's answers. Only the personal list gets these three
    // tasks: one overdue with a padded note, one stuck with a priority, one done.
    t.on("GET", "/todos", [yesterday](const RecordedRequest &request) {
        if (request.query.hasQueryItem("board") || request.query.hasQueryItem("scope"))
            return TasksFixture::listFor(request);
        return FakeReply::data(QJsonArray{
            taskJson(1, {{"due_at", yesterday}, {"note", " Call the printer "}}),
            taskJson(2, {{"status", "stuck"}, {"priority", "high"}}),
            taskJson(3, {{"done_at", yesterday}}),
        });
    });
    // Toggling task 1 answers with the task done, which empties its section and brings the
    // sections from three to two.
    t.on("PATCH", "/todos/1", FakeReply::data(taskJson(1, {{"status", "done"}, {"done_at", yesterday}})));
    QVERIFY(t.load(R"(
        Item {
            anchors.fill: parent
            SnackHost { id: snack; objectName: "snack" }
            PersonalTaskList { anchors.fill: parent; snacks: snack }
        })"));
    QTRY_COMPARE(t.allNamed("personalSection").size(), 3);
    QStringList headers;
    for (QQuickItem *header : t.allNamed("personalHeader"))
        headers.append(header->property("title").toString());
    QCOMPARE(headers, (QStringList{"Not started · 1", "Stuck · 1", "Done · 1"}));
    const QList<QQuickItem *> rows = t.allNamed("personalRow");
    // The summary joins the overdue mark, the relative day and the note trimmed of its spaces.
    QCOMPARE(itemNamed(rows.at(0), "rowSummary")->property("text").toString(),
             QStringLiteral("Overdue · Yesterday · Call the printer"));
    // A priority alone: the second line with the flag.
    QVERIFY(itemNamed(rows.at(1), "rowSecondLine")->isVisible());
    QVERIFY(!itemNamed(rows.at(1), "rowSummary")->isVisible());
    // Done: struck through, a filled tick.
    QVERIFY(itemNamed(rows.at(2), "rowTitle")->property("font").value<QFont>().strikeOut());
    QCOMPARE(itemNamed(rows.at(2), "statusIcon")->property("name").toString(), QStringLiteral("check_circle_filled"));
    // The status button toggles.
    t.click(itemNamed(rows.at(0), "statusButton"));
    QTRY_COMPARE(t.count("PATCH", "/todos/1"), 1);
    QTRY_COMPARE(t.allNamed("personalSection").size(), 2);
}

void TasksWorkspaceTest::areaByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    // The split is at 1000 pixels: 999 shows the phone screen, 1000 the workspace.
    QTest::newRow("999: the phone screen") << 999 << "todosScreen";
    QTest::newRow("1000: the workspace") << 1000 << "tasksWorkspace";
}

void TasksWorkspaceTest::areaByWidth()
{
    QFETCH(int, width);
    QFETCH(QString, shown);
    TaskScene t(QSize(width, 760));
    QVERIFY(t.load("TasksArea { anchors.fill: parent }"));
    QTRY_VERIFY(t.named(shown));
    // Only one of the two layouts exists at a time.
    QVERIFY(!t.named(shown == "todosScreen" ? "tasksWorkspace" : "todosScreen"));
}

void TasksWorkspaceTest::listPageOutlivesResizing_data()
{
    QTest::addColumn<bool>("startWide");
    QTest::newRow("narrow, then widened") << false;
    QTest::newRow("wide, then narrowed, then widened") << true;
}

// A board opened on the phone screen is a page of the shell's stack: the phone screen that
// opened it goes when the window turns wide, the page stays and still answers.
void TasksWorkspaceTest::listPageOutlivesResizing()
{
    QFETCH(bool, startWide);
    const QSize narrow(480, 800);
    const QSize wide(1200, 800);
    // The stack's first page is TasksArea, which swaps its content by window width.
    TaskScene t(startWide ? wide : narrow);
    QQuickItem *root = t.load(stackSnippet("TasksArea"));
    QVERIFY(root);
    if (startWide) {
        QTRY_VERIFY(t.named("tasksWorkspace"));
        // Narrowing a wide start checks that a phone screen built by resizing behaves like one
        // built at load.
        t.scene->view().resize(narrow);
        QTRY_VERIFY(!t.named("tasksWorkspace"));
    }
    QTRY_VERIFY(t.named("todosScreen"));
    QTRY_COMPARE(visibleTitles(t, "rowBoard"), (QStringList{"Launch", "Ops"}));
    t.click(visibleNamed(t, "rowBoard"));
    QTRY_COMPARE(root->property("depth").toInt(), 2);
    QTRY_VERIFY(!root->property("busy").toBool());
    QTRY_VERIFY(t.named("taskListScreen"));

    // Widening removes the phone screen, but the stack stays at depth 2 because the pushed list
    // page remains.
    t.scene->view().resize(wide);
    QTRY_VERIFY(!t.named("todosScreen"));
    QCOMPARE(root->property("depth").toInt(), 2);
    // Still alive: it follows a rename, and its menu opens and acts.
    t.on("PATCH", "/boards/1", FakeReply::data(QJsonObject{{"id", 1}, {"name", "Go live"}, {"domain", "acme.az"}}));
    await(t.tasks().renameBoard(*t.tasks().state().boardById(1), "Go live"));
    QTRY_COMPARE(t.named("listTitle")->property("text").toString(), QStringLiteral("Go live"));
    t.on("DELETE", "/boards/1", FakeReply::empty(204));
    t.click(visibleNamed(t, "boardMenuButton"));
    QTRY_VERIFY(visibleNamed(t, "boardMenuDelete"));
    t.click(visibleNamed(t, "boardMenuDelete"));
    QTRY_VERIFY(t.named("confirmDelete"));
    t.click(t.named("confirmDelete"));
    // The delete still reaches the service from a page whose opener is gone, and the page then
    // pops.
    QTRY_COMPARE(t.count("DELETE", "/boards/1"), 1);
    QTRY_COMPARE(root->property("depth").toInt(), 1);
}

void TasksWorkspaceTest::myWorkRowsByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    // The row layout switches at 720 pixels: 720 gives wide rows with one visible header, 719
    // gives compact rows and no header.
    QTest::newRow("720: wide rows, the header in the first section") << 720 << true;
    QTest::newRow("719: compact rows") << 719 << false;
}

void TasksWorkspaceTest::myWorkRowsByWidth()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    TaskScene t(QSize(width, 760));
    // Noon of today, local time, so task 10 falls into the Today bucket and task 2, with no date,
    // into No date.
    const QString today = QDateTime(QDate::currentDate(), QTime(12, 0)).toUTC().toString(Qt::ISODate);
    t.on("GET", "/todos", [today](const RecordedRequest &request) {
        if (request.query.queryItemValue("scope") != "assigned")
            return TasksFixture::listFor(request);
        return FakeReply::data(QJsonArray{taskJson(2, {{"assigned_to_me", true}}),
                                          taskJson(10, {{"board_id", 1}, {"group_id", 12}, {"due_at", today}})});
    });
    QVERIFY(t.load("MyWorkView { anchors.fill: parent }"));
    QTRY_COMPARE(t.allNamed("myWorkSection").size(), 2);
    QStringList labels;
    for (QQuickItem *label : t.allNamed("bucketLabel"))
        labels.append(label->property("text").toString());
    QCOMPARE(labels, (QStringList{"Today", "No date"}));
    QCOMPARE(t.allNamed("myWorkRow").size(), wide ? 2 : 0);
    QCOMPARE(t.allNamed("myWorkCompactRow").size(), wide ? 0 : 2);
    int headers = 0;
    for (QQuickItem *header : t.allNamed("myWorkHeader"))
        headers += header->isVisible() ? 1 : 0;
    QCOMPARE(headers, wide ? 1 : 0);
    // The first section holds task 10, whose origin text joins its board's and its group's names
    // from the fixture.
    QCOMPARE(itemNamed(t.allNamed("myWorkSection").at(0), "originText")->property("text").toString(),
             QStringLiteral("Launch · Build"));
}

void TasksWorkspaceTest::pictures()
{
    // The workspace with My work, and the phone screens, for people to look at: written into
    // the folder VEXLO_PICTURES names (docs/screens/ of the source tree).
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    // Skipped unless the variable names a folder, so ordinary runs write no files.
    if (folder.isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    // A whole hour on a day relative to today, in local time and sent as UTC, so the pictures look
    // alike whatever the run date.
    const auto at = [](int days, int hour) {
        return QDateTime(QDate::currentDate().addDays(days), QTime(hour, 0)).toUTC().toString(Qt::ISODate);
    };
    const QJsonArray ann{assigneeJson("ann@acme.az", "Ann Karimova")};
    const QJsonArray mine{
        taskJson(10, {{"board_id", 1}, {"group_id", 11}, {"title", "Write the launch brief"}, {"status", "doing"},
                      {"priority", "high"}, {"due_at", at(-1, 9)}, {"assigned_to_me", true}, {"updates_count", 2}}),
        taskJson(11, {{"board_id", 1}, {"group_id", 12}, {"title", "Print posters, A2 and A3"}, {"due_at", at(0, 15)},
                      {"priority", "medium"}, {"assigned_to_me", true}}),
        taskJson(13, {{"board_id", 2}, {"group_id", 21}, {"title", "Renew the office lease"}, {"due_at", at(2, 9)},
                      {"priority", "urgent"}, {"assigned_to_me", true}, {"status", "stuck"}}),
        taskJson(14, {{"board_id", 1}, {"title", "Collect quotes for banners"}, {"due_at", at(12, 9)},
                      {"assigned_to_me", true}}),
        taskJson(15, {{"title", "Call the printer"}, {"assigned_to_me", true}}),
        taskJson(16, {{"board_id", 1}, {"group_id", 11}, {"title", "Pick the date"}, {"done_at", at(-2, 12)},
                      {"status", "done"}, {"assigned_to_me", true}}),
    };
    const QJsonArray personal{
        taskJson(1, {{"title", "Renew the passport"}, {"due_at", at(-3, 9)}, {"note", "Photos at the studio"}}),
        taskJson(2, {{"title", "Book the dentist"}, {"status", "doing"}, {"priority", "medium"}}),
        taskJson(3, {{"title", "Buy a gift for Leyla"}, {"done_at", at(-1, 18)}}),
    };
    // Each scene gets the same answers: the assigned scope returns the six My work tasks, requests
    // without a board return the personal list, and board lists come from the fixture.
    const auto serve = [mine, personal](TaskScene &t) {
        t.on("GET", "/todos", [mine, personal](const RecordedRequest &request) {
            if (request.query.queryItemValue("scope") == "assigned")
                return FakeReply::data(mine);
            if (!request.query.hasQueryItem("board"))
                return FakeReply::data(personal);
            return TasksFixture::listFor(request);
        });
    };
    {
        // The desktop scene lives in its own block, so it is destroyed before the phone scene is
        // built.
        TaskScene t(QSize(1280, 760));
        serve(t);
        QVERIFY(t.load(workspaceSnippet));
        QTRY_COMPARE(t.allNamed("myWorkSection").size(), 6);
        // A fixed pause lets transitions settle before the window is grabbed.
        QTest::qWait(400);
        QVERIFY(t.scene->view().grabWindow().save(folder + "/tasks-workspace-my-work.png"));
    }
    TaskScene t(QSize(420, 760));
    serve(t);
    QQuickItem *root = t.load(phoneSnippet);
    QVERIFY(root);
    QTRY_COMPARE(visibleTitles(t, "rowBoard"), (QStringList{"Launch", "Ops"}));
    QTRY_VERIFY(t.tasks().state().listOf(myWorkView));
    QTest::qWait(400);
    QVERIFY(t.scene->view().grabWindow().save(folder + "/tasks-phone.png"));
    t.click(visibleNamed(t, "rowPersonal"));
    QTRY_COMPARE(t.allNamed("personalSection").size(), 3);
    QTest::qWait(400);
    QVERIFY(t.scene->view().grabWindow().save(folder + "/tasks-phone-personal.png"));
    // Focus returns to the root, then the list page's view is set to mine directly, so My work is
    // pictured without navigating back.
    QMetaObject::invokeMethod(root, "forceActiveFocus");
    t.named("taskListScreen")->setProperty("view", QVariantMap{{"kind", "mine"}});
    QTRY_COMPARE(t.allNamed("myWorkSection").size(), 6);
    QTest::qWait(400);
    QVERIFY(t.scene->view().grabWindow().save(folder + "/tasks-phone-my-work.png"));
}

QTEST_MAIN(TasksWorkspaceTest)
#include "tst_tasks_workspace.moc"
