/*
 * Tests the task board view. First come its pure helpers in taskboard (grouping, kanban columns
 * and layout, new group colours, row heights) and the view phase chosen from TasksState, checked
 * with data rows. Then come QML scenes built by TaskScene, which load boards and tasks from fake
 * replies, click, type and drag through the table, kanban and menus, and check both the requests
 * recorded and the items shown. Scene tests find items by objectName, so those names are what the
 * QML must keep. Replies are registered with on() or refuse(). A delayed FakeReply holds a request
 * open while the pending state is checked.
 */
#include "features/todos/TaskBoardLayout.h"
#include "features/todos/TaskBoardModeController.h"
#include "features/todos/TaskBoardModel.h"
#include "features/todos/TaskViewProviders.h"
#include "support/RecordingNavigator.h"
#include "support/TaskScene.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

#include <functional>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// A board view over the whole window with the window's snack bar.
const QByteArray boardSnippet = R"(
    Rectangle {
        anchors.fill: parent
        color: App.c.background
        property alias view: board
        SnackHost { id: snack; objectName: "snack" }
        TaskBoardView { id: board; objectName: "boardView"; anchors.fill: parent; boardId: 1; snacks: snack }
    })";

// Hosts only the board menu button and a snack host. Each deleted signal adds one to the root's
// deleted property, so a test can tell whether a deletion was reported. loadBoardMenu sets the
// button's board after loading.
const QByteArray boardMenuSnippet = R"(
    Item {
        anchors.fill: parent
        property int deleted: 0
        property alias button: menuButton
        SnackHost { id: snack; objectName: "snack" }
        TaskBoardMenuButton { id: menuButton; x: 300; y: 10; snacks: snack; onDeleted: parent.deleted++ }
    })";

// The ids of the tasks a list of QML values holds, in order.
QList<qint64> idsOf(const QVariant &tasks)
{
    QList<qint64> out;
    for (const QVariant &task : tasks.toList())
        out.append(task.value<TodoItem>().id());
    return out;
}

QList<qint64> idsOf(const QList<TodoItem> &tasks)
{
    QList<qint64> out;
    for (const TodoItem &task : tasks)
        out.append(task.id());
    return out;
}

TaskBoard boardWith(const QJsonArray &groups)
{
    // The board has id 5, matching the board id that grouping and colour helpers pass to
    // groupJson. An empty array gives a board without groups.
    return TaskBoard::parse(QJsonObject{{"id", 5}, {"name", "Board"}, {"domain", "acme.az"}, {"groups", groups}});
}

QJsonArray coloredGroups(const QStringList &colors)
{
    // Groups get ids 100, 101, … and names G0, G1, …. A null entry removes the color key, so that
    // group has no colour at all, unlike a group with an unknown colour string.
    QJsonArray groups;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        QJsonObject group = groupJson(100 + i, 5, QStringLiteral("G%1").arg(i), colors.at(i));
        if (colors.at(i).isNull())
            group.remove("color");
        groups.append(group);
    }
    return groups;
}

// Board 1 as the service sends it, without the manage flag and with no managed domain.
void unmanage(TaskScene &t)
{
    // Drops can_manage from board 1 and answers with an empty managed list. Nothing then grants
    // management of board 1, which the test confirms with managesBoard.
    QJsonArray boards = TasksFixture::boardsJson();
    QJsonObject first = boards.at(0).toObject();
    first.remove("can_manage");
    boards.replace(0, first);
    t.on("GET", "/boards", FakeReply::data(boards, QJsonObject{{"managed", QJsonArray{}}, {"personal_open", 0}}));
}

// The created task, echoing what the add field sent.
FakeReply echoCreated(const RecordedRequest &request)
{
    // The reply copies only what was sent, so a task created without a group comes back without
    // group_id. The id is always 40, which tests look for after adding.
    const QJsonObject sent = request.json().toObject();
    QJsonObject task{{"title", sent.value("title")}, {"status", sent.value("status")}};
    if (sent.contains("board_id"))
        task.insert("board_id", sent.value("board_id"));
    if (sent.contains("group_id"))
        task.insert("group_id", sent.value("group_id"));
    return FakeReply::data(taskJson(40, task));
}

QQuickItem *visibleNamed(TaskScene &t, const QString &name)
{
    // Several items can share an objectName. Only visible ones count, and the first in allNamed
    // order is returned.
    for (QQuickItem *item : t.allNamed(name)) {
        if (item->isVisible())
            return item;
    }
    return nullptr;
}

int visibleCount(TaskScene &t, const QString &name)
{
    // Counts visible items only, so hidden header rows or menu buttons are not counted.
    int n = 0;
    for (QQuickItem *item : t.allNamed(name))
        n += item->isVisible() ? 1 : 0;
    return n;
}

// The board menu button of board `boardId`; the snippet's root counts its deletions.
QQuickItem *loadBoardMenu(TaskScene &t, qint64 boardId)
{
    // Loads the snippet, then gives the button the board from the current state. boardById is
    // dereferenced, so the boards must be loaded first and the id must exist.
    QQuickItem *root = t.load(boardMenuSnippet);
    if (root) {
        root->property("button").value<QObject *>()->setProperty(
            "board", QVariant::fromValue(*t.tasks().state().boardById(boardId)));
    }
    return root;
}

// The tooltips shown in the window now, by their texts. A tooltip's own items (its popup item,
// background and text) all have it as their QObject parent: each tooltip counts once.
QStringList shownTooltips(TaskScene &t)
{
    QStringList texts;
    QList<const QObject *> seen;
    // Walks the whole item tree from the window's root item. seen holds tooltips already counted,
    // since a tooltip's popup item, background and text all report the same owner.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        QObject *owner = item->parent();
        if (item->isVisible() && owner && owner->inherits("QQuickToolTip") && !seen.contains(owner)) {
            seen.append(owner);
            texts.append(owner->property("text").toString());
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(t.windowItem());
    return texts;
}

// Opens the menu of `button` and chooses its entry `entry`.
void choose(TaskScene &t, QQuickItem *button, const QString &entry)
{
    // The menu opens asynchronously, so the entry is awaited before the second click.
    t.click(button);
    QTRY_VERIFY(visibleNamed(t, entry));
    t.click(visibleNamed(t, entry));
}

// Types into the field as the keyboard does and presses Enter.
void typeAndEnter(TaskScene &t, QQuickItem *field, const QString &text)
{
    // Focus comes first so that Return, sent to the view window, reaches this field. Setting text
    // directly replaces typing each key.
    field->forceActiveFocus();
    field->setProperty("text", text);
    QTest::keyClick(&t.scene->view(), Qt::Key_Return);
}

// The board view in kanban mode.
void useKanban(TaskScene &t) { t.scene->container().read(taskBoardModeProvider)->set(TaskBoardMode::kanban); }

QQuickItem *column(TaskScene &t, const QString &status)
{
    // Columns are told apart by their status property, not by position.
    for (QQuickItem *item : t.allNamed("kanbanColumn")) {
        if (item->property("status").toString() == status)
            return item;
    }
    return nullptr;
}

QList<qint64> cardIds(TaskScene &t, const QString &status)
{
    // Reads the board model's columnTasks map, keyed by status string. This is the model's order,
    // not the on-screen layout.
    return idsOf(t.named("boardView")->property("board").value<QObject *>()->property("columnTasks").toMap().value(status));
}

QQuickItem *cardOf(TaskScene &t, const QString &status, int index = 0)
{
    // Searches only inside that column's slots. An index past the end gives null instead of
    // failing.
    const QList<QQuickItem *> cards = itemsNamed(column(t, status), "kanbanSlot");
    return index < cards.size() ? cards.at(index) : nullptr;
}

// Presses on `item`, moves the pointer in steps to `to` (window coordinates) and lets go.
void dragTo(TaskScene &t, QQuickItem *item, QPoint to)
{
    // Waits for polish so item positions are final. The pointer then moves in ten steps of 10 ms,
    // so the drag sees a series of moves rather than one jump.
    QQuickTest::qWaitForPolish(&t.scene->view());
    const QPoint from = centreOf(item);
    QTest::mousePress(&t.scene->view(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(&t.scene->view(), from + (to - from) * step / 10);
        QTest::qWait(10);
    }
    QTest::mouseRelease(&t.scene->view(), Qt::LeftButton, {}, to);
}

} // namespace

// The board view: how tasks are grouped and laid out, what it shows before and without its
// list, the table at both widths, managed and unmanaged boards, the add field, the group and
// board menus, and kanban columns with dragging and the narrow sheet.
class TaskBoardTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the whole test case. Tests that assert no warnings clear the log first.
    void initTestCase() { WarningLog::install(); }
    void grouping_data();
    void grouping();
    void columnsByEffectiveStatus();
    void phases_data();
    void phases();
    void kanbanLayout_data();
    void kanbanLayout();
    void newGroupColor_data();
    void newGroupColor();
    void rowHeight_data();
    void rowHeight();

    void tableRowsByWidth_data();
    void tableRowsByWidth();
    void unmanagedBoardStillEdits();
    void collapseKeepsTheList();
    void addField();
    void addFieldRefused();
    void groupMenu();
    void newGroupFromTheTable();
    void nameDialogStaysOpenUntilSaved_data();
    void nameDialogStaysOpenUntilSaved();
    void boardMenu();
    void boardMenuTooltipGoesWithTheClick();
    void boardMenuRefusedDeletion();
    void boardMenuOnBoardWithoutGroups();

    void kanbanDragging_data();
    void kanbanDragging();
    void kanbanRefusalMovesBack();
    void kanbanNarrowSheet();
    void kanbanColumnsByWidth_data();
    void kanbanColumnsByWidth();
    void kanbanAddTakesTheColumnStatus();
    void modeSwitch();
    void pictures();
};

void TaskBoardTest::grouping_data()
{
    QTest::addColumn<QJsonArray>("groups");
    QTest::addColumn<QJsonArray>("tasks");
    // Each section is written as "name#id:ids", for example "Plan#11:2,4,1,3".
    QTest::addColumn<QStringList>("expect"); // "name:id,id" per section

    // Two groups on board 5, matching the id boardWith gives.
    const QJsonArray two{groupJson(11, 5, "Plan", "#7F77DD"), groupJson(12, 5, "Build", "#1D9E75")};
    // Without groups, all tasks go to a single section named by the label passed in, with id 0.
    // Task 1's group_id 11 is ignored.
    QTest::newRow("no groups: one stand-in group named Tasks")
        << QJsonArray() << QJsonArray{taskJson(1, {{"group_id", 11}}), taskJson(2)} << QStringList{"Tasks#0:1,2"};
    // Task 2 (unknown group 99) and task 3 (no group) join the first group, Plan, in list order.
    // Task 1 stays in Build.
    QTest::newRow("unknown and empty group ids go to the first group")
        << two << QJsonArray{taskJson(1, {{"group_id", 12}}), taskJson(2, {{"group_id", 99}}), taskJson(3)}
        << QStringList{"Plan#11:2,3", "Build#12:1"};
    // Tasks 1 and 3 have done times, so they follow the open tasks 2 and 4. Task 1 moves down even
    // though its status is not done.
    QTest::newRow("tasks with a done time last, each part in list order")
        << two
        << QJsonArray{taskJson(1, {{"group_id", 11}, {"done_at", "2026-03-01T10:00:00Z"}}), taskJson(2, {{"group_id", 11}}),
                      taskJson(3, {{"group_id", 11}, {"status", "done"}, {"done_at", "2026-03-02T10:00:00Z"}}),
                      taskJson(4, {{"group_id", 11}})}
        << QStringList{"Plan#11:2,4,1,3", "Build#12:"};
    // Task 2 is marked done but has no done time, so it stays among the open tasks in list order.
    // Only task 1 moves to the end.
    QTest::newRow("done without a done time stays among the open ones")
        << two << QJsonArray{taskJson(1, {{"group_id", 11}, {"done_at", "2026-03-01T10:00:00Z"}}),
                             taskJson(2, {{"group_id", 11}, {"status", "done"}}), taskJson(3, {{"group_id", 11}})}
        << QStringList{"Plan#11:2,3,1", "Build#12:"};
    QTest::newRow("empty groups keep their place") << two << QJsonArray() << QStringList{"Plan#11:", "Build#12:"};
}

void TaskBoardTest::grouping()
{
    QFETCH(QJsonArray, groups);
    QFETCH(QJsonArray, tasks);
    QFETCH(QStringList, expect);
    QList<TodoItem> items;
    for (const QJsonValue &task : tasks)
        items.append(TodoItem::parse(task.toObject()));
    QStringList got;
    // "Tasks" is the label the fallback section takes when the board has no groups.
    const QList<taskboard::GroupTasks> sections = taskboard::groupTasks(boardWith(groups), items, "Tasks");
    for (const taskboard::GroupTasks &section : sections) {
        QStringList ids;
        for (qint64 id : idsOf(section.tasks))
            ids.append(QString::number(id));
        got.append(QStringLiteral("%1#%2:%3").arg(section.group.name()).arg(section.group.id()).arg(ids.join(',')));
        // A section is a fallback only on a board without groups, and a fallback group never has a
        // colour.
        QCOMPARE(section.fallback, groups.isEmpty());
        if (section.fallback)
            QVERIFY(!section.group.color());
    }
    QCOMPARE(got, expect);
}

void TaskBoardTest::columnsByEffectiveStatus()
{
    const QList<TodoItem> tasks{taskOf(1, {{"status", "doing"}, {"done_at", "2026-03-01T10:00:00Z"}}),
                                taskOf(2, {{"status", "done"}}), taskOf(3, {{"status", "doing"}}), taskOf(4)};
    // A done time puts a task in the done column whatever its status; a done status without
    // one counts as done too (its stored status).
    QCOMPARE(idsOf(taskboard::columnTasks(tasks, TaskStatus::done)), (QList<qint64>{1, 2}));
    QCOMPARE(idsOf(taskboard::columnTasks(tasks, TaskStatus::doing)), QList<qint64>{3});
    QCOMPARE(idsOf(taskboard::columnTasks(tasks, TaskStatus::todo)), QList<qint64>{4});
    QVERIFY(taskboard::columnTasks(tasks, TaskStatus::stuck).isEmpty());
    // A card's group: only one the board has.
    const TaskBoard board = boardWith(QJsonArray{groupJson(11, 5, "Plan", "#7F77DD")});
    // groupOf returns a group only when the board has that id. An unknown id and a missing
    // group_id both give nothing.
    QCOMPARE(taskboard::groupOf(board, taskOf(1, {{"group_id", 11}}))->name(), QStringLiteral("Plan"));
    QVERIFY(!taskboard::groupOf(board, taskOf(1, {{"group_id", 12}})));
    QVERIFY(!taskboard::groupOf(board, taskOf(1)));
    QCOMPARE(taskboard::firstGroupId(board), std::optional<qint64>(11));
    // A board without groups has no first group id, so added tasks carry no group.
    QVERIFY(!taskboard::firstGroupId(boardWith({})));
}

void TaskBoardTest::phases_data()
{
    QTest::addColumn<bool>("boardKnown");
    QTest::addColumn<bool>("boardsLoading");
    QTest::addColumn<bool>("listLoaded");
    QTest::addColumn<bool>("listError");
    QTest::addColumn<bool>("fetching");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expect");
    // The mode is stored as an int so QFETCH can carry it, and cast back when calling phaseOf.
    const int table = int(TaskBoardMode::table);
    const int kanban = int(TaskBoardMode::kanban);
    QTest::newRow("loaded, table") << true << false << true << false << false << table << "table";
    QTest::newRow("loaded, kanban") << true << false << true << false << false << kanban << "kanban";
    // Once the board's list is loaded, it shows even while the board list reloads.
    QTest::newRow("loaded while the board list reloads") << true << true << true << false << false << table << "table";
    // Without a list, a fetch in progress shows the skeleton. This wins over an earlier error, as
    // the retry row shows.
    QTest::newRow("first load runs") << true << false << false << false << true << table << "skeleton";
    QTest::newRow("first load failed") << true << false << false << true << false << table << "error";
    QTest::newRow("failed, retry running") << true << false << false << true << true << kanban << "skeleton";
    // A board not in the state is a skeleton while boards load and empty once they have loaded,
    // even if a stale list is held for it.
    QTest::newRow("unknown board while boards load") << false << true << false << false << false << table << "skeleton";
    QTest::newRow("unknown board") << false << false << false << false << false << table << "empty";
    QTest::newRow("unknown board with a stale list") << false << false << true << false << false << kanban << "empty";
}

void TaskBoardTest::phases()
{
    QFETCH(bool, boardKnown);
    QFETCH(bool, boardsLoading);
    QFETCH(bool, listLoaded);
    QFETCH(bool, listError);
    QFETCH(bool, fetching);
    QFETCH(int, mode);
    QFETCH(QString, expect);
    // Board 5 is the id boardWith uses, so boardKnown puts a matching board in the state.
    const TasksView view = TasksView::board(5);
    TasksState state;
    state.loading = boardsLoading;
    if (boardKnown)
        state.boards = {boardWith({})};
    if (listLoaded)
        state.lists = {{view, {taskOf(1, {{"board_id", 5}})}}};
    if (listError)
        state.listErrors.insert(view, ApiError(ApiErrorKind::network, "Offline."));
    if (fetching)
        state.fetching.insert(view);
    QCOMPARE(TaskBoardModel::phaseOf(state, 5, TaskBoardMode(mode)), expect);
}

void TaskBoardTest::kanbanLayout_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("wideWindow");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qreal>("column");
    // Room = width - 2 × inset - 36.
    QTest::newRow("wide window, room 800: four of 200") << 868.0 << true << true << 200.0;
    QTest::newRow("wide window, room 799: strip of 300") << 867.0 << true << false << 300.0;
    // Narrow windows use insets of 12, so 860 − 24 − 36 = 800 fits and 859 does not.
    QTest::newRow("narrow window, room 800") << 860.0 << false << true << 200.0;
    QTest::newRow("narrow window, room 799") << 859.0 << false << false << 300.0;
    // On a phone the strip column is 0.82 × 360 = 295.2 rather than 300.
    QTest::newRow("phone: 0.82 of the width") << 360.0 << false << false << 295.2;
    // 1268 − 32 − 36 = 1200 of room, shared by four columns of 300.
    QTest::newRow("wide: room shared") << 1268.0 << true << true << 300.0;
}

void TaskBoardTest::kanbanLayout()
{
    QFETCH(qreal, width);
    QFETCH(bool, wideWindow);
    QFETCH(bool, fits);
    QFETCH(qreal, column);
    const taskboard::KanbanLayout layout = taskboard::kanbanLayout(width, wideWindow);
    // The inset depends only on the window kind: 16 for wide, 12 otherwise.
    QCOMPARE(layout.inset, wideWindow ? 16.0 : 12.0);
    QCOMPARE(layout.fits, fits);
    QCOMPARE(layout.columnWidth, column);
}

void TaskBoardTest::newGroupColor_data()
{
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<QString>("expect");
    QTest::newRow("none") << QStringList() << "#7F77DD";
    // The first palette entry is taken even though the second is written in lower case, so the
    // third is chosen.
    QTest::newRow("letter case ignored") << QStringList{"#7F77DD", "#1d9e75"} << "#D85A30";
    // The first, second and fourth entries are used, so the free third entry wins over the fifth.
    QTest::newRow("gaps are filled first") << QStringList{"#1D9E75", "#7f77dd", "#378ADD"} << "#D85A30";
    // Groups without colour or with colours outside the palette leave all entries free, so the
    // first is returned.
    QTest::newRow("no colour and foreign colours do not count")
        << QStringList{QString(), "#123456", "#abcdef"} << "#7F77DD";
    const QStringList all{"#7F77DD", "#1D9E75", "#D85A30", "#378ADD", "#BA7517", "#D4537E", "#639922", "#888780"};
    // With no palette entry free, the choice is the group count modulo 8: eight groups give entry
    // 0, and nine give entry 1.
    QTest::newRow("all eight used: 8 mod 8") << all << "#7F77DD";
    QTest::newRow("nine groups using them: 9 mod 8") << (QStringList(all) << "#7F77DD") << "#1D9E75";
}

void TaskBoardTest::newGroupColor()
{
    QFETCH(QStringList, used);
    QFETCH(QString, expect);
    QList<TaskGroup> groups;
    for (const QJsonValue &group : coloredGroups(used))
        groups.append(TaskGroup::parse(group.toObject()));
    QCOMPARE(taskboard::newGroupColor(groups), expect);
}

void TaskBoardTest::rowHeight_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("expect");
    // Rows are 44 × scale, never below 44 and never above 76: 0.8 gives 44, 1.5 gives 66, and 2.0
    // stops at 76 instead of 88.
    QTest::newRow("1") << 1.0 << 44.0;
    QTest::newRow("smaller never below 44") << 0.8 << 44.0;
    QTest::newRow("1.5") << 1.5 << 66.0;
    QTest::newRow("2 stops at 76") << 2.0 << 76.0;
}

void TaskBoardTest::rowHeight()
{
    QFETCH(qreal, scale);
    QFETCH(qreal, expect);
    QCOMPARE(taskboard::rowHeight(scale), expect);
}

void TaskBoardTest::tableRowsByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    // 720 is the narrowest width that shows the table with columns. At 719 the rows switch to
    // compact rows.
    QTest::newRow("720: columns") << 720 << true;
    QTest::newRow("719: compact rows") << 719 << false;
}

void TaskBoardTest::tableRowsByWidth()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    // Cleared before the scene is built, so only this test's warnings are counted at the end.
    WarningLog::clear();
    TaskScene t(QSize(width, 800));
    // Records navigation requests. taskDetails holds one pair per opened task, with the task
    // first.
    RecordingNavigator &navigator = RecordingNavigator::install(t.scene->container());
    t.loadAll();
    QVERIFY(t.load(boardSnippet));
    QTRY_VERIFY(t.named("boardTable"));
    QCOMPARE(t.named("boardTable")->width(), qreal(width));
    // The fixture board 1 has two groups and three tasks.
    QTRY_COMPARE(t.allNamed("groupSection").size(), 2);
    // Header rows exist only in the wide layout. Narrow sections show compact rows instead of
    // table rows.
    QCOMPARE(visibleCount(t, "headerRow"), wide ? 2 : 0);
    QCOMPARE(t.allNamed("tableRow").size(), wide ? 3 : 0);
    QCOMPARE(t.allNamed("compactRow").size(), wide ? 0 : 3);
    // Group 11 holds 10 and, after it, the done 12; group 12 holds 11.
    const QList<QQuickItem *> sections = t.allNamed("groupSection");
    QCOMPARE(itemNamed(sections.at(0), "groupName")->property("text").toString(), QStringLiteral("Plan"));
    QCOMPARE(itemNamed(sections.at(0), "groupCount")->property("text").toString(), QStringLiteral("2 tasks"));
    QCOMPARE(itemNamed(sections.at(1), "groupCount")->property("text").toString(), QStringLiteral("1 task"));
    QStringList titles;
    for (QQuickItem *title : itemsNamed(sections.at(0), "rowTitle"))
        titles.append(title->property("text").toString());
    QCOMPARE(titles, (QStringList{"Task 10", "Task 12"}));
    // A managed board: group menus and "New group".
    QCOMPARE(visibleCount(t, "groupMenuButton"), 2);
    QVERIFY(visibleNamed(t, "newGroupButton"));
    // The title opens the task.
    t.click(itemNamed(sections.at(0), wide ? "taskCell" : "compactRow"));
    QTRY_COMPARE(navigator.taskDetails.size(), 1);
    QCOMPARE(navigator.taskDetails.at(0).first.id(), 10);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TaskBoardTest::unmanagedBoardStillEdits()
{
    TaskScene t(QSize(1200, 800));
    unmanage(t);
    t.loadAll();
    // Confirms that the unmanaged setup took effect before the UI is checked.
    QVERIFY(!t.tasks().state().managesBoard(*t.tasks().state().boardById(1)));
    t.on("POST", "/todos", echoCreated);
    // The reply for task 11 carries the stuck status, which the store takes on at the end.
    t.on("PATCH", "/todos/11", FakeReply::data(taskJson(11, {{"board_id", 1}, {"group_id", 12}, {"status", "stuck"}})));
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(t.allNamed("tableRow").size(), 3);
    // Management controls are hidden on an unmanaged board, yet adding tasks and editing cells
    // still work below.
    QCOMPARE(visibleCount(t, "groupMenuButton"), 0);
    QVERIFY(!visibleNamed(t, "newGroupButton"));
    // The add field of the second group.
    QQuickItem *field = itemNamed(t.allNamed("groupSection").at(1), "addField");
    typeAndEnter(t, field, "Order paper");
    QTRY_COMPARE(t.count("POST", "/todos"), 1);
    const QJsonObject sent = t.lastTo("POST", "/todos").json().toObject();
    QCOMPARE(sent.value("group_id").toInteger(), 12);
    QCOMPARE(sent.value("board_id").toInteger(), 1);
    QCOMPARE(sent.value("status").toString(), QStringLiteral("todo"));
    // The echoed task is added to the table without a reload.
    QTRY_COMPARE(t.allNamed("tableRow").size(), 4);
    // A cell edit: the status cell of task 11 opens the picker, the pick sets it.
    QQuickItem *row = itemNamed(t.allNamed("groupSection").at(1), "tableRow");
    t.click(itemNamed(row, "statusCell"));
    QTRY_VERIFY(!t.allNamed("choiceRow").isEmpty());
    // The third choice in the picker is the one that sends stuck, as the PATCH check below
    // confirms.
    t.click(t.allNamed("choiceRow").at(2));
    QTRY_COMPARE(t.count("PATCH", "/todos/11"), 1);
    QCOMPARE(t.lastTo("PATCH", "/todos/11").json().toObject().value("status").toString(), QStringLiteral("stuck"));
    QTRY_COMPARE(t.item(11)->status(), TaskStatus::stuck);
}

void TaskBoardTest::collapseKeepsTheList()
{
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(t.allNamed("tableRow").size(), 3);
    // The view loads the board's tasks once when it is placed. The count checked after expanding
    // shows that collapsing did not reload them.
    QTRY_COMPARE(t.count("GET", "/todos"), 1); // the view's own load when placed
    QQuickItem *first = t.allNamed("groupSection").at(0);
    t.click(itemNamed(first, "groupToggle"));
    QTRY_VERIFY(!itemNamed(first, "groupBox")->isVisible());
    QCOMPARE(itemNamed(first, "groupChevron")->property("name").toString(), QStringLiteral("chevron_right"));
    // Name, colour and count stay.
    QVERIFY(itemNamed(first, "groupName")->isVisible());
    QCOMPARE(itemNamed(first, "groupCount")->property("text").toString(), QStringLiteral("2 tasks"));
    // Collapse state is kept by group id in a shared provider, apart from the section item.
    QVERIFY(t.scene->container().read(collapsedGroupsProvider)->isCollapsed(11));
    t.click(itemNamed(first, "groupToggle"));
    QTRY_VERIFY(itemNamed(first, "groupBox")->isVisible());
    QCOMPARE(t.allNamed("tableRow").size(), 3);
    QCOMPARE(t.count("GET", "/todos"), 1);
}

void TaskBoardTest::addField()
{
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(t.allNamed("tableRow").size(), 3);
    int created = 0;
    // Wraps echoCreated to count only the POSTs this test causes.
    t.on("POST", "/todos", [&created](const RecordedRequest &request) {
        ++created;
        return echoCreated(request);
    });
    QQuickItem *field = itemNamed(t.allNamed("groupSection").at(0), "addField");
    // Blanks send nothing.
    typeAndEnter(t, field, "");
    typeAndEnter(t, field, "   ");
    // Blank and blank-only titles are given time to send and must not.
    QTest::qWait(100);
    QCOMPARE(created, 0);
    // A title is sent trimmed; the field empties, keeps the focus, and the task ends its group.
    typeAndEnter(t, field, "  Print posters  ");
    QTRY_COMPARE(created, 1);
    QCOMPARE(t.lastTo("POST", "/todos").json().toObject().value("title").toString(), QStringLiteral("Print posters"));
    QTRY_COMPARE(field->property("text").toString(), QString());
    QTRY_VERIFY(field->hasActiveFocus());
    // The field stays enabled after a successful add, ready for the next title.
    QVERIFY(field->isEnabled());
    QTRY_COMPARE(t.allNamed("tableRow").size(), 4);
    QStringList titles;
    for (QQuickItem *title : itemsNamed(t.allNamed("groupSection").at(0), "rowTitle"))
        titles.append(title->property("text").toString());
    // Open tasks first: the new one after 10, the done 12 last.
    QCOMPARE(titles, (QStringList{"Task 10", "Print posters", "Task 12"}));
}

void TaskBoardTest::addFieldRefused()
{
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(t.allNamed("tableRow").size(), 3);
    t.refuse("POST", "/todos");
    QQuickItem *field = itemNamed(t.allNamed("groupSection").at(1), "addField");
    typeAndEnter(t, field, "Hire a printer");
    QTRY_COMPARE(t.snackText(), QStringLiteral("Refused."));
    QTRY_VERIFY(field->isEnabled());
    // The typed title is kept, untrimmed, so the user can send it again. No row is added.
    QCOMPARE(field->property("text").toString(), QStringLiteral("Hire a printer"));
    QTRY_VERIFY(field->hasActiveFocus());
    QCOMPARE(t.allNamed("tableRow").size(), 3);
}

void TaskBoardTest::groupMenu()
{
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(t.allNamed("groupSection").size(), 2);
    // Two groups: "Delete group" is offered; deleting moves the tasks to the first group.
    t.on("DELETE", "/groups/12", FakeReply::empty(204));
    choose(t, itemNamed(t.allNamed("groupSection").at(1), "groupMenuButton"), "groupMenuDelete");
    QTRY_VERIFY(t.named("confirmDelete"));
    QCOMPARE(t.named("confirmTitle")->property("text").toString(), QStringLiteral("Delete the group “Build”?"));
    QCOMPARE(t.named("confirmMessage")->property("text").toString(),
             QStringLiteral("Its tasks will move to the board's first group."));
    t.click(t.named("confirmDelete"));
    QTRY_COMPARE(t.count("DELETE", "/groups/12"), 1);
    // Its task 11 is shown in the first group.
    QTRY_COMPARE(t.allNamed("groupSection").size(), 1);
    QTRY_COMPARE(itemNamed(t.allNamed("groupSection").at(0), "groupCount")->property("text").toString(),
                 QStringLiteral("3 tasks"));

    // Rename, and a colour sent even when it is the current one.
    t.on("PATCH", "/groups/11", [](const RecordedRequest &request) {
        QJsonObject answer = groupJson(11, 1, "Plan", "#7F77DD");
        const QJsonObject sent = request.json().toObject();
        for (auto it = sent.begin(); it != sent.end(); ++it)
            answer.insert(it.key(), it.value());
        return FakeReply::data(answer);
    });
    QQuickItem *first = t.allNamed("groupSection").at(0);
    choose(t, itemNamed(first, "groupMenuButton"), "groupMenuRename");
    QTRY_VERIFY(t.named("nameField"));
    QCOMPARE(t.named("nameField")->property("text").toString(), QStringLiteral("Plan"));
    QCOMPARE(t.named("nameField")->property("placeholderText").toString(), QStringLiteral("Group name"));
    t.named("nameField")->setProperty("text", "Planning");
    t.click(t.named("nameSave"));
    QTRY_COMPARE(t.count("PATCH", "/groups/11"), 1);
    QCOMPARE(t.lastTo("PATCH", "/groups/11").json().toObject().value("name").toString(), QStringLiteral("Planning"));
    QTRY_COMPARE(itemNamed(t.allNamed("groupSection").at(0), "groupName")->property("text").toString(),
                 QStringLiteral("Planning"));
    // The dialog closes only after the reply arrives, with the name already updated.
    QTRY_VERIFY(!t.named("nameField")); // the dialog closes once renamed

    // One group left: no "Delete group".
    first = t.allNamed("groupSection").at(0);
    t.click(itemNamed(first, "groupMenuButton"));
    QTRY_VERIFY(visibleNamed(t, "groupMenuColor"));
    // With one group left, Delete group is not offered, though Colour still is.
    QVERIFY(!visibleNamed(t, "groupMenuDelete"));
    t.click(visibleNamed(t, "groupMenuColor"));
    QTRY_VERIFY(t.named("currentSwatch"));
    // Picking the swatch already in use still sends a PATCH, the second for this group.
    t.click(t.named("currentSwatch"));
    QTRY_COMPARE(t.count("PATCH", "/groups/11"), 2);
    QCOMPARE(t.lastTo("PATCH", "/groups/11").json().toObject().value("color").toString(), QStringLiteral("#7F77DD"));
}

void TaskBoardTest::newGroupFromTheTable()
{
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    // The created group has id 13 and echoes the name and colour sent.
    t.on("POST", "/boards/1/groups", [](const RecordedRequest &request) {
        const QJsonObject sent = request.json().toObject();
        return FakeReply::data(groupJson(13, 1, sent.value("name").toString(), sent.value("color").toString()));
    });
    QVERIFY(t.load(boardSnippet));
    QTRY_VERIFY(visibleNamed(t, "newGroupButton"));
    t.click(visibleNamed(t, "newGroupButton"));
    QTRY_VERIFY(t.named("nameField"));
    QCOMPARE(t.named("nameTitle")->property("text").toString(), QStringLiteral("New group"));
    QCOMPARE(t.named("nameField")->property("text").toString(), QString());
    t.named("nameField")->setProperty("text", "Ship");
    t.click(t.named("nameSave"));
    QTRY_COMPARE(t.count("POST", "/boards/1/groups"), 1);
    // "#7F77DD" and "#1D9E75" are taken.
    const QJsonObject sent = t.lastTo("POST", "/boards/1/groups").json().toObject();
    QCOMPARE(sent.value("name").toString(), QStringLiteral("Ship"));
    // The fixture groups already use the first two palette entries, so the third is sent.
    QCOMPARE(sent.value("color").toString(), QStringLiteral("#D85A30"));
    // The new group appears as a third section.
    QTRY_COMPARE(t.allNamed("groupSection").size(), 3);
}

void TaskBoardTest::nameDialogStaysOpenUntilSaved_data()
{
    // "table" is the New group button. Values starting with boardMenu are board menu entries, and
    // the rest are group menu entries.
    QTest::addColumn<QString>("from"); // what opens the dialog
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("saved"); // the service's answer once it accepts
    QTest::newRow("new group from the table")
        << "table" << QByteArray("POST") << "/boards/1/groups" << groupJson(13, 1, "Ship", "#D85A30");
    QTest::newRow("new group from the board menu")
        << "boardMenuGroup" << QByteArray("POST") << "/boards/1/groups" << groupJson(13, 1, "Ship", "#D85A30");
    QTest::newRow("board rename") << "boardMenuRename" << QByteArray("PATCH") << "/boards/1"
                                  << QJsonObject{{"id", 1}, {"name", "Ship"}};
    QTest::newRow("group rename") << "groupMenuRename" << QByteArray("PATCH") << "/groups/11"
                                  << groupJson(11, 1, "Ship", "#7F77DD");
}

// Regression: the name dialog closed as soon as it was saved, so a refusal lost the typed
// name. It now waits for the answer (a second Enter sends nothing), stays with the name on a
// refusal and closes once the change is made.
void TaskBoardTest::nameDialogStaysOpenUntilSaved()
{
    QFETCH(QString, from);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, saved);
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    // The 300 ms delay keeps the request pending, so the disabled field and the ignored second
    // send can be checked.
    FakeReply refusal = FakeReply::json(422, QJsonObject{{"message", "Refused."}});
    refusal.delay = std::chrono::milliseconds(300);
    t.on(method, path, refusal);
    WarningLog::clear();
    // Board menu rows load only the menu button. The others load the full board view and wait for
    // its two sections.
    if (from.startsWith("boardMenu")) {
        QVERIFY(loadBoardMenu(t, 1));
        choose(t, t.named("boardMenuButton"), from);
    } else {
        QVERIFY(t.load(boardSnippet));
        QTRY_COMPARE(t.allNamed("groupSection").size(), 2);
        if (from == "table")
            t.click(visibleNamed(t, "newGroupButton"));
        else
            choose(t, itemNamed(t.allNamed("groupSection").at(0), "groupMenuButton"), from);
    }
    QTRY_VERIFY(t.named("nameField"));
    QQuickItem *field = t.named("nameField");
    // The trailing space is trimmed in the request, but the field keeps it, as the check after the
    // refusal shows.
    typeAndEnter(t, field, "Ship ");

    // On its way: the dialog waits, and a second Enter sends nothing.
    QTRY_COMPARE(t.count(method, path), 1);
    QCOMPARE(t.lastTo(method, path).json().toObject().value("name").toString(), QStringLiteral("Ship"));
    QVERIFY(!field->isEnabled());
    // Both a second Return and a Save click while pending must leave the request count at one.
    QTest::keyClick(&t.scene->view(), Qt::Key_Return);
    t.click(t.named("nameSave"));

    // Refused: the dialog stays with the name, ready to send again, and the error shows.
    QTRY_COMPARE(t.snackText(), QStringLiteral("Refused."));
    QTRY_VERIFY(field->isEnabled());
    QCOMPARE(t.count(method, path), 1);
    // The same item is still there, so the dialog was neither closed nor rebuilt.
    QCOMPARE(t.named("nameField"), field);
    QVERIFY(field->isVisible());
    QCOMPARE(field->property("text").toString(), QStringLiteral("Ship "));
    QVERIFY(field->hasActiveFocus());

    // Replaces the refusal with a successful reply for the next attempt.
    t.on(method, path, FakeReply::data(saved));
    t.click(t.named("nameSave"));
    QTRY_VERIFY(!t.named("nameField"));
    QCOMPARE(t.count(method, path), 2);
    // Depending on the row, "Ship" ends up as the board's name or as one of its groups' names, so
    // both are searched.
    const TaskBoard board = *t.tasks().state().boardById(1);
    QStringList names{board.name()};
    for (const TaskGroup &group : board.groups())
        names.append(group.name());
    QVERIFY2(names.contains("Ship"), qPrintable(names.join(',')));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TaskBoardTest::boardMenu()
{
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    QQuickItem *root = loadBoardMenu(t, 1);
    QVERIFY(root);
    t.on("PATCH", "/boards/1", FakeReply::data(QJsonObject{{"id", 1}, {"name", "Go live"}}));
    // The rename dialog opens filled with the board's current name.
    choose(t, t.named("boardMenuButton"), "boardMenuRename");
    QTRY_VERIFY(t.named("nameField"));
    QCOMPARE(t.named("nameField")->property("placeholderText").toString(), QStringLiteral("Board name"));
    QCOMPARE(t.named("nameField")->property("text").toString(), QStringLiteral("Launch"));
    t.named("nameField")->setProperty("text", "Go live");
    t.click(t.named("nameSave"));
    // The state takes the new name from the reply.
    QTRY_COMPARE(t.tasks().state().boardById(1)->name(), QStringLiteral("Go live"));
    QTRY_VERIFY(!t.named("nameField")); // the dialog closes once renamed

    t.on("DELETE", "/boards/1", FakeReply::empty(204));
    choose(t, t.named("boardMenuButton"), "boardMenuDelete");
    QTRY_VERIFY(t.named("confirmDelete"));
    // The confirmation still names Launch, although the state now holds Go live.
    QCOMPARE(t.named("confirmTitle")->property("text").toString(), QStringLiteral("Delete the board “Launch”?"));
    QCOMPARE(t.named("confirmMessage")->property("text").toString(),
             QStringLiteral("Deleting the board also deletes all of its tasks."));
    // A dismissal does nothing.
    t.click(t.named("confirmCancel"));
    // Gives a stray request time to be sent before checking that none was.
    QTest::qWait(50);
    QCOMPARE(t.count("DELETE", "/boards/1"), 0);
    choose(t, t.named("boardMenuButton"), "boardMenuDelete");
    QTRY_VERIFY(t.named("confirmDelete"));
    t.click(t.named("confirmDelete"));
    // Confirming emits deleted once, and the board leaves the state.
    QTRY_COMPARE(root->property("deleted").toInt(), 1);
    QVERIFY(!t.tasks().state().boardById(1));
}

// The board's name shows while the pointer rests on the menu button; the click that opens the
// menu takes it away, and it stays away while the pointer has not left.
void TaskBoardTest::boardMenuTooltipGoesWithTheClick()
{
    TaskScene t(QSize(800, 600));
    t.loadAll();
    QQuickItem *root = loadBoardMenu(t, 1);
    QVERIFY(root);
    auto *button = qobject_cast<QQuickItem *>(root->property("button").value<QObject *>());
    // Turned on so the hovered property follows the pointer.
    button->setProperty("hoverEnabled", true);
    QQuickTest::qWaitForPolish(&t.scene->view());
    // Two moves, first beside the centre and then onto it, so the view sees the pointer arrive
    // over the button.
    QTest::mouseMove(&t.scene->view(), centreOf(button) + QPoint(-3, 0));
    QTest::mouseMove(&t.scene->view(), centreOf(button));
    QTRY_VERIFY(button->property("hovered").toBool());
    QTRY_COMPARE(shownTooltips(t), QStringList{"Launch"});
    t.click(button);
    QTRY_VERIFY(visibleNamed(t, "boardMenuRename"));
    // The tooltip is gone after the click while the pointer is still over the button.
    QTRY_COMPARE(shownTooltips(t), QStringList());
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TaskBoardTest::boardMenuRefusedDeletion()
{
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    QQuickItem *root = loadBoardMenu(t, 1);
    QVERIFY(root);
    // The deletion is answered with 403.
    t.refuse("DELETE", "/boards/1", 403);
    choose(t, t.named("boardMenuButton"), "boardMenuDelete");
    QTRY_VERIFY(t.named("confirmDelete"));
    t.click(t.named("confirmDelete"));
    QTRY_COMPARE(t.snackText(), QStringLiteral("Refused."));
    QTest::qWait(50);
    // A refused deletion emits no deleted signal and keeps the board in the state.
    QCOMPARE(root->property("deleted").toInt(), 0);
    QVERIFY(t.tasks().state().boardById(1));
}

void TaskBoardTest::boardMenuOnBoardWithoutGroups()
{
    // Board 2 without groups: the table has no "New group", the board menu has.
    TaskScene t(QSize(1200, 800));
    QJsonArray boards = TasksFixture::boardsJson();
    // Board 2 is given an empty groups array, and its only task, 50, has no group.
    QJsonObject bare = boards.at(1).toObject();
    bare.insert("groups", QJsonArray());
    boards.replace(1, bare);
    t.on("GET", "/boards", FakeReply::data(boards, TasksFixture::boardsMeta()));
    t.on("GET", "/todos", FakeReply::data(QJsonArray{taskJson(50, {{"board_id", 2}})}));
    t.on("POST", "/boards/2/groups", [](const RecordedRequest &request) {
        const QJsonObject sent = request.json().toObject();
        return FakeReply::data(groupJson(22, 2, sent.value("name").toString(), sent.value("color").toString()));
    });
    t.on("POST", "/todos", echoCreated);
    t.loadAll();
    QQuickItem *view = t.load(boardSnippet);
    QVERIFY(view);
    // The snippet loads board 1. Switching to board 2 afterwards also checks that the view follows
    // a changed boardId.
    view->property("view").value<QObject *>()->setProperty("boardId", 2);
    QTRY_COMPARE(t.allNamed("groupSection").size(), 1);
    QQuickItem *section = t.allNamed("groupSection").at(0);
    // The board has no groups, so one fallback section named Tasks appears, and its group menu
    // button is hidden.
    QTRY_COMPARE(itemNamed(section, "groupName")->property("text").toString(), QStringLiteral("Tasks"));
    QVERIFY(!itemNamed(section, "groupMenuButton")->isVisible());
    QVERIFY(!visibleNamed(t, "newGroupButton"));
    // A task added there has no group.
    typeAndEnter(t, itemNamed(section, "addField"), "Loose end");
    QTRY_COMPARE(t.count("POST", "/todos"), 1);
    // The add field on the fallback section sends no group_id, because the board has no first
    // group.
    QVERIFY(!t.lastTo("POST", "/todos").json().toObject().contains("group_id"));

    QVERIFY(loadBoardMenu(t, 2));
    choose(t, t.named("boardMenuButton"), "boardMenuGroup");
    QTRY_VERIFY(t.named("nameField"));
    t.named("nameField")->setProperty("text", "First");
    t.click(t.named("nameSave"));
    QTRY_COMPARE(t.count("POST", "/boards/2/groups"), 1);
    // With no groups yet, the first palette colour is sent.
    QCOMPARE(t.lastTo("POST", "/boards/2/groups").json().toObject().value("color").toString(), QStringLiteral("#7F77DD"));
    // The new group is added to board 2 in the state.
    QTRY_COMPARE(t.tasks().state().boardById(2)->groups().size(), 1);
}

void TaskBoardTest::kanbanDragging_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("call");
    // Dropping a card on its own column sends nothing. Other columns send the target status.
    QTest::newRow("its own column: nothing") << "todo" << false;
    QTest::newRow("working on it") << "doing" << true;
    QTest::newRow("done sets the done time") << "done" << true;
}

void TaskBoardTest::kanbanDragging()
{
    QFETCH(QString, target);
    QFETCH(bool, call);
    TaskScene t(QSize(1200, 800));
    useKanban(t);
    t.loadAll();
    // The reply carries the target status. Its 300 ms delay lets the test see the card moved
    // before the server answers.
    FakeReply answer = FakeReply::data(taskJson(10, {{"board_id", 1}, {"group_id", 11}, {"status", target}}));
    answer.delay = std::chrono::milliseconds(300);
    t.on("PATCH", "/todos/10", answer);
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(t.allNamed("kanbanColumn").size(), 4);
    QTRY_COMPARE(cardIds(t, "todo"), (QList<qint64>{10, 11}));
    QCOMPARE(cardIds(t, "done"), QList<qint64>{12});
    QCOMPARE(itemNamed(column(t, "doing"), "columnCount")->property("text").toString(), QStringLiteral("0"));
    QVERIFY(itemNamed(column(t, "doing"), "columnAddField"));

    QQuickTest::qWaitForPolish(&t.scene->view());
    QQuickItem *card = cardOf(t, "todo");
    QVERIFY(card);
    QQuickItem *goal = column(t, target);
    // The drop point is 60 px above the column's bottom, inside the column below its cards.
    const QPoint to = goal->mapToScene(QPointF(goal->width() / 2, goal->height() - 60)).toPoint();
    // While it hovers, only another column lights up.
    QQuickTest::qWaitForPolish(&t.scene->view());
    const QPoint from = centreOf(card);
    QTest::mousePress(&t.scene->view(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(&t.scene->view(), from + (to - from) * step / 10);
        QTest::qWait(10);
    }
    // During the drag the card fades to 0.35 while a ghost follows the pointer.
    QTRY_COMPARE(card->opacity(), 0.35);
    QTRY_VERIFY(visibleNamed(t, "cardGhost"));
    // Only a column other than the card's own lights up under the pointer.
    QCOMPARE(goal->property("hovered").toBool(), call);
    QTest::mouseRelease(&t.scene->view(), Qt::LeftButton, {}, to);
    if (!call) {
        QTest::qWait(100);
        QCOMPARE(t.count("PATCH", "/todos/10"), 0);
        QCOMPARE(cardIds(t, "todo"), (QList<qint64>{10, 11}));
        return;
    }
    // Moved at once, before the server has answered.
    QTRY_COMPARE(cardIds(t, target).value(0), 10);
    // Dropping on done also sets a done time locally, before the reply.
    QCOMPARE(t.item(10)->doneAt().has_value(), target == "done");
    QCOMPARE(cardIds(t, "todo"), QList<qint64>{11});
    QTRY_COMPARE(t.count("PATCH", "/todos/10"), 1);
    QCOMPARE(t.lastTo("PATCH", "/todos/10").json().toObject().value("status").toString(), target);
    // The highlight clears once the card is dropped.
    QVERIFY(!goal->property("hovered").toBool());
}

void TaskBoardTest::kanbanRefusalMovesBack()
{
    TaskScene t(QSize(1200, 800));
    useKanban(t);
    t.loadAll();
    FakeReply refusal = FakeReply::json(403, QJsonObject{{"message", "Refused."}});
    refusal.delay = std::chrono::milliseconds(300);
    t.on("PATCH", "/todos/11", refusal);
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(cardIds(t, "todo"), (QList<qint64>{10, 11}));
    QQuickTest::qWaitForPolish(&t.scene->view());
    QQuickItem *goal = column(t, "stuck");
    dragTo(t, cardOf(t, "todo", 1), goal->mapToScene(QPointF(goal->width() / 2, 200)).toPoint());
    QTRY_COMPARE(cardIds(t, "stuck"), QList<qint64>{11});
    QTRY_COMPARE(t.snackText(), QStringLiteral("Refused."));
    QCOMPARE(cardIds(t, "stuck"), QList<qint64>());
    QCOMPARE(cardIds(t, "todo"), (QList<qint64>{10, 11}));
}

void TaskBoardTest::kanbanNarrowSheet()
{
    // 900 is below 1000, where dragging is off and a tap opens a status sheet instead.
    TaskScene t(QSize(900, 800));
    RecordingNavigator &navigator = RecordingNavigator::install(t.scene->container());
    useKanban(t);
    t.loadAll();
    t.on("PATCH", "/todos/10", FakeReply::data(taskJson(10, {{"board_id", 1}, {"group_id", 11}, {"status", "doing"}})));
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(cardIds(t, "todo"), (QList<qint64>{10, 11}));
    // No dragging below 1000.
    QQuickTest::qWaitForPolish(&t.scene->view());
    QQuickItem *goal = column(t, "doing");
    dragTo(t, cardOf(t, "todo"), goal->mapToScene(QPointF(goal->width() / 2, 200)).toPoint());
    QTest::qWait(100);
    QVERIFY(!visibleNamed(t, "cardGhost"));
    QCOMPARE(t.count("PATCH", "/todos/10"), 0);
    // The attempted drag did not open the sheet either.
    QCOMPARE(t.allNamed("sheetStatus").size(), 0);
    // The sheet: the current status is ticked and does nothing.
    const auto openSheet = [&t] {
        t.click(cardOf(t, "todo"));
        // The sheet lists four statuses.
        QTRY_COMPARE(t.allNamed("sheetStatus").size(), 4);
    };
    openSheet();
    QCOMPARE(visibleCount(t, "sheetTick"), 1);
    QVERIFY(itemNamed(t.allNamed("sheetStatus").at(0), "sheetTick")->isVisible());
    t.click(t.allNamed("sheetStatus").at(0));
    QTRY_COMPARE(t.allNamed("sheetStatus").size(), 0);
    QTest::qWait(50);
    QCOMPARE(t.count("PATCH", "/todos/10"), 0);
    // Open task.
    openSheet();
    t.click(t.named("sheetOpen"));
    QTRY_COMPARE(navigator.taskDetails.size(), 1);
    QCOMPARE(navigator.taskDetails.at(0).first.id(), 10);
    // Another status sets it.
    QTRY_COMPARE(t.allNamed("sheetStatus").size(), 0);
    openSheet();
    // The second entry is doing, which the reply and the column confirm.
    t.click(t.allNamed("sheetStatus").at(1));
    QTRY_COMPARE(t.count("PATCH", "/todos/10"), 1);
    QTRY_COMPARE(cardIds(t, "doing"), QList<qint64>{10});
}

void TaskBoardTest::kanbanColumnsByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("column");
    // A window below 1000: insets of 12, room = width - 60.
    QTest::newRow("room 800: four of 200") << 860 << 200.0;
    QTest::newRow("room 799: strip of 300") << 859 << 300.0;
}

void TaskBoardTest::kanbanColumnsByWidth()
{
    QFETCH(int, width);
    QFETCH(qreal, column);
    TaskScene t(QSize(width, 700));
    useKanban(t);
    t.loadAll();
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(t.allNamed("kanbanColumn").size(), 4);
    for (QQuickItem *item : t.allNamed("kanbanColumn"))
        QCOMPARE(item->width(), column);
    QQuickItem *strip = t.named("kanbanStrip");
    QCOMPARE(strip->property("interactive").toBool(), column > 200);
    QTRY_COMPARE(strip->property("contentWidth").toReal() > width, column > 200);
}

void TaskBoardTest::kanbanAddTakesTheColumnStatus()
{
    TaskScene t(QSize(1200, 800));
    useKanban(t);
    t.loadAll();
    t.on("POST", "/todos", echoCreated);
    QVERIFY(t.load(boardSnippet));
    QTRY_COMPARE(t.allNamed("kanbanColumn").size(), 4);
    // The board's tasks have come: the new card is added to them, not replaced by their list.
    QTRY_VERIFY(t.count("GET", "/todos") >= 1 && t.tasks().state().fetching.isEmpty());
    typeAndEnter(t, itemNamed(column(t, "stuck"), "addField"), " Paper jam ");
    QTRY_COMPARE(t.count("POST", "/todos"), 1);
    const QJsonObject sent = t.lastTo("POST", "/todos").json().toObject();
    QCOMPARE(sent.value("title").toString(), QStringLiteral("Paper jam"));
    QCOMPARE(sent.value("status").toString(), QStringLiteral("stuck"));
    // Group 11 is the first group of board 1, which a kanban add uses since cards are not added
    // into a group.
    QCOMPARE(sent.value("group_id").toInteger(), 11);
    // Id 40 comes from echoCreated.
    QTRY_COMPARE(cardIds(t, "stuck"), QList<qint64>{40});
    QVERIFY(itemNamed(column(t, "stuck"), "addField")->hasActiveFocus());
    // Its card names its group.
    QQuickItem *card = itemNamed(cardOf(t, "stuck"), "kanbanCard");
    // The card names its group, here group 11 from the request.
    QVERIFY(itemNamed(card, "cardGroup")->isVisible());
}

void TaskBoardTest::modeSwitch()
{
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    QQuickItem *root = t.load(R"(
        Item {
            anchors.fill: parent
            TaskBoardModeSwitch { id: full; objectName: "fullSwitch"; y: 0 }
            TaskBoardModeSwitch { objectName: "compactSwitch"; compact: true; y: 60; width: 300 }
            TaskBoardView { y: 120; width: parent.width; height: parent.height - 120; boardId: 1 }
        })");
    QVERIFY(root);
    // The full switch is 220 wide.
    QCOMPARE(t.named("fullSwitch")->width(), 220.0);
    QTRY_VERIFY(t.named("boardTable"));
    QTRY_VERIFY(t.count("GET", "/todos") >= 1 && t.tasks().state().fetching.isEmpty());
    // The count after the first load settles. Mode changes must not add to it.
    const int loads = t.count("GET", "/todos");
    TaskBoardModeController *mode = t.scene->container().read(taskBoardModeProvider);
    QCOMPARE(mode->state(), TaskBoardMode::table);
    // Segments: the second is Kanban.
    QStringList captions = textsIn(t.named("fullSwitch"));
    QVERIFY2(captions.contains("Table") && captions.contains("Kanban"), qPrintable(captions.join('|')));
    // The segments' changed signal is invoked directly with "kanban" instead of clicking a
    // segment.
    QMetaObject::invokeMethod(itemNamed(t.named("fullSwitch"), "modeSegments"), "changed", Q_ARG(QVariant, "kanban"));
    QTRY_VERIFY(t.named("boardKanban"));
    QCOMPARE(mode->state(), TaskBoardMode::kanban);
    // Both switches read the same mode controller, so the compact chips follow the change made
    // through the full switch.
    QCOMPARE(itemNamed(t.named("compactSwitch"), "modeChips")->property("value").toString(), QStringLiteral("kanban"));
    QMetaObject::invokeMethod(itemNamed(t.named("compactSwitch"), "modeChips"), "changed", Q_ARG(QVariant, "table"));
    QTRY_VERIFY(t.named("boardTable"));
    QCOMPARE(mode->state(), TaskBoardMode::table);
    // The mode changes the presentation only: no load again.
    QCOMPARE(t.count("GET", "/todos"), loads);
}

void TaskBoardTest::pictures()
{
    // The board in both modes, wide and narrow, for people to look at: written into the
    // folder VEXLO_PICTURES names (docs/screens/ of the source tree).
    const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
    // Without the environment variable the test is skipped, so normal runs write no files.
    if (folder.isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    // Due times are relative to the current date at 09:00 local, so the pictures show today, soon
    // and late labels whenever they are taken.
    const QString today = QDateTime(QDate::currentDate(), QTime(9, 0)).toUTC().toString(Qt::ISODate);
    const QString soon = QDateTime(QDate::currentDate().addDays(3), QTime(9, 0)).toUTC().toString(Qt::ISODate);
    const QString late = QDateTime(QDate::currentDate().addDays(-2), QTime(9, 0)).toUTC().toString(Qt::ISODate);
    const QJsonArray ann{assigneeJson("ann@acme.az", "Ann Karimova")};
    const QJsonArray two{assigneeJson("ann@acme.az", "Ann Karimova"), assigneeJson("rauf@acme.az", "Rauf Aliyev")};
    const QJsonArray tasks{
        taskJson(10, {{"board_id", 1}, {"group_id", 11}, {"title", "Write the launch brief"}, {"status", "doing"},
                      {"priority", "high"}, {"assignees", ann}, {"due_at", soon}, {"updates_count", 2},
                      {"checklist", QJsonArray{QJsonObject{{"id", 1}, {"title", "a"}, {"is_done", true}},
                                               QJsonObject{{"id", 2}, {"title", "b"}}}}}),
        taskJson(11, {{"board_id", 1}, {"group_id", 11}, {"title", "Book the venue"}, {"status", "stuck"},
                      {"priority", "urgent"}, {"assignees", two}, {"due_at", late}}),
        taskJson(12, {{"board_id", 1}, {"group_id", 11}, {"title", "Pick the date"}, {"status", "done"},
                      {"done_at", late}, {"assignees", ann}}),
        taskJson(13, {{"board_id", 1}, {"group_id", 12}, {"title", "Print posters, A2 and A3"}, {"due_at", today},
                      {"priority", "medium"}, {"attachments", QJsonArray{QJsonObject{{"id", 1}, {"name", "poster.pdf"}}}}}),
        taskJson(14, {{"board_id", 1}, {"group_id", 12}, {"title", "Order the banners"}, {"priority", "low"}}),
    };
    // Each mode is drawn at both widths: 1280 for the wide layout and 420 for the narrow one, four
    // pictures in all.
    for (const bool kanban : {false, true}) {
        for (const int width : {1280, 420}) {
            TaskScene t(QSize(width, 760));
            // Board 1's list is replaced with the tasks above. Other list queries get the
            // fixture's answers.
            t.on("GET", "/todos", [tasks](const RecordedRequest &request) {
                if (request.query.queryItemValue("board") == "1")
                    return FakeReply::data(tasks);
                return TasksFixture::listFor(request);
            });
            if (kanban)
                useKanban(t);
            t.loadAll();
            QVERIFY(t.load(boardSnippet));
            QTRY_VERIFY(t.named(kanban ? "boardKanban" : "boardTable"));
            // Gives the view time to settle before the window is grabbed.
            QTest::qWait(400);
            // For example, kanban at 420 is saved as task-board-kanban-narrow.png.
            const QString name = QStringLiteral("/task-board-%1-%2.png")
                                     .arg(kanban ? "kanban" : "table", width > 1000 ? "wide" : "narrow");
            QVERIFY(t.scene->view().grabWindow().save(folder + name));
        }
    }
}

QTEST_MAIN(TaskBoardTest)
#include "tst_task_board.moc"
