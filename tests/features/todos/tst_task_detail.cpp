/*
 * Tests the task detail feature against a TaskScene whose HTTP replies are faked per method and
 * path with on() or refuse(), with small QML snippets loaded into the scene where the interface
 * itself is checked. Pure checks call TaskDetailModel::select and viewOf on a hand-built
 * TasksState. Live checks bind TaskDetailModel, TaskAttachmentFiles or TaskUpdatesFeed with setApp
 * before setTaskId, then read their signals, the notices gathered by a NoticeLog and the requests
 * the scene recorded. Interface checks open the detail through the navigator and find items by
 * objectName. Each test builds its own scene; only the WarningLog installed in initTestCase
 * outlives a test.
 */
#include "core/api/models/TaskUpdate.h"
#include "core/cache/AttachmentFolder.h"
#include "core/i18n/LocaleController.h"
#include "core/navigation/Navigator.h"
#include "core/theme/ThemeController.h"
#include "features/todos/TaskAttachmentFiles.h"
#include "features/todos/TaskDetailModel.h"
#include "features/todos/TaskUpdatesFeed.h"
#include "support/NoticeLog.h"
#include "support/TaskScene.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// Builds the smallest attachment object the parser takes; the size is 4 whatever the name.
QJsonObject attachmentJson(qint64 id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"size", 4}};
}

// StackView starts with an empty item, so depth 1 means only the base page is left and depth 2
// means the detail was pushed as a page. Depth, busy and the host are aliased so C++ can read them
// with property(), and the snack is named windowSnack so tests can find window-level notices with
// findChild.
const QByteArray shellSnippet = R"(
    Item {
        anchors.fill: parent
        property alias depth: stack.depth
        property alias busy: stack.busy
        property alias host: host
        StackView { id: stack; anchors.fill: parent; initialItem: Item {} }
        TaskDetailHost { id: host; pages: stack; snacks: snack }
        SnackHost { id: snack; objectName: "windowSnack" }
    })";

// edit(task, board) opens the editor sheet; its callback bumps finished, so tests count how often
// the sheet ended, whether saved or dismissed.
const QByteArray editorSnippet = R"(
    Item {
        anchors.fill: parent
        property int finished: 0
        TaskEdits { id: taskEdits; app: App }
        TaskPickers { id: pickers; objectName: "pickers"; edits: taskEdits }
        SnackHost { id: snack; objectName: "snack" }
        function edit(task, board) { pickers.openEditor(task, board, snack, () => finished++) }
    })";

} // namespace

// The task detail: its rows for each shape of task, the three narrow selections, closing
// itself when the task goes (also under an open picker), deletion reported by the window once
// the panel has closed, the files, the updates' permissions and the edit sheet.
class TaskDetailTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the whole run; the checklist test clears it and then expects no warnings
    // from its own steps.
    void initTestCase() { WarningLog::install(); }
    void rowsByShape_data();
    void rowsByShape();
    void selectionsChangeOnlyWithTheirTask();
    void viewFollowsLanguageAndTheme();
    void closesWhenDeletedElsewhere_data();
    void closesWhenDeletedElsewhere();
    void refusedPanelDeletionShowsOnTheWindow();
    void narrowedPanelTakesTheWindow();
    void openingFiles_data();
    void openingFiles();
    void uploadingFiles();
    void updatePermissions_data();
    void updatePermissions();
    void sendingUpdates();
    void checklistStepKeepsItsTextUntilAdded_data();
    void checklistStepKeepsItsTextUntilAdded();
    void closedSectionStillCountsItsUpdate_data();
    void closedSectionStillCountsItsUpdate();
    void sheetAddsWithTheBoardsFirstGroup();
    void sheetKeepsWhatWasTypedWhenRefused();
    void sheetForPersonalTasks();
    void sheetEditsAndDeletes();
    void pictures();
};

// Each row gives a task, an optional board and a partial map of view keys; rowsByShape checks only
// the keys a row lists, so rows name just what they are about.
void TaskDetailTest::rowsByShape_data()
{
    QTest::addColumn<QJsonObject>("task");
    QTest::addColumn<QJsonObject>("board"); // empty: no board in the list
    QTest::addColumn<QVariantMap>("expect");
    const QJsonObject launch = TasksFixture::boardsJson().at(0).toObject();
    const QJsonObject bare{{"id", 5}, {"name", "Bare"}, {"domain", "acme.az"}};
    // Noon of the previous local day, written in UTC, so the due date stays on yesterday's local
    // date even after the zone shift.
    const QString yesterday = QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0)).toUTC().toString(Qt::ISODate);
    // A note of spaces only comes out as an empty note, and with no board the origin is Personal
    // and the group, people and author rows are hidden.
    QTest::newRow("no board") << taskJson(1, {{"note", "   "}}) << QJsonObject()
                              << QVariantMap{{"origin", "Personal"}, {"originDot", false}, {"showGroup", false},
                                             {"showAssignees", false}, {"showAuthor", false}, {"note", ""},
                                             {"startText", "No start date"}, {"dueText", "No due date"},
                                             {"checklistHeader", "Checklist"}, {"updatesHeader", "Updates"}};
    // board_id 9 matches no board in the state, so the task is treated as personal and the author
    // is hidden even though one is given.
    QTest::newRow("a board not in the list") << taskJson(2, {{"board_id", 9}, {"author", assigneeJson("a@acme.az", "A")}})
                                             << QJsonObject()
                                             << QVariantMap{{"origin", "Personal"}, {"showAssignees", false},
                                                            {"showAuthor", false}};
    // The board is known but has no groups, so group 11 is neither shown nor coloured, while
    // assignees do show for a board task.
    QTest::newRow("board without groups") << taskJson(3, {{"board_id", 5}, {"group_id", 11}}) << bare
                                          << QVariantMap{{"origin", "Bare"}, {"originDot", false}, {"showGroup", false},
                                                         {"showAssignees", true}};
    // Group 99 is not on the board: the group row still shows, with a dash for the name and the
    // tertiary text colour.
    QTest::newRow("unknown group") << taskJson(4, {{"board_id", 1}, {"group_id", 99}}) << launch
                                   << QVariantMap{{"origin", "Launch"}, {"originDot", false}, {"showGroup", true},
                                                  {"groupName", "—"}, {"groupColor", AppColors::light().textTertiary}};
    // Known group: the origin joins board and group names with " · " and takes the group's colour;
    // one of three steps done gives "1/3", updates_count 2 gives "Updates · 2", and the note is
    // trimmed.
    QTest::newRow("known group, author, counts")
        << taskJson(10, {{"board_id", 1}, {"group_id", 11}, {"author", assigneeJson("lale@acme.az", "Lale")},
                         {"note", " Call back "}, {"updates_count", 2},
                         {"checklist", QJsonArray{QJsonObject{{"id", 1}, {"title", "a"}, {"is_done", true}},
                                                  QJsonObject{{"id", 2}, {"title", "b"}},
                                                  QJsonObject{{"id", 3}, {"title", "c"}}}}})
        << launch
        << QVariantMap{{"origin", "Launch · Plan"}, {"originDot", true}, {"originColor", QColor("#7F77DD")},
                       {"groupName", "Plan"}, {"showAuthor", true}, {"authorName", "Lale"}, {"note", "Call back"},
                       {"checklistHeader", "Checklist · 1/3"}, {"updatesHeader", "Updates · 2"}};
    // An open task due yesterday is overdue and says so in its due text.
    QTest::newRow("open and due yesterday") << taskJson(6, {{"due_at", yesterday}}) << QJsonObject()
                                            << QVariantMap{{"dueText", "Overdue · Yesterday"}, {"overdue", true}};
    // The same due date on a done task is just the date: done tasks are never overdue.
    QTest::newRow("done and due yesterday")
        << taskJson(7, {{"due_at", yesterday}, {"done_at", yesterday}}) << QJsonObject()
        << QVariantMap{{"dueText", "Yesterday"}, {"overdue", false}, {"status", "done"}};
}

// Builds the state by hand, with no network, and renders with English texts, light colours and the
// current time.
void TaskDetailTest::rowsByShape()
{
    QFETCH(QJsonObject, task);
    QFETCH(QJsonObject, board);
    QFETCH(QVariantMap, expect);
    TasksState state;
    state.loading = false;
    // An empty board object stands for no board at all in the list.
    if (!board.isEmpty())
        state.boards = {TaskBoard::parse(board)};
    // The task goes into the loose tasks under its own id, which is the id select looks up.
    state.loose.insert(task.value("id").toInteger(), TodoItem::parse(task));
    const TaskDetailModel::Selection selection = TaskDetailModel::select(state, task.value("id").toInteger());
    QVERIFY(selection.task);
    const QVariantMap view = TaskDetailModel::viewOf(selection, LEn(), AppColors::light(), QDateTime::currentDateTime());
    // QVariant equality, so a number or colour must match in type as well as value; the message
    // shows the key with both values.
    for (auto it = expect.cbegin(); it != expect.cend(); ++it)
        QVERIFY2(view.value(it.key()) == it.value(),
                 qPrintable(it.key() + ": " + view.value(it.key()).toString() + " != " + it.value().toString()));
}

// The model is bound to task 10; an edit to task 11 on the same board must not emit
// selectionChanged, while an edit to task 10 must emit it at least once.
void TaskDetailTest::selectionsChangeOnlyWithTheirTask()
{
    TaskScene t;
    t.loadAll();
    TaskDetailModel model;
    model.setApp(&t.scene->facade());
    model.setTaskId(10);
    QVERIFY(model.present());
    QCOMPARE(model.view().value("origin").toString(), QStringLiteral("Launch · Plan"));
    QVERIFY(model.manages()); // board 1 is of the managed domain
    QSignalSpy changes(&model, &TaskDetailModel::selectionChanged);
    // The PATCH for task 11 answers with the new stuck status, so the store really changes a
    // neighbour of task 10.
    t.on("PATCH", "/todos/11", FakeReply::data(taskJson(11, {{"board_id", 1}, {"group_id", 12}, {"status", "stuck"}})));
    await(t.tasks().setStatus(*t.item(11), TaskStatus::stuck));
    QCOMPARE(changes.size(), 0);
    t.on("PATCH", "/todos/10", FakeReply::data(TasksFixture::task10()));
    await(t.tasks().setPriority(*t.item(10), TaskPriority::low));
    // At least one, since a single update may emit more than once.
    QVERIFY(changes.size() >= 1);
}

// A detail left open while the language or the theme is switched elsewhere shows the new one
// at once.
void TaskDetailTest::viewFollowsLanguageAndTheme()
{
    TaskScene t;
    t.loadAll();
    TaskDetailModel model;
    model.setApp(&t.scene->facade());
    model.setTaskId(1);
    QCOMPARE(model.view().value("checklistHeader").toString(), QStringLiteral("Checklist"));
    QSignalSpy views(&model, &TaskDetailModel::viewChanged);
    // The language is switched through the container's provider, not through the model, and the
    // view may follow on a later event turn, hence the QTRY.
    t.scene->container().read(localeProvider)->set(QStringLiteral("ru"));
    QTRY_VERIFY(views.size() >= 1);
    QCOMPARE(model.view().value("checklistHeader").toString(), QStringLiteral("Контрольный список"));
    QCOMPARE(model.view().value("origin").toString(), QStringLiteral("Личные"));
    // Set to light first so that switching to dark is a real change; the spy is cleared in between
    // so only the dark switch counts.
    QVERIFY(t.scene->facade().theme()->set(QStringLiteral("light")));
    views.clear();
    QVERIFY(t.scene->facade().theme()->set(QStringLiteral("dark")));
    QTRY_VERIFY(views.size() >= 1);
    // A personal task's origin is drawn in the tertiary text colour, which differs between the two
    // themes.
    QCOMPARE(model.view().value("originColor").value<QColor>(), AppColors::dark().textTertiary);
}

// Runs the deletion once with the detail bare and once with a status picker open over it.
void TaskDetailTest::closesWhenDeletedElsewhere_data()
{
    QTest::addColumn<bool>("withPicker");
    QTest::newRow("nothing open over it") << false;
    QTest::newRow("a picker open over it") << true;
}

void TaskDetailTest::closesWhenDeletedElsewhere()
{
    QFETCH(bool, withPicker);
    // 480 wide is narrow, so the detail is pushed as a page and the stack depth shows whether it
    // is open.
    TaskScene t(QSize(480, 800));
    t.loadAll();
    t.on("DELETE", "/todos/10", FakeReply::data(QJsonObject()));
    QQuickItem *shell = t.load(shellSnippet);
    QVERIFY(shell);
    t.scene->container().read(navigatorProvider)->openTaskDetail(*t.item(10), false);
    // Waits for the push transition to end and the status row to exist before clicking into the
    // page.
    QTRY_COMPARE(shell->property("depth").toInt(), 2);
    QTRY_VERIFY(!shell->property("busy").toBool());
    QTRY_VERIFY(t.named("statusRow"));
    if (withPicker) {
        // Clicking the status value opens the picker, whose choice rows are counted to know it is
        // up.
        t.click(itemNamed(t.named("statusRow"), "propValue"));
        QTRY_COMPARE(t.allNamed("choiceRow").size(), 4);
    }
    // Deleted from another list.
    await(t.tasks().remove(*t.item(10)));
    // Its own route closes, the page below stays, and the picker goes with the detail.
    QTRY_COMPARE(shell->property("depth").toInt(), 1);
    // Closing the detail must also take down the picker that belongs to it.
    QTRY_VERIFY(t.allNamed("choiceRow").isEmpty());
    QTRY_VERIFY(!t.named("statusRow"));
}

void TaskDetailTest::refusedPanelDeletionShowsOnTheWindow()
{
    // 1400 wide is wide, so the detail shows as a side panel rather than a page.
    TaskScene t(QSize(1400, 800));
    t.loadAll();
    // The DELETE is refused, so the task is restored and a "Refused." notice must appear.
    t.refuse("DELETE", "/todos/11");
    QQuickItem *shell = t.load(shellSnippet);
    QVERIFY(shell);
    t.scene->container().read(navigatorProvider)->openTaskDetail(*t.item(11), false);
    QTRY_VERIFY(t.named("deleteButton"));
    // Once it has slid in.
    QObject *panel = qvariant_cast<QObject *>(shell->property("host").value<QObject *>()->property("panel"));
    // The panel is 560 wide and flush right: 1400 - 560 puts its left edge at 840.
    QTRY_COMPARE(panel->property("x").toReal(), 1400 - 560.0);
    t.click(t.named("deleteButton"));
    QTRY_VERIFY(t.named("confirmDelete"));
    // The confirmation names the task by its title.
    QCOMPARE(t.named("confirmTitle")->property("text").toString(), QStringLiteral("Delete this task?"));
    QCOMPARE(t.named("confirmMessage")->property("text").toString(), QStringLiteral("Task 11"));
    t.click(t.named("confirmDelete"));
    // The panel closes with the task; the refusal shows on the window, and the task is back.
    QTRY_VERIFY(!t.named("closeButton"));
    QObject *windowSnack = shell->findChild<QObject *>("windowSnack");
    QTRY_VERIFY(windowSnack->property("shown").toBool());
    QCOMPARE(windowSnack->property("text").toString(), QStringLiteral("Refused."));
    // After the refusal the task is in the store again.
    QVERIFY(t.item(11));
}

namespace {

// The texts under `root` that are shown cut short.
QStringList cutTexts(QQuickItem *root)
{
    // Walks the item tree depth-first; an invisible item is skipped with all its children, and
    // items without a truncated property read as not cut.
    QStringList cut;
    if (!root || !root->isVisible())
        return cut;
    if (root->property("truncated").toBool())
        cut.append(root->property("text").toString());
    for (QQuickItem *child : root->childItems())
        cut += cutTexts(child);
    return cut;
}

} // namespace

// Narrowing the window under an open side panel gives the detail the whole window, with
// nothing cut in its longest language; widening it again makes it a side panel once more.
void TaskDetailTest::narrowedPanelTakesTheWindow()
{
    TaskScene t(QSize(1400, 800));
    // The language is set before loading, so every text is built in it from the start.
    t.scene->container().read(localeProvider)->set(QStringLiteral("az"));
    t.loadAll();
    // An empty updates list lets the updates section finish loading in the panel.
    t.on("GET", "/todos/10/updates", FakeReply::data(QJsonArray{}));
    QQuickItem *shell = t.load(shellSnippet);
    QVERIFY(shell);
    t.scene->container().read(navigatorProvider)->openTaskDetail(*t.item(10), false);
    QObject *popup = shell->property("host").value<QObject *>()->property("panel").value<QObject *>();
    QVERIFY(popup);
    QTRY_COMPARE(popup->property("x").toReal(), 1400 - 560.0);
    // Counts closings, to prove the panel was resized in place rather than closed and reopened.
    QSignalSpy closed(t.scene->container().read(navigatorProvider), &Navigator::taskDetailClosed);

    // At 720 wide the panel is expected to fill the window, so its width becomes 720 and its x 0.
    t.scene->view().resize(720, 800);
    QTRY_COMPARE(popup->property("width").toReal(), 720.0);
    QCOMPARE(popup->property("x").toReal(), 0.0);
    auto *screen = popup->property("screen").value<QQuickItem *>();
    QVERIFY(screen);
    QTRY_COMPARE(screen->width(), 720.0);
    // Layout and text elision are settled at polish, so the truncated flags are only read after
    // it.
    QQuickTest::qWaitForPolish(&t.scene->view());
    const QStringList cut = cutTexts(screen);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
    QVERIFY(t.scene->savePicture(QStringLiteral("task-detail-narrowed.png")));

    // Back to 1400 wide, the panel returns to 560 at x 840.
    t.scene->view().resize(1400, 800);
    QTRY_COMPARE(popup->property("width").toReal(), 560.0);
    QCOMPARE(popup->property("x").toReal(), 1400 - 560.0);
    // The same detail all along: it never closed.
    QCOMPARE(closed.size(), 0);
    // Still open, the same popup object as before the resizes.
    QVERIFY(popup->property("opened").toBool());
}

void TaskDetailTest::openingFiles_data()
{
    // status 200 serves the four raw bytes "%PDF"; anything else answers with a JSON error.
    QTest::addColumn<int>("status");   // of the download
    QTest::addColumn<bool>("opens");   // whether the system opens the file
    // value(0) of an empty notice list is an empty string, which matches the rows where nothing is
    // told.
    QTest::addColumn<QString>("told"); // "" for nothing
    QTest::newRow("downloaded and opened") << 200 << true << "";
    QTest::newRow("no application") << 200 << false << "No app found to open this file.";
    QTest::newRow("not found") << 404 << true << "Not found.";
}

void TaskDetailTest::openingFiles()
{
    QFETCH(int, status);
    QFETCH(bool, opens);
    TaskScene t;
    t.loadAll();
    // Decides whether the fake platform reports success when asked to open the file.
    t.scene->platform().urls.succeed = opens;
    t.on("GET", "/todos/10/attachments/5",
         status == 200 ? FakeReply::raw(200, "%PDF") : FakeReply::json(status, QJsonObject{}));
    TaskAttachmentFiles files;
    files.setApp(&t.scene->facade());
    files.setTaskId(10);
    NoticeLog notices;
    // The ':' and '/' in the name must not reach the file system; the row below expects
    // "task10_a_b_c.pdf", the task id first and each of them turned into '_'.
    const TaskAttachment file = TaskAttachment::parse(attachmentJson(5, "a:b/c.pdf"));
    await(files.openNow(file, &notices.host));
    QTEST(notices.texts.value(0), "told");
    // The id of the file being opened is cleared again whatever the outcome.
    QVERIFY(!files.openingId().isValid());
    // When the download fails nothing is written and nothing is handed to the system.
    if (status != 200) {
        QVERIFY(t.scene->platform().urls.openedUrls.isEmpty());
        return;
    }
    // Kept in the signed-in account's private folder under a clean name, readable by the user alone.
    const AttachmentFolder folder(t.scene->platform().paths.appSupport(), people::ann.email());
    const QString path = QDir(folder.path()).filePath("task10_a_b_c.pdf");
    QCOMPARE(t.scene->platform().urls.openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("%PDF"));
    // The mask keeps only the group and other read and write bits; all of them must be clear.
    QCOMPARE(written.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

void TaskDetailTest::uploadingFiles()
{
    TaskScene t;
    t.loadAll();
    // The temporary folder is removed when the test ends, taking the five-byte file with it.
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    QJsonObject answer = TasksFixture::task10();
    answer.insert("attachments", QJsonArray{attachmentJson(9, "notes.txt")});
    // The POST answers with task 10 carrying one attachment, which the store then takes over.
    t.on("POST", "/todos/10/attachments", FakeReply::data(answer));
    TaskAttachmentFiles files;
    files.setApp(&t.scene->facade());
    files.setTaskId(10);
    NoticeLog notices;
    // A second upload while one runs does nothing.
    files.upload(QUrl::fromLocalFile(path), &notices.host);
    // upload() does not wait, so uploading is already set when it returns; the second call lands
    // while it is set and is dropped, as the count of one POST shows.
    QVERIFY(files.uploading());
    files.upload(QUrl::fromLocalFile(path), &notices.host);
    QTRY_VERIFY(!files.uploading());
    QCOMPARE(t.count("POST", "/todos/10/attachments"), 1);
    // The multipart part carries the file's own name taken from the local path.
    QCOMPARE(t.lastTo("POST", "/todos/10/attachments").parts().value(0).fileName, QStringLiteral("notes.txt"));
    QCOMPARE(t.item(10)->attachments().size(), 1);
    QVERIFY(notices.texts.isEmpty());
    // A refusal is told, never as a failed download.
    t.refuse("POST", "/todos/10/attachments");
    // uploadNow can be awaited, so the refusal is in the notices right after it.
    await(files.uploadNow(path, &notices.host));
    QCOMPARE(notices.texts, QStringList{"Refused."});
    QVERIFY(!files.uploading());
}

void TaskDetailTest::updatePermissions_data()
{
    // Task 1 is personal and task 10 sits on board 1, the managed one.
    QTest::addColumn<qint64>("task");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<bool>("deletable");
    // Someone managing the board may remove any update; on a personal task only one's own can go.
    QTest::newRow("own update on a personal task") << qint64(1) << true << true;
    QTest::newRow("another's update on a personal task") << qint64(1) << false << false;
    QTest::newRow("another's update on a managed board") << qint64(10) << false << true;
    QTest::newRow("own update on a managed board") << qint64(10) << true << true;
}

void TaskDetailTest::updatePermissions()
{
    QFETCH(qint64, task);
    QFETCH(bool, mine);
    TaskScene t;
    t.loadAll();
    t.on("GET", QStringLiteral("/todos/%1/updates").arg(task), FakeReply::data(QJsonArray{}));
    // manages comes from the same selection the detail itself would use.
    const TaskDetailModel::Selection selection = TaskDetailModel::select(t.tasks().state(), task);
    TaskUpdatesFeed feed;
    feed.setApp(&t.scene->facade());
    feed.setTaskId(task);
    feed.setManages(selection.manages);
    const TaskUpdate update = TaskUpdate::parse(QJsonObject{{"id", 3}, {"body", "Done"}, {"mine", mine}});
    // QTEST compares with this row's "deletable" column.
    QTEST(feed.canDelete(QVariant::fromValue(update)), "deletable");
}

void TaskDetailTest::sendingUpdates()
{
    TaskScene t;
    t.loadAll();
    t.on("GET", "/todos/10/updates", FakeReply::data(QJsonArray{}));
    TaskUpdatesFeed feed;
    feed.setApp(&t.scene->facade());
    feed.setTaskId(10);
    // Waits until the feed exists and has loaded its empty list before sending.
    QTRY_VERIFY(feed.feed() && !feed.feed()->loading());
    NoticeLog notices;
    QSignalSpy sent(&feed, &TaskUpdatesFeed::sent);
    // Text of spaces only is never sent, so sending stays false.
    feed.send(QStringLiteral("   "), &notices.host);
    QCOMPARE(feed.sending(), false);
    t.refuse("POST", "/todos/10/updates");
    await(feed.sendNow(QStringLiteral("Half done"), &notices.host));
    QCOMPARE(notices.texts, QStringList{"Refused."});
    // With no sent signal nothing clears the field.
    QCOMPARE(sent.size(), 0); // the text stays in the field
    t.on("POST", "/todos/10/updates",
         FakeReply::data(QJsonObject{{"id", 4}, {"body", "Half done"}, {"mine", true}}));
    await(feed.sendNow(QStringLiteral("Half done"), &notices.host));
    QCOMPARE(sent.size(), 1);
    // The accepted update joins the feed, and the task's count goes from the fixture's 1 to 2.
    QCOMPARE(feed.feed()->state().value->size(), 1);
    QCOMPARE(t.item(10)->updatesCount(), 2);
}

void TaskDetailTest::checklistStepKeepsItsTextUntilAdded_data()
{
    QTest::addColumn<bool>("added");
    QTest::newRow("refused: the text stays to be sent again") << false;
    QTest::newRow("added: the field empties for the next step") << true;
}

// Regression: the field was emptied on submit, so a refused step lost what was typed.
void TaskDetailTest::checklistStepKeepsItsTextUntilAdded()
{
    QFETCH(bool, added);
    // A tall window keeps the checklist adder on screen for the clicks.
    TaskScene t(QSize(480, 1400));
    t.loadAll();
    QJsonObject answer = TasksFixture::task10();
    QJsonArray lines = answer.value("checklist").toArray();
    lines.append(QJsonObject{{"id", 103}, {"title", "Call the printer"}, {"is_done", false}});
    answer.insert("checklist", lines);
    // The refusal is a 422 carrying the "Refused." message the window then shows.
    FakeReply reply = added ? FakeReply::data(answer) : FakeReply::json(422, QJsonObject{{"message", "Refused."}});
    // The delay keeps the request in flight long enough to check the field and a second tap
    // meanwhile.
    reply.delay = 300ms;
    t.on("POST", "/todos/10/checklist", reply);
    // Cleared here so the final check sees only warnings raised by this test.
    WarningLog::clear();
    QQuickItem *shell = t.load(shellSnippet);
    QVERIFY(shell);
    t.scene->container().read(navigatorProvider)->openTaskDetail(*t.item(10), false);
    QTRY_VERIFY(t.named("checklistAdder"));
    QTRY_VERIFY(!shell->property("busy").toBool());
    QQuickItem *field = t.named("checklistAdder");
    // The trailing space shows that the request sends the trimmed title while the field keeps the
    // raw text.
    field->setProperty("text", "Call the printer ");
    t.click(t.named("checklistAdd"));

    // On its way the text stays, and a second tap sends nothing.
    QTRY_COMPARE(t.count("POST", "/todos/10/checklist"), 1);
    QCOMPARE(t.lastTo("POST", "/todos/10/checklist").json().toObject().value("title").toString(),
             QStringLiteral("Call the printer"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("Call the printer "));
    t.click(t.named("checklistAdd"));
    // The field is disabled while the step is on its way and enabled again once the service
    // answers.
    QTRY_VERIFY(field->isEnabled());
    QCOMPARE(t.count("POST", "/todos/10/checklist"), 1);

    QCOMPARE(field->property("text").toString(), added ? QString() : QStringLiteral("Call the printer "));
    // Focus stays in the field, so the next step can be typed at once.
    QVERIFY(field->hasActiveFocus());
    QObject *windowSnack = shell->findChild<QObject *>("windowSnack");
    QCOMPARE(windowSnack->property("shown").toBool(), !added);
    if (!added)
        QCOMPARE(windowSnack->property("text").toString(), QStringLiteral("Refused."));
    // The fixture's task 10 has two steps; an added step makes three.
    QCOMPARE(t.item(10)->checklist().size(), added ? 3 : 2);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TaskDetailTest::closedSectionStillCountsItsUpdate_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<qint64>("count");
    // Task 10 starts with one update: sending one makes 2, removing it makes 0.
    QTest::newRow("sent") << "send" << qint64(2);
    QTest::newRow("removed") << "remove" << qint64(0);
}

// The detail closes while an update is sent or removed: once the service confirms, the task's
// count of updates follows all the same.
void TaskDetailTest::closedSectionStillCountsItsUpdate()
{
    QFETCH(QString, step);
    TaskScene t;
    t.loadAll();
    QCOMPARE(t.item(10)->updatesCount(), 1);
    const QJsonObject begun{{"id", 3}, {"body", "Begun"}, {"mine", true}};
    t.on("GET", "/todos/10/updates", FakeReply::data(QJsonArray{begun}));
    // Held in a unique_ptr so the section can be destroyed while its request is still running.
    auto section = std::make_unique<TaskUpdatesFeed>();
    section->setApp(&t.scene->facade());
    section->setTaskId(10);
    QTRY_VERIFY(section->feed() && !section->feed()->loading());
    const bool sending = step == "send";
    FakeReply answer = sending ? FakeReply::data(QJsonObject{{"id", 4}, {"body", "Half done"}, {"mine", true}})
                               : FakeReply::data(QJsonObject());
    // The 50ms delay makes sure the section is gone before the reply arrives.
    answer.delay = 50ms;
    const QByteArray method = sending ? "POST" : "DELETE";
    const QString path = sending ? QStringLiteral("/todos/10/updates") : QStringLiteral("/todos/10/updates/3");
    t.on(method, path, answer);
    NoticeLog notices;
    if (sending)
        section->send(QStringLiteral("Half done"), &notices.host);
    else
        section->remove(QVariant::fromValue(TaskUpdate::parse(begun)), &notices.host);
    section.reset(); // the detail closes while the service works
    QTRY_COMPARE(t.count(method, path), 1);
    QFETCH(qint64, count);
    // The count is updated from the service's answer even though the section that asked is gone.
    QTRY_COMPARE(t.item(10)->updatesCount(), count);
    // Nothing is told once the section that would show it has gone.
    QVERIFY(notices.texts.isEmpty());
}

void TaskDetailTest::sheetAddsWithTheBoardsFirstGroup()
{
    TaskScene t(QSize(480, 900));
    t.loadAll();
    t.on("POST", "/todos", FakeReply::data(taskJson(30, {{"board_id", 1}, {"group_id", 11}, {"title", "Print"}})));
    QQuickItem *screen = t.load(editorSnippet);
    QVERIFY(screen);
    // No task and board 1 opens the sheet for a new task on that board.
    QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant(1)));
    QTRY_VERIFY(t.named("titleField"));
    QCOMPARE(t.named("sheetTitle")->property("text").toString(), QStringLiteral("New task"));
    QVERIFY(t.named("groupRow")->isVisible());
    // The group defaults to the board's first group, Plan, id 11 in the request below.
    QCOMPARE(t.named("groupRow")->property("value").toString(), QStringLiteral("Plan"));
    QCOMPARE(t.named("peopleRow")->property("value").toString(), QStringLiteral("Unassigned"));
    // A blank title does nothing.
    t.click(t.named("sheetSave"));
    // Long enough for a request to have gone out if one were sent.
    QTest::qWait(50);
    QCOMPARE(t.count("POST", "/todos"), 0);
    // The padded title is sent trimmed, and a note of spaces only is left out of the request.
    t.named("titleField")->setProperty("text", "  Print  ");
    t.named("noteField")->setProperty("text", "   ");
    t.click(t.named("sheetSave"));
    // Saving ends the sheet, so its callback has run once.
    QTRY_COMPARE(screen->property("finished").toInt(), 1);
    const QJsonObject sent = t.lastTo("POST", "/todos").json().toObject();
    QCOMPARE(sent.value("title").toString(), QStringLiteral("Print"));
    QCOMPARE(sent.value("board_id").toInteger(), 1);
    QCOMPARE(sent.value("group_id").toInteger(), 11);
    QVERIFY(!sent.contains("note"));
    QTRY_VERIFY(!t.named("titleField"));
    QVERIFY(t.item(30));
}

void TaskDetailTest::sheetKeepsWhatWasTypedWhenRefused()
{
    TaskScene t(QSize(480, 900));
    t.loadAll();
    t.refuse("POST", "/todos");
    QQuickItem *screen = t.load(editorSnippet);
    QVERIFY(screen);
    QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant(1)));
    QTRY_VERIFY(t.named("titleField"));
    t.named("titleField")->setProperty("text", "Print");
    t.named("noteField")->setProperty("text", "Two copies");
    t.click(t.named("sheetSave"));
    // The refusal is shown inside the sheet, which stays open with what was typed.
    QTRY_VERIFY(t.named("sheetError")->isVisible());
    QCOMPARE(t.named("sheetError")->property("text").toString(), QStringLiteral("Refused."));
    QCOMPARE(t.named("titleField")->property("text").toString(), QStringLiteral("Print"));
    QCOMPARE(t.named("noteField")->property("text").toString(), QStringLiteral("Two copies"));
    QCOMPARE(screen->property("finished").toInt(), 0);
    // Board 1 still lists its three tasks: nothing was added.
    QCOMPARE(t.tasks().state().listOf(TasksView::board(1))->size(), 3);
}

void TaskDetailTest::sheetForPersonalTasks()
{
    TaskScene t(QSize(480, 900));
    t.loadAll();
    t.on("POST", "/todos", FakeReply::data(taskJson(31, {{"title", "Milk"}})));
    QQuickItem *screen = t.load(editorSnippet);
    QVERIFY(screen);
    // No board: a personal task, so the group and people rows are hidden.
    QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()));
    QTRY_VERIFY(t.named("titleField"));
    QVERIFY(!t.named("groupRow")->isVisible());
    QVERIFY(!t.named("peopleRow")->isVisible());
    // Each date row says which date it lacks.
    QCOMPARE(t.named("startRow")->property("value").toString(), QStringLiteral("No start date"));
    QCOMPARE(t.named("dueRow")->property("value").toString(), QStringLiteral("No due date"));
    t.named("titleField")->setProperty("text", "Milk");
    t.click(t.named("sheetSave"));
    QTRY_COMPARE(screen->property("finished").toInt(), 1);
    const QJsonObject sent = t.lastTo("POST", "/todos").json().toObject();
    // A personal task is sent with no board, group or assignees at all.
    QVERIFY(!sent.contains("board_id"));
    QVERIFY(!sent.contains("group_id"));
    QVERIFY(!sent.contains("assignee_emails"));
}

void TaskDetailTest::sheetEditsAndDeletes()
{
    TaskScene t(QSize(480, 900));
    t.loadAll();
    QJsonObject stuck = TasksFixture::task10();
    stuck.insert("status", "stuck");
    t.on("PATCH", "/todos/10", FakeReply::data(stuck));
    t.on("DELETE", "/todos/10", FakeReply::data(QJsonObject()));
    QQuickItem *screen = t.load(editorSnippet);
    QVERIFY(screen);

    // Dismissed: nothing sent.
    QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, QVariant::fromValue(*t.item(10))), Q_ARG(QVariant, QVariant(1)));
    QTRY_VERIFY(t.named("titleField"));
    QCOMPARE(t.named("sheetTitle")->property("text").toString(), QStringLiteral("Tasks"));
    QCOMPARE(t.named("peopleRow")->property("value").toString(), QStringLiteral("Ann"));
    // The third segment of the status switch is stuck, as the saved request below shows.
    t.click(itemsNamed(t.named("statusSwitch"), "segment").at(2));
    // Escape dismisses the sheet; finished counts this as well, yet the changed status is never
    // sent.
    QTest::keyClick(&t.scene->view(), Qt::Key_Escape);
    QTRY_COMPARE(screen->property("finished").toInt(), 1);
    QTRY_VERIFY(!t.named("titleField"));
    QCOMPARE(t.count("PATCH", "/todos/10"), 0);
    QCOMPARE(t.item(10)->status(), TaskStatus::todo);

    // Saved: the status changed, the same group is not sent.
    QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, QVariant::fromValue(*t.item(10))), Q_ARG(QVariant, QVariant(1)));
    QTRY_VERIFY(t.named("titleField"));
    t.click(itemsNamed(t.named("statusSwitch"), "segment").at(2));
    t.click(t.named("sheetSave"));
    QTRY_COMPARE(screen->property("finished").toInt(), 2);
    QTRY_VERIFY(!t.named("titleField"));
    const QJsonObject sent = t.lastTo("PATCH", "/todos/10").json().toObject();
    QCOMPARE(sent.value("status").toString(), QStringLiteral("stuck"));
    // The title goes out unchanged alongside the status; only the group is left out, since it did
    // not change.
    QCOMPARE(sent.value("title").toString(), QStringLiteral("Task 10"));
    QVERIFY(!sent.contains("group_id"));
    QCOMPARE(t.item(10)->status(), TaskStatus::stuck);

    // Delete, then Cancel: the task stays; Delete, then Delete: it goes.
    for (const char *answer : {"confirmCancel", "confirmDelete"}) {
        QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, QVariant::fromValue(*t.item(10))), Q_ARG(QVariant, QVariant(1)));
        QTRY_VERIFY(t.named("sheetDelete"));
        t.click(t.named("sheetDelete"));
        // The sheet closes before the confirmation appears over the screen.
        QTRY_VERIFY(!t.named("sheetDelete"));
        QTRY_VERIFY(t.named(answer));
        t.click(t.named(answer));
        QTRY_VERIFY(!t.named(answer));
    }
    QTRY_COMPARE(t.count("DELETE", "/todos/10"), 1);
    QTRY_VERIFY(!t.item(10));
}

void TaskDetailTest::pictures()
{
    // The detail as a side panel and as a page, and the edit sheet, for people to look at:
    // written into the folder VEXLO_PICTURES names (docs/screens/ of the source tree).
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    // With the variable unset the test is skipped rather than failed.
    if (folder.isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    // Above 1000 wide the detail is a side panel, below it a page; the file name follows the same
    // split.
    for (const int width : {1400, 480}) {
        TaskScene t(QSize(width, 860));
        t.loadAll();
        t.on("GET", "/todos/10/updates",
             FakeReply::data(QJsonArray{QJsonObject{{"id", 1}, {"body", "Draft sent to the printer; waiting for the proof."},
                                                    {"mine", true}, {"author", assigneeJson("ann@acme.az", "Ann")},
                                                    {"created_at", QDateTime::currentDateTimeUtc().addSecs(-7200).toString(Qt::ISODate)}}}));
        QQuickItem *shell = t.load(shellSnippet);
        QVERIFY(shell);
        QJsonObject shown = TasksFixture::task10();
        shown.insert("note", "Posters for the launch, A2 and A3.");
        shown.insert("author", assigneeJson("lale@acme.az", "Lale Aliyeva"));
        shown.insert("attachments", QJsonArray{QJsonObject{{"id", 5}, {"name", "poster.pdf"}, {"size", 482133}}});
        // The store gets the richer task as well, so the detail and the store show the same data.
        t.tasks().adopt(TodoItem::parse(shown));
        t.scene->container().read(navigatorProvider)->openTaskDetail(TodoItem::parse(shown), true);
        QTRY_VERIFY(t.named("updateTile"));
        // Lets transitions and image loading settle before the window is grabbed.
        QTest::qWait(400);
        const QImage shot = t.scene->view().grabWindow();
        QVERIFY(shot.save(folder + (width > 1000 ? "/task-detail-panel.png" : "/task-detail-page.png")));
        // The edit sheet is only captured at the narrow width.
        if (width < 1000) {
            QQuickItem *screen = t.load(editorSnippet);
            QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, QVariant::fromValue(*t.item(10))),
                                      Q_ARG(QVariant, QVariant(1)));
            QTRY_VERIFY(t.named("titleField"));
            QTest::qWait(400);
            QVERIFY(t.scene->view().grabWindow().save(folder + "/task-edit-sheet.png"));
        }
    }
}

// QTEST_MAIN supplies main(); the moc include after it is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(TaskDetailTest)
#include "tst_task_detail.moc"
