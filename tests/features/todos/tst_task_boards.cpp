/*
 * Drives the task store's board and group operations against a scripted fake network and checks
 * that each one sends its request first and changes the shared state only after the server
 * answers. Each test builds its own TasksFixture and fills it with loadAll. It then registers
 * replies per method and path with f.net.on before calling an operation; a reply can be delayed,
 * left hanging or refused. Assertions compare the recorded request bodies, the boards and lists in
 * f.tasks.state(), and how many follow-up GETs went out. The last test races a delayed board list
 * against each change to check that the change survives that stale list.
 */
#include "support/ApiFailure.h"
#include "support/TasksFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

// Creating, renaming and deleting boards and groups: the server first, then the state.
class TaskBoardsTest : public QObject {
    Q_OBJECT
private slots:
    void addBoardAppends();
    void renameKeepsTheGroups_data();
    void renameKeepsTheGroups();
    void deleteBoardDropsItsList();
    void addGroupAppends();
    void updateGroup_data();
    void updateGroup();
    void deleteGroupMovesTasksBeforeTheReload();
    void deletingTheLastGroupKeepsTheTasksGroup();
    void refusalChangesNothing_data();
    void refusalChangesNothing();
    void changeOutlivesABoardListSentBeforeItsAnswer_data();
    void changeOutlivesABoardListSentBeforeItsAnswer();
};

namespace {

// Collects a board's group ids in the board's own order, so one QCOMPARE checks both which groups
// exist and how they are ordered.
QList<qint64> groupIds(const TaskBoard &board)
{
    QList<qint64> ids;
    for (const TaskGroup &group : board.groups())
        ids.append(group.id());
    return ids;
}

// Each board with the names of its groups: "Launch:Plan,Build|Ops:Todo".
QString boardsShown(const TasksState &state)
{
    QStringList out;
    for (const TaskBoard &board : state.boards) {
        QStringList groups;
        for (const TaskGroup &group : board.groups())
            groups.append(group.name());
        // A board with no groups yields a trailing colon, as in "Hiring:", which the addBoard row
        // of the race test expects.
        out.append(board.name() + ':' + groups.join(','));
    }
    return out.join('|');
}

} // namespace

void TaskBoardsTest::addBoardAppends()
{
    TasksFixture f;
    f.loadAll();
    // The answer carries a sort of -5, yet the check below expects the board last, so a new board
    // is appended whatever sort the server returns.
    f.net.on("POST", "/boards", FakeReply::data(QJsonObject{{"id", 3}, {"name", "Hiring"}, {"sort", -5}}));
    const TaskBoard created = await(f.tasks.addBoard("Hiring", QStringLiteral("acme.az")));
    QCOMPARE(created.id(), 3);
    QCOMPARE(f.tasks.state().boards.last().id(), 3);
    // No task list exists for the new board until that board is loaded.
    QVERIFY(!f.tasks.state().listOf(TasksView::board(3)));
    // The body holds only name and domain, nothing the server later answers.
    QCOMPARE(f.net.service.requests().first().json().toObject(), (QJsonObject{{"name", "Hiring"}, {"domain", "acme.az"}}));
    QCOMPARE(f.count("GET", "/boards"), 0); // no count refresh

    f.net.on("POST", "/boards", FakeReply::data(QJsonObject{{"id", 4}, {"name", "Mine"}}));
    // With std::nullopt the domain key is left out of the body entirely, as the next check shows.
    await(f.tasks.addBoard("Mine", std::nullopt));
    QCOMPARE(f.lastTo("POST", "/boards").json().toObject(), (QJsonObject{{"name", "Mine"}}));
}

void TaskBoardsTest::renameKeepsTheGroups_data()
{
    QTest::addColumn<QJsonArray>("answered");
    QTest::addColumn<QList<qint64>>("groups");
    // An answer with an empty groups array keeps the state's groups 11 and 12. An answer that
    // lists groups replaces them, here leaving only 13.
    QTest::newRow("answer without groups") << QJsonArray{} << QList<qint64>{11, 12};
    QTest::newRow("answer with groups") << QJsonArray{groupJson(13, 1, "Ship", "#378ADD")} << QList<qint64>{13};
}

void TaskBoardsTest::renameKeepsTheGroups()
{
    QFETCH(QJsonArray, answered);
    QFETCH(QList<qint64>, groups);
    TasksFixture f;
    f.loadAll();
    f.net.on("PATCH", "/boards/1", FakeReply::data(QJsonObject{{"id", 1}, {"name", "Go live"}, {"groups", answered}}));
    // The caller's copy may be older: the state's groups count.
    await(f.tasks.renameBoard(TaskBoard::parse({{"id", 1}, {"name", "Launch"}}), "Go live"));
    const TaskBoard board = *f.tasks.state().boardById(1);
    QCOMPARE(board.name(), QStringLiteral("Go live"));
    QCOMPARE(groupIds(board), groups);
    // The renamed board keeps its position rather than moving to the end.
    QCOMPARE(f.tasks.state().boards.first().id(), 1); // in place
}

void TaskBoardsTest::deleteBoardDropsItsList()
{
    TasksFixture f;
    f.loadAll();
    f.net.on("DELETE", "/boards/1", FakeReply::empty(204));
    await(f.tasks.deleteBoard(*f.tasks.state().boardById(1)));
    QVERIFY(!f.tasks.state().boardById(1));
    QCOMPARE(f.tasks.state().boards.size(), 1);
    QVERIFY(!f.tasks.state().listOf(TasksView::board(1)));
    // Only the board's own list is dropped; other views, such as My work with tasks 2 and 10, are
    // left as they were.
    QCOMPARE(f.ids(myWorkView), (QList<qint64>{2, 10})); // until My work is loaded again
}

void TaskBoardsTest::addGroupAppends()
{
    TasksFixture f;
    f.loadAll();
    f.net.on("POST", "/boards/1/groups", FakeReply::data(groupJson(13, 1, "Ship", "#378ADD")));
    // Only the id is passed; the name check below shows the board's other fields come from the
    // state, not from this argument.
    const TaskGroup created = await(f.tasks.addGroup(TaskBoard::parse({{"id", 1}}), "Ship", "#378ADD"));
    QCOMPARE(created.id(), 13);
    QCOMPARE(groupIds(*f.tasks.state().boardById(1)), (QList<qint64>{11, 12, 13}));
    QCOMPARE(f.tasks.state().boardById(1)->name(), QStringLiteral("Launch"));
    QCOMPARE(f.net.service.requests().first().json().toObject(), (QJsonObject{{"name", "Ship"}, {"color", "#378ADD"}}));
}

void TaskBoardsTest::updateGroup_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QJsonObject>("sent");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("color");
    // The answer lacks a colour, so the sent #D4537E is not kept: the state's #1D9E75 stays while
    // the name comes from the answer.
    QTest::newRow("colour only, answered without colour")
        << QJsonObject{{"id", 12}, {"name", "Build (server)"}} << QJsonObject{{"color", "#D4537E"}}
        << "Build (server)" << "#1D9E75";
    // The answer's sort 99 and board_id 7 are ignored: the checks still expect board 1 and sort 12
    // from the state.
    QTest::newRow("name and colour answered")
        << QJsonObject{{"id", 12}, {"name", "Make"}, {"color", "#D4537E"}, {"sort", 99}, {"board_id", 7}}
        << QJsonObject{{"name", "Make"}, {"color", "#D4537E"}} << "Make" << "#D4537E";
}

void TaskBoardsTest::updateGroup()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QJsonObject, sent);
    QFETCH(QString, name);
    QFETCH(QString, color);
    TasksFixture f;
    f.loadAll();
    f.net.on("PATCH", "/groups/12", FakeReply::data(answer));
    const TaskGroup group = f.tasks.state().boardById(1)->groups().at(1);
    // newName stays std::nullopt when the row sends no name, so the body then carries only the
    // colour.
    std::optional<QString> newName;
    if (sent.contains("name"))
        newName = sent.value("name").toString();
    await(f.tasks.updateGroup(group, newName, sent.value("color").toString()));
    QCOMPARE(f.net.service.requests().first().json().toObject(), sent);
    const TaskGroup shown = f.tasks.state().boardById(1)->groups().at(1);
    QCOMPARE(shown.name(), name);
    QCOMPARE(shown.color().value_or(QString()), color);
    QCOMPARE(shown.boardId(), 1);
    QCOMPARE(shown.sort(), 12);
}

void TaskBoardsTest::deleteGroupMovesTasksBeforeTheReload()
{
    TasksFixture f;
    f.loadAll();
    f.net.on("DELETE", "/groups/11", FakeReply::empty(204));
    // The reload is held back for 600 ms so the interim state, after the deletion but before the
    // reload, can be checked.
    FakeReply reload = FakeReply::data(QJsonArray{taskJson(10, {{"board_id", 1}, {"group_id", 12}, {"title", "Placed"}})});
    reload.delay = 600ms;
    f.net.on("GET", "/todos", reload);
    const TaskGroup group = f.tasks.state().boardById(1)->groups().first();
    auto deleting = f.tasks.deleteGroup(group);
    // QTRY waits for the DELETE answer, after which only group 12 is left on board 1.
    QTRY_COMPARE(groupIds(*f.tasks.state().boardById(1)), QList<qint64>{12});
    // Before the reload answers, the group's tasks show under the first remaining group.
    QCOMPARE(f.tasks.state().listOf(TasksView::board(1))->at(0).groupId(), std::optional<qint64>(12));
    QCOMPARE(f.tasks.state().listOf(TasksView::board(1))->at(2).groupId(), std::optional<qint64>(12));
    // The reload goes out once the deletion is answered; on a busy machine that can take a turn
    // of the event loop after the groups change.
    QTRY_COMPARE(f.count("GET", "/todos"), 1);
    await(std::move(deleting));
    // Once the reload answers, the list holds just what it returned, task 10 in group 12,
    // replacing the moved tasks.
    QCOMPARE(f.ids(TasksView::board(1)), QList<qint64>{10});
    QCOMPARE(f.tasks.state().listOf(TasksView::board(1))->first().title(), QStringLiteral("Placed"));
}

void TaskBoardsTest::deletingTheLastGroupKeepsTheTasksGroup()
{
    TasksFixture f;
    f.loadAll();
    f.net.on("DELETE", "/groups/21", FakeReply::empty(204));
    // This handler answers the board 2 load below with task 60 in group 21, the board's only
    // group.
    f.net.on("GET", "/todos", [](const RecordedRequest &) {
        FakeReply reply = FakeReply::data(QJsonArray{taskJson(60, {{"board_id", 2}, {"group_id", 21}})});
        return reply;
    });
    await(f.tasks.load(TasksView::board(2)));
    FakeReply hanging;
    hanging.hang = true;
    f.net.on("GET", "/todos", hanging);
    auto deleting = f.tasks.deleteGroup(f.tasks.state().boardById(2)->groups().first());
    QTRY_VERIFY(f.tasks.state().boardById(2)->groups().isEmpty());
    // With no group left to move it to, task 60 keeps group id 21.
    QCOMPARE(f.item(60).groupId(), std::optional<qint64>(21));
    // The deletion never finishes because its reload hangs; the future is held but never awaited.
    Q_UNUSED(deleting);
}

void TaskBoardsTest::refusalChangesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    // Each row names an operation together with the method and path that the fixture refuses with
    // status 403.
    QTest::newRow("addBoard") << "addBoard" << QByteArray("POST") << "/boards";
    QTest::newRow("renameBoard") << "renameBoard" << QByteArray("PATCH") << "/boards/1";
    QTest::newRow("deleteBoard") << "deleteBoard" << QByteArray("DELETE") << "/boards/1";
    QTest::newRow("addGroup") << "addGroup" << QByteArray("POST") << "/boards/1/groups";
    QTest::newRow("updateGroup") << "updateGroup" << QByteArray("PATCH") << "/groups/11";
    QTest::newRow("deleteGroup") << "deleteGroup" << QByteArray("DELETE") << "/groups/11";
}

void TaskBoardsTest::refusalChangesNothing()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    TasksFixture f;
    f.loadAll();
    f.refuse(method, path, 403);
    const TaskBoard board = *f.tasks.state().boardById(1);
    const TaskGroup group = board.groups().first();
    const QString before = snapshot(f.tasks.state());
    // Each board's name joined to its group count, for example "Launch2", which is a compact
    // per-board view alongside the full snapshot.
    const auto names = [&f] {
        QStringList out;
        for (const TaskBoard &each : f.tasks.state().boards)
            out.append(each.name() + QString::number(each.groups().size()));
        return out;
    };
    const QStringList boardsBefore = names();
    std::optional<ApiError> error;
    if (operation == "addBoard")
        error = failureOf(f.tasks.addBoard("X", std::nullopt));
    else if (operation == "renameBoard")
        error = failureOf(f.tasks.renameBoard(board, "X"));
    else if (operation == "deleteBoard")
        error = failureOf(f.tasks.deleteBoard(board));
    else if (operation == "addGroup")
        error = failureOf(f.tasks.addGroup(board, "X", "#888780"));
    else if (operation == "updateGroup")
        error = failureOf(f.tasks.updateGroup(group, QStringLiteral("X"), std::nullopt));
    else
        error = failureOf(f.tasks.deleteGroup(group));
    QVERIFY(error);
    QCOMPARE(error->status(), std::optional<int>(403));
    QCOMPARE(names(), boardsBefore);
    QCOMPARE(snapshot(f.tasks.state()), before);
    // A refused deleteGroup must not go on to reload the tasks.
    QCOMPARE(f.count("GET", "/todos"), 0);
}

void TaskBoardsTest::changeOutlivesABoardListSentBeforeItsAnswer_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("shown");
    // Each row gives the boardsShown text expected after the change, both before and after the
    // stale list answers.
    QTest::newRow("addBoard") << "addBoard" << "Launch:Plan,Build|Ops:Todo|Hiring:";
    QTest::newRow("renameBoard") << "renameBoard" << "Go live:Plan,Build|Ops:Todo";
    QTest::newRow("deleteBoard") << "deleteBoard" << "Ops:Todo";
    QTest::newRow("addGroup") << "addGroup" << "Launch:Plan,Build,Ship|Ops:Todo";
    QTest::newRow("updateGroup") << "updateGroup" << "Launch:Plan,Make|Ops:Todo";
    QTest::newRow("deleteGroup") << "deleteGroup" << "Launch:Build|Ops:Todo";
}

// Regression: a board list the server read before a board or group change, answering after
// it, brought back a group just deleted or dropped one just added.
void TaskBoardsTest::changeOutlivesABoardListSentBeforeItsAnswer()
{
    QFETCH(QString, operation);
    QFETCH(QString, shown);
    TasksFixture f;
    f.loadAll();
    // The board list is delayed 300 ms so it is still in flight while the change is sent and
    // answered.
    FakeReply before = FakeReply::data(TasksFixture::boardsJson(), TasksFixture::boardsMeta());
    before.delay = 300ms;
    f.net.on("GET", "/boards", before);
    f.net.on("POST", "/boards", FakeReply::data(QJsonObject{{"id", 3}, {"name", "Hiring"}}));
    f.net.on("PATCH", "/boards/1", FakeReply::data(QJsonObject{{"id", 1}, {"name", "Go live"}}));
    f.net.on("DELETE", "/boards/1", FakeReply::empty(204));
    f.net.on("POST", "/boards/1/groups", FakeReply::data(groupJson(13, 1, "Ship", "#378ADD")));
    f.net.on("PATCH", "/groups/12", FakeReply::data(QJsonObject{{"id", 12}, {"name", "Make"}}));
    f.net.on("DELETE", "/groups/11", FakeReply::empty(204));
    auto loading = f.tasks.loadBoards();
    // Waits until the GET has actually gone out, so the list is read before the change reaches the
    // server.
    QTRY_COMPARE(f.count("GET", "/boards"), 1);

    const TaskBoard board = *f.tasks.state().boardById(1);
    if (operation == "addBoard")
        await(f.tasks.addBoard("Hiring", std::nullopt));
    else if (operation == "renameBoard")
        await(f.tasks.renameBoard(board, "Go live"));
    else if (operation == "deleteBoard")
        await(f.tasks.deleteBoard(board));
    else if (operation == "addGroup")
        await(f.tasks.addGroup(board, "Ship", "#378ADD"));
    else if (operation == "updateGroup")
        await(f.tasks.updateGroup(board.groups().at(1), QStringLiteral("Make"), std::nullopt));
    else
        await(f.tasks.deleteGroup(board.groups().first()));
    QCOMPARE(boardsShown(f.tasks.state()), shown);
    QVERIFY(!loading.isReady()); // the list read before the change has not answered yet

    await(std::move(loading));
    QCOMPARE(boardsShown(f.tasks.state()), shown);
    // Board 1's task list survives every change except its own deletion.
    QCOMPARE(f.tasks.state().listOf(TasksView::board(1)).has_value(), operation != "deleteBoard");

    // Once every load has answered, the next board list is the server's alone.
    f.net.on("GET", "/boards", FakeReply::data(TasksFixture::boardsJson(), TasksFixture::boardsMeta()));
    await(f.tasks.loadBoards());
    // The fresh list replaces every earlier change: the fixture's replies still hold the original
    // two boards and groups.
    QCOMPARE(boardsShown(f.tasks.state()), QStringLiteral("Launch:Plan,Build|Ops:Todo"));
}

// Runs the tests under a QCoreApplication, whose event loop the delayed replies and QTRY waits
// rely on.
QTEST_GUILESS_MAIN(TaskBoardsTest)
#include "tst_task_boards.moc"
