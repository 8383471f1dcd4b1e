/*
 * Checks the pure rules of the tasks state with QtTest and no GUI. Each slot builds tasks or
 * states through the fixture helper taskOf, copyWith and the tasklists functions, then compares
 * one rule's answer with an expected value. Each data-driven slot pairs a _data function that adds
 * columns and rows with a body that fetches them, so the body runs once per row. No slot shares
 * state with another: each builds its own TasksState or AuthState from scratch.
 */
#include "core/auth/AuthState.h"
#include "features/todos/TaskListEdits.h"
#include "features/todos/TaskRules.h"
#include "features/todos/TasksState.h"
#include "support/AuthFixture.h"
#include "support/TasksFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

// The pure rules of the tasks state: views as keys, the reads of the state, the effective
// status, overdue dates, the token of task calls and the comparison of assignee lists.
class TasksRulesTest : public QObject {
    Q_OBJECT
private slots:
    void viewsAreKeys();
    void overdue_data();
    void overdue();
    void effectiveStatusFollowsTheDoneTime();
    void reads();
    void managesBoard_data();
    void managesBoard();
    void token_data();
    void token();
    void sameEmails_data();
    void sameEmails();
    void restoreClampsToTheListAsItIsNow();
};

void TasksRulesTest::viewsAreKeys()
{
    // The two equal board views collapse into one entry, so the set of four holds three; TasksView
    // must hash and compare by value.
    QSet<TasksView> views{myWorkView, personalView, TasksView::board(1), TasksView::board(1)};
    QCOMPARE(views.size(), 3);
    QVERIFY(!(myWorkView == personalView));
    QVERIFY(!(TasksView::board(0) == personalView));
    // A braced TasksView{false, 1} must match one of the three members, so equality and hashing
    // look only at the fields, however the view was made.
    QVERIFY(views.contains(TasksView{false, 1}));
}

void TasksRulesTest::overdue_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<bool>("overdue");
    // "Now" is 8 March 2026, 09:30 local time.
    const auto local = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC().toString(Qt::ISODate);
    };
    QTest::newRow("due yesterday 23:59") << QJsonObject{{"due_at", local(7, 23, 59)}} << true;
    // This row and the next are already past "now" yet not overdue, so only a due day before 8
    // March local time counts as overdue.
    QTest::newRow("due today 00:00") << QJsonObject{{"due_at", local(8, 0, 0)}} << false;
    QTest::newRow("due today, hour passed") << QJsonObject{{"due_at", local(8, 8, 0)}} << false;
    QTest::newRow("no due date") << QJsonObject{} << false;
    // A done time clears overdue even when the due date is a year old. Status done with no done
    // time does not, because the done time decides the effective status.
    QTest::newRow("done a year ago, due a year ago")
        << QJsonObject{{"due_at", "2025-03-08T09:00:00Z"}, {"done_at", "2025-03-09T09:00:00Z"}} << false;
    QTest::newRow("status done without a done time")
        << QJsonObject{{"due_at", "2025-03-08T09:00:00Z"}, {"status", "done"}} << true;
}

void TasksRulesTest::overdue()
{
    QFETCH(QJsonObject, fields);
    QFETCH(bool, overdue);
    // Now is passed in rather than read from the clock, so the rows stay fixed in time.
    const QDateTime now(QDate(2026, 3, 8), QTime(9, 30), Qt::LocalTime);
    QCOMPARE(isTaskOverdue(taskOf(1, fields), now), overdue);
}

void TasksRulesTest::effectiveStatusFollowsTheDoneTime()
{
    // A done time outranks the stored status: doing with a done time reads as done, while a status
    // with no done time is kept as given.
    QCOMPARE(taskStatusOf(taskOf(1, {{"status", "doing"}, {"done_at", "2026-03-01T10:00:00Z"}})), TaskStatus::done);
    QCOMPARE(taskStatusOf(taskOf(1, {{"status", "stuck"}})), TaskStatus::stuck);
}

void TasksRulesTest::reads()
{
    TasksState state;
    // Task 1 is both in the personal list and in the loose map under another title. itemOf must
    // prefer the listed copy and use the loose map only for ids in no list, such as 2.
    state = tasklists::withList(state, personalView, {taskOf(1, {{"title", "listed"}})});
    state = state.copyWith({.loose = QHash<qint64, TodoItem>{{1, taskOf(1, {{"title", "loose"}})},
                                                             {2, taskOf(2, {{"title", "only loose"}})}}});
    QCOMPARE(state.itemOf(1)->title(), QStringLiteral("listed"));
    QCOMPARE(state.itemOf(2)->title(), QStringLiteral("only loose"));
    QVERIFY(!state.itemOf(3));
    // A view that was never loaded has no list, and an absent board id finds no board rather than
    // some default.
    QVERIFY(!state.listOf(myWorkView));
    QVERIFY(!state.boardById(std::nullopt));

    const TasksState failed = state.copyWith({.error = ApiError(ApiErrorKind::server, "Down.")});
    QCOMPARE(failed.errorMessage(), QStringLiteral("Down."));
    // clearError wins over an error given in the same copyWith call, so the result holds no error.
    QVERIFY(!failed.copyWith({.error = ApiError(ApiErrorKind::server, "Again."), .clearError = true}).error);
}

void TasksRulesTest::managesBoard_data()
{
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<bool>("manages");
    // The board's own can_manage flag is enough. Otherwise its domain must be in the managed list
    // with the same case, as the ACME.az row shows.
    QTest::newRow("own flag") << true << "ops.az" << true;
    QTest::newRow("domain among managed, no flag") << false << "acme.az" << true;
    QTest::newRow("domain in other case") << false << "ACME.az" << false;
    QTest::newRow("neither") << false << "ops.az" << false;
}

void TasksRulesTest::managesBoard()
{
    QFETCH(bool, flag);
    QFETCH(QString, domain);
    QFETCH(bool, manages);
    const TasksState state = TasksState().copyWith({.managed = QStringList{"acme.az"}});
    const TaskBoard board = TaskBoard::parse({{"id", 1}, {"domain", domain}, {"can_manage", flag}});
    QCOMPARE(state.managesBoard(board), manages);
    // With one managed domain the state reports that it can manage, whatever the row's board.
    QVERIFY(state.canManage());
}

void TasksRulesTest::token_data()
{
    QTest::addColumn<bool>("mailbox");
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("token"); // "none": no override
    // An active mailbox suppresses the company token even when a company session exists; only a
    // company session alone yields its token.
    QTest::newRow("mailbox active") << true << true << "none";
    QTest::newRow("company session only") << false << true << "company-token";
    QTest::newRow("neither") << false << false << "none";
}

void TasksRulesTest::token()
{
    QFETCH(bool, mailbox);
    QFETCH(bool, company);
    QFETCH(QString, token);
    AuthState session(AuthStage::loggedIn);
    if (mailbox)
        session = session.copyWith({.activeEmail = QStringLiteral("ann@acme.az")});
    if (company)
        session = session.copyWith({.company = people::manager()});
    // An empty optional means no override and maps to the marker none, so one string column covers
    // both cases.
    QCOMPARE(tasksToken(session).value_or(QStringLiteral("none")), token);
}

void TasksRulesTest::sameEmails_data()
{
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<bool>("same");
    // Addresses compare ignoring case and order, but each address is counted: lengths must match
    // and a repeated address cannot stand in for a missing one.
    QTest::newRow("other order and case") << QStringList{"a@x.az", "B@x.az"} << QStringList{"b@x.az", "A@X.az"} << true;
    QTest::newRow("other length") << QStringList{"a@x.az"} << QStringList{"a@x.az", "a@x.az"} << false;
    QTest::newRow("repeated address is not another") << QStringList{"x@x.az", "y@x.az"} << QStringList{"x@x.az", "x@x.az"} << false;
    QTest::newRow("both empty") << QStringList{} << QStringList{} << true;
}

void TasksRulesTest::sameEmails()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(bool, same);
    // Each row is checked in both argument orders, so the comparison must be symmetric.
    QCOMPARE(vexlo::sameEmails(a, b), same);
    QCOMPARE(vexlo::sameEmails(b, a), same);
}

void TasksRulesTest::restoreClampsToTheListAsItIsNow()
{
    TasksState state = tasklists::withList(TasksState(), personalView, {taskOf(1), taskOf(2), taskOf(3)});
    // The placement is taken before the drop, while task 3 is still the third entry, at index 2.
    const tasklists::Placement placed = tasklists::placementOf(state, 3);
    state = tasklists::drop(state, 3);
    // The list is replaced by a single task, so the saved index 2 now lies past its end. Restore
    // must clamp it, giving two tasks with 3 last.
    state = tasklists::withList(state, personalView, {taskOf(1)});
    state = tasklists::restore(state, placed, taskOf(3));
    QCOMPARE(state.listOf(personalView)->size(), 2);
    QCOMPARE(state.listOf(personalView)->last().id(), 3);
}

QTEST_GUILESS_MAIN(TasksRulesTest)
#include "tst_tasks_rules.moc"
