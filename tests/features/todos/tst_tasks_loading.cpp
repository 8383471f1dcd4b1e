/*
 * Exercises how TasksController loads the board list and the task lists through the tasks fixture,
 * whose fake network answers with scripted or handler-built replies and records each request.
 * Tests use delays and hangs to make answers arrive out of order, then read the controller's
 * state: loading, the per-view fetching set, the list errors and the lists themselves. They cover
 * the query each view sends, a first load against a reload, dropping answers of an older load or
 * of the state before a rebuild, keeping changes answered or still pending while a list loads, and
 * asking for an in-flight My work list only once.
 */
#include "support/ApiFailure.h"
#include "support/TasksFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

// Loading the board list and the task lists, and the rules that drop answers of an earlier
// identity or of an older load.
class TasksLoadingTest : public QObject {
    Q_OBJECT
private slots:
    void startLoadsBoardsThenMyWork();
    void noBoardsLeavesMyWorkAlone();
    void listQueries_data();
    void listQueries();
    void refusedBoardListIsTheError();
    void firstLoadErrorThenRetry();
    void failedReloadKeepsTheList();
    void olderLoadAnsweredLastIsDropped();
    void changeAnsweredDuringALoadOutlivesItsList_data();
    void changeAnsweredDuringALoadOutlivesItsList();
    void pendingChangeOutlivesALoadAnsweredMeanwhile_data();
    void pendingChangeOutlivesALoadAnsweredMeanwhile();
    void listInFlightIsAskedOnce_data();
    void listInFlightIsAskedOnce();
    void boardListAfterRebuildIsDropped();
    void listAfterRebuildIsDropped();
    void tokenOverrideGoesOnEveryCall();
};

void TasksLoadingTest::startLoadsBoardsThenMyWork()
{
    TasksFixture f;
    // A new controller reports loading before started has run.
    QVERIFY(f.tasks.state().loading);
    f.started();
    const TasksState &state = f.tasks.state();
    QCOMPARE(state.boards.size(), 2);
    QCOMPARE(state.managed, QStringList{"acme.az"});
    QCOMPARE(state.personalOpen, 2);
    QVERIFY(!state.error);
    // The boards answer starts the load of My work, so the test waits for it; only that one list
    // is asked for.
    QTRY_COMPARE(f.ids(myWorkView), (QList<qint64>{2, 10}));
    QCOMPARE(f.count("GET", "/todos"), 1);
    // That request, the last one, asks with scope=assigned.
    QCOMPARE(f.net.service.last().query.queryItemValue("scope"), QStringLiteral("assigned"));
}

void TasksLoadingTest::noBoardsLeavesMyWorkAlone()
{
    TasksFixture f;
    // An empty board list: with no boards, My work is never asked for.
    f.net.on("GET", "/boards", FakeReply::data(QJsonArray{}));
    f.started();
    QCOMPARE(f.tasks.state().personalOpen, 0); // absent from the meta
    QVERIFY(!f.tasks.state().listOf(myWorkView));
    QCOMPARE(f.count("GET", "/todos"), 0);
}

void TasksLoadingTest::listQueries_data()
{
    QTest::addColumn<bool>("mine");
    QTest::addColumn<qint64>("board"); // 0: none
    QTest::addColumn<QString>("query");
    QTest::newRow("my work") << true << qint64(0) << "scope=assigned";
    QTest::newRow("personal") << false << qint64(0) << "";
    QTest::newRow("board") << false << qint64(2) << "board=2";
}

void TasksLoadingTest::listQueries()
{
    QFETCH(bool, mine);
    QFETCH(qint64, board);
    QFETCH(QString, query);
    TasksFixture f;
    f.net.on("GET", "/boards", FakeReply::data(QJsonArray{}));
    f.started();
    // A zero board means no board. The query follows: scope=assigned for mine, board=2 for the
    // board, none for the personal list.
    const TasksView view{mine, board ? std::optional<qint64>(board) : std::nullopt};
    await(f.tasks.load(view));
    // The whole query is compared, so the personal list must send no items at all.
    QCOMPARE(f.net.service.last().query.toString(), query);
    QVERIFY(f.tasks.state().listOf(view));
}

void TasksLoadingTest::refusedBoardListIsTheError()
{
    TasksFixture f;
    f.refuse("GET", "/boards", 500);
    f.started();
    QVERIFY(f.tasks.state().error);
    // The state's error carries the message of the refusal.
    QCOMPARE(f.tasks.state().errorMessage(), QStringLiteral("Refused."));

    f.net.on("GET", "/boards", FakeReply::data(TasksFixture::boardsJson(), TasksFixture::boardsMeta()));
    // Starting the next load sets loading at once, before it is answered.
    auto again = f.tasks.loadBoards();
    QVERIFY(f.tasks.state().loading);
    QVERIFY(!f.tasks.state().error); // cleared when the next load starts
    await(std::move(again));
    QCOMPARE(f.tasks.state().boards.size(), 2);
}

void TasksLoadingTest::firstLoadErrorThenRetry()
{
    TasksFixture f;
    f.started();
    const TasksView board = TasksView::board(1);
    f.refuse("GET", "/todos", 500);
    // A failed first load records its error under that view, leaves no list and takes the view out
    // of fetching.
    await(f.tasks.load(board));
    QCOMPARE(f.tasks.state().listError(board)->message(), QStringLiteral("Refused."));
    QVERIFY(!f.tasks.state().fetching.contains(board));
    QVERIFY(!f.tasks.state().listOf(board));

    // listFor builds the answer from whatever query was sent.
    f.net.on("GET", "/todos", [](const RecordedRequest &request) { return TasksFixture::listFor(request); });
    auto retry = f.tasks.load(board);
    // A view with no list is loaded as a first load again, so the retry is fetching and its error
    // is cleared at once.
    QVERIFY(f.tasks.state().fetching.contains(board));
    QVERIFY(!f.tasks.state().listError(board));
    await(std::move(retry));
    QCOMPARE(f.ids(board), (QList<qint64>{10, 11, 12}));
    QVERIFY(f.tasks.state().fetching.isEmpty());
}

void TasksLoadingTest::failedReloadKeepsTheList()
{
    TasksFixture f;
    f.loadAll();
    f.refuse("GET", "/todos", 503);
    auto reload = f.tasks.load(personalView);
    QVERIFY(!f.tasks.state().fetching.contains(personalView)); // a reload is not a first load
    await(std::move(reload));
    // The failed reload keeps ids 1 and 2 and records no list error.
    QCOMPARE(f.ids(personalView), (QList<qint64>{1, 2}));
    QVERIFY(f.tasks.state().listErrors.isEmpty());
}

void TasksLoadingTest::olderLoadAnsweredLastIsDropped()
{
    TasksFixture f;
    f.started();
    int asked = 0;
    f.net.on("GET", "/todos", [&asked](const RecordedRequest &) {
        // Each request answers with one task numbered by its order; only the first is held back
        // 300 ms.
        FakeReply reply = FakeReply::data(QJsonArray{taskJson(++asked)});
        if (asked == 1)
            reply.delay = 300ms;
        return reply;
    });
    auto older = f.tasks.load(personalView);
    // The older load has reached the service before the newer one starts.
    QTRY_COMPARE(asked, 1);
    await(f.tasks.load(personalView));
    // The newer load answered with task 2.
    QCOMPARE(f.ids(personalView), QList<qint64>{2});
    await(std::move(older));
    // Task 1, the older answer, arrives last and is dropped.
    QCOMPARE(f.ids(personalView), QList<qint64>{2});
}

void TasksLoadingTest::changeAnsweredDuringALoadOutlivesItsList_data()
{
    QTest::addColumn<QString>("list"); // "personal", "mine" or "board 2"
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::addColumn<QString>("firstTitle");
    // Board 2 is not loaded yet: its first load is out when the task is created on it.
    QTest::newRow("created during a board's first load") << "board 2" << "create" << QList<qint64>{30} << "Task 30";
    // Task 30 is kept ahead of 1 and 2 from the list that answered after it.
    QTest::newRow("created during a reload") << "personal" << "create" << QList<qint64>{30, 1, 2} << "Task 30";
    QTest::newRow("edited during a reload") << "personal" << "edit" << QList<qint64>{1, 2} << "Renamed";
    // The list was read before the removal, yet task 1 stays removed.
    QTest::newRow("removed during a reload") << "personal" << "remove" << QList<qint64>{2} << "Task 2";
    // Task 1, assigned to the user, joins My work ahead of 2 and 10.
    QTest::newRow("assigned to the user during a reload of my work")
        << "mine" << "assign" << QList<qint64>{1, 2, 10} << "Task 1";
}

// The server reads the list before the change and answers the change first: the list that
// arrives last does not take back what the change's answer showed.
void TasksLoadingTest::changeAnsweredDuringALoadOutlivesItsList()
{
    QFETCH(QString, list);
    QFETCH(QString, change);
    QFETCH(QList<qint64>, shown);
    QFETCH(QString, firstTitle);
    TasksFixture f;
    f.loadAll();
    int asked = 0;
    f.net.on("GET", "/todos", [&asked](const RecordedRequest &request) {
        ++asked;
        FakeReply reply = TasksFixture::listFor(request);
        // Every list is held back 300 ms, so the change below answers first.
        reply.delay = 300ms;
        return reply;
    });
    const bool onBoard = list == "board 2";
    const TasksView view = onBoard ? TasksView::board(2) : list == "mine" ? myWorkView : personalView;
    auto loading = f.tasks.load(view);
    // The list request is out before the change is made.
    QTRY_COMPARE(asked, 1);
    if (change == "create") {
        QJsonObject fields;
        if (onBoard)
            fields.insert("board_id", 2);
        f.net.on("POST", "/todos", FakeReply::data(taskJson(30, fields)));
        const std::optional<qint64> on = onBoard ? std::optional<qint64>(2) : std::nullopt;
        await(f.tasks.add("Task 30", on, std::nullopt, TaskStatus::todo));
    } else if (change == "edit") {
        f.net.on("PATCH", "/todos/1", FakeReply::data(taskJson(1, {{"title", "Renamed"}})));
        await(f.tasks.edit(f.item(1), {.title = QStringLiteral("Renamed")}));
    } else if (change == "assign") {
        f.net.on("PATCH", "/todos/1", FakeReply::data(taskJson(1, {{"assigned_to_me", true},
                                                                   {"assignees", QJsonArray{assigneeJson("me@acme.az", "Me")}}})));
        await(f.tasks.setAssignees(f.item(1), {TaskAssignee("me@acme.az", "Me")}));
    } else {
        f.net.on("DELETE", "/todos/1", FakeReply::empty(204));
        await(f.tasks.remove(f.item(1)));
    }
    QVERIFY(f.tasks.state().listOf(view).has_value() == !onBoard); // the answer has not come yet
    await(std::move(loading));
    QCOMPARE(f.ids(view), shown);
    QCOMPARE(f.tasks.state().listOf(view)->first().title(), firstTitle);

    // Once every load has answered, the next one is the server's list alone.
    f.net.on("GET", "/todos", FakeReply::data(QJsonArray{taskJson(7)}));
    await(f.tasks.load(view));
    // With no load or change left, the list replaces the view outright: only task 7.
    QCOMPARE(f.ids(view), QList<qint64>{7});
}

void TasksLoadingTest::pendingChangeOutlivesALoadAnsweredMeanwhile_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("mine"); // the list reloaded meanwhile: My work, else board 1
    QTest::addColumn<bool>("refused");
    QTest::newRow("status over a board reload") << "status" << false << false;
    QTest::newRow("status over a reload of my work") << "status" << true << false;
    QTest::newRow("removal over a board reload") << "remove" << false << false;
    QTest::newRow("checklist line over a board reload") << "checklist" << false << false;
    QTest::newRow("refused status: put back once refused") << "status" << false << true;
}

// Regression: a list that answered while a change of one of its tasks was still out showed
// the old value until the change answered (the status went back and forth).
void TasksLoadingTest::pendingChangeOutlivesALoadAnsweredMeanwhile()
{
    QFETCH(QString, change);
    QFETCH(bool, mine);
    QFETCH(bool, refused);
    TasksFixture f;
    f.loadAll();
    const QString before = snapshot(f.tasks.state());
    // The server's copy of task 10, changed below into the answer the change receives.
    QJsonObject server = TasksFixture::task10();
    FakeReply answer;
    QByteArray method = "PATCH";
    QString path = "/todos/10";
    if (change == "status") {
        server.insert("status", "stuck");
        answer = FakeReply::data(server);
    } else if (change == "remove") {
        method = "DELETE";
        answer = FakeReply::empty(204);
    } else {
        method = "POST";
        path = "/todos/10/checklist";
        QJsonArray lines = server.value("checklist").toArray();
        lines.append(QJsonObject{{"id", 103}, {"title", "Print"}, {"is_done", false}});
        server.insert("checklist", lines);
        answer = FakeReply::data(server);
    }
    if (refused)
        answer = FakeReply::json(422, QJsonObject{{"message", "Refused."}});
    // The change's answer is held 400 ms, longer than the list load below takes.
    answer.delay = 400ms;
    f.net.on(method, path, answer);

    QCoro::Task<> changing = change == "status"   ? f.tasks.setStatus(f.item(10), TaskStatus::stuck)
                             : change == "remove" ? f.tasks.remove(f.item(10))
                                                  : f.tasks.addChecklistItem(10, "Print");
    // The optimistic change is on screen before any answer.
    const QString shown = snapshot(f.tasks.state());
    QVERIFY(shown != before);
    QStringList seen;
    // Records every state the list load produces while the change is out; each must equal the
    // shown state.
    QObject::connect(&f.tasks, &Notifier::stateChanged, &f.tasks,
                     [&seen, &f] { seen.append(snapshot(f.tasks.state())); });
    // The service has the change; the list answers while the change's answer is still out.
    QTRY_COMPARE(f.count(method, path), 1);
    await(f.tasks.load(mine ? myWorkView : TasksView::board(1)));
    // The list has answered and the change still has not.
    QVERIFY(!changing.isReady());
    QVERIFY(!seen.isEmpty());
    for (const QString &each : std::as_const(seen))
        QCOMPARE(each, shown);

    const std::optional<ApiError> failure = failureOf(std::move(changing));
    QCOMPARE(failure.has_value(), refused);
    if (refused) {
        // A refused change puts the whole state back as it was before.
        QCOMPARE(snapshot(f.tasks.state()), before);
        return;
    }
    if (change == "status") {
        // After its answer the status stays stuck on board 1's first task.
        QCOMPARE(f.tasks.state().listOf(TasksView::board(1))->first().status(), TaskStatus::stuck);
        QVERIFY(!f.item(10).doneAt()); // the server's copy
    } else if (change == "remove") {
        QVERIFY(!f.tasks.itemById(10));
    } else {
        QCOMPARE(f.item(10).checklist().last().id(), 103);
    }
    // Once settled, a load shows the server's list alone.
    await(f.tasks.load(TasksView::board(1)));
    QCOMPARE(f.ids(TasksView::board(1)), (QList<qint64>{10, 11, 12}));
    QCOMPARE(f.tasks.state().listOf(TasksView::board(1))->first().status(), TaskStatus::todo);
}

void TasksLoadingTest::listInFlightIsAskedOnce_data()
{
    QTest::addColumn<QString>("when"); // when the screen of My work asks for it
    QTest::addColumn<bool>("refresh"); // an explicit refresh rather than the screen coming into view
    QTest::addColumn<int>("asked");
    QTest::newRow("screen shown before the board list answers") << "before boards" << false << 1;
    QTest::newRow("screen shown while the board list's load of my work is out") << "during" << false << 1;
    QTest::newRow("refresh while the first load is out still asks") << "during" << true << 2;
    QTest::newRow("screen shown again once loaded asks again") << "after" << false << 2;
}

// Regression: My work was asked for twice at every sign-in, by the board list's answer and by
// its screen coming into view.
void TasksLoadingTest::listInFlightIsAskedOnce()
{
    QFETCH(QString, when);
    QFETCH(bool, refresh);
    QFETCH(int, asked);
    TasksFixture f;
    f.net.on("GET", "/todos", [](const RecordedRequest &request) {
        FakeReply reply = TasksFixture::listFor(request);
        // Each list is held back 200 ms, so a load stays in flight long enough for a screen to ask
        // again.
        reply.delay = 200ms;
        return reply;
    });
    // Counts the requests for My work, which are those with scope=assigned.
    const auto mineAsked = [&f] {
        int n = 0;
        for (const RecordedRequest &request : f.net.service.requests())
            n += request.query.queryItemValue("scope") == QStringLiteral("assigned");
        return n;
    };
    // loadShown stands for the screen coming into view; load is the explicit refresh.
    const auto ask = [&f, refresh] { return refresh ? f.tasks.load(myWorkView) : f.tasks.loadShown(myWorkView); };
    std::optional<QCoro::Task<>> screen;
    if (when == "before boards")
        screen.emplace(ask());
    QTRY_VERIFY(!f.tasks.state().loading);
    // By the time the board list has answered, its load of My work is already in flight.
    QVERIFY(f.tasks.state().fetching.contains(myWorkView));
    if (when == "during")
        screen.emplace(ask());
    f.started();
    if (when == "after")
        screen.emplace(ask());
    if (screen)
        await(std::move(*screen));
    QTRY_VERIFY(f.tasks.state().fetching.isEmpty());
    // A short wait lets any late second request reach the service before counting.
    QTest::qWait(50);
    // One request when the screen asks before or during the first load; two for a refresh during
    // it or a screen shown after it.
    QCOMPARE(mineAsked(), asked);
    QCOMPARE(f.ids(myWorkView), (QList<qint64>{2, 10}));
}

void TasksLoadingTest::boardListAfterRebuildIsDropped()
{
    TasksFixture f;
    f.started();
    int asked = 0;
    f.net.on("GET", "/boards", [&asked](const RecordedRequest &) {
        FakeReply reply = FakeReply::data(TasksFixture::boardsJson(), TasksFixture::boardsMeta());
        // The first board list answers after 200 ms; every later one hangs.
        if (++asked == 1)
            reply.delay = 200ms;
        else
            reply.hang = true; // the new identity's own answer has not come yet
        return reply;
    });
    auto earlier = f.tasks.loadBoards();
    QTRY_COMPARE(asked, 1);
    // rebuild resets the state and asks for the board list again, the second request.
    f.tasks.rebuild();
    // The earlier answer arrives after the rebuild and is dropped: still loading, with no boards
    // and no lists.
    await(std::move(earlier));
    QVERIFY(f.tasks.state().loading);
    QVERIFY(f.tasks.state().boards.isEmpty());
    QVERIFY(f.tasks.state().lists.isEmpty());
    QCOMPARE(asked, 2);
}

void TasksLoadingTest::listAfterRebuildIsDropped()
{
    TasksFixture f;
    f.loadAll();
    f.net.on("GET", "/todos", [](const RecordedRequest &request) {
        FakeReply reply = TasksFixture::listFor(request);
        if (request.query.hasQueryItem("board"))
            reply = FakeReply::json(500, QJsonObject{{"message", "Down."}});
        reply.delay = 200ms;
        return reply;
    });
    auto failing = f.tasks.load(TasksView::board(2));
    auto reload = f.tasks.load(personalView);
    // The rebuild happens while both loads are still out.
    f.tasks.rebuild();
    await(std::move(reload));
    await(std::move(failing));
    // Neither answer lands: the personal list and board 1 are gone with the rebuild, board 2 is no
    // longer fetching, and its failure is not recorded.
    QVERIFY(!f.tasks.state().listOf(personalView));
    QVERIFY(!f.tasks.state().listOf(TasksView::board(1)));
    QVERIFY(!f.tasks.state().fetching.contains(TasksView::board(2)));
    QVERIFY(f.tasks.state().listErrors.isEmpty());
}

void TasksLoadingTest::tokenOverrideGoesOnEveryCall()
{
    TasksFixture f;
    // A token set on the fixture overrides the one each call sends.
    f.token = QStringLiteral("company-token");
    f.started();
    await(f.tasks.load(personalView));
    // The unscripted change fails, but its request is still recorded and checked.
    QVERIFY(failureOf(f.tasks.setDue(f.item(1), std::nullopt))); // unscripted: 404
    QCOMPARE(f.net.service.requests().size(), 4); // boards, my work, personal, the change
    // Every request, the failed one included, carries the token as a Bearer authorization header.
    for (const RecordedRequest &request : f.net.service.requests())
        QCOMPARE(request.header("authorization"), QByteArray("Bearer company-token"));
}

QTEST_GUILESS_MAIN(TasksLoadingTest)
#include "tst_tasks_loading.moc"
