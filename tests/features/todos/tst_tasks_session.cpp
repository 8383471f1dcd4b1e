/*
 * Runs the task providers inside a full session fixture with two signed-in mailboxes and checks
 * what happens when the active account switches. The local Accounts helper registers fake
 * mail-service answers that differ by bearer token, starts the fixture on the first mailbox and
 * offers switchToBob. Each test reads providers from the fixture's container before and after the
 * switch. It compares the loaded lists, boards, view settings and staff lists, and counts requests
 * to show which providers reload.
 */
#include "features/todos/TaskBoardModeController.h"
#include "features/todos/TaskViewProviders.h"
#include "features/todos/TasksController.h"
#include "support/SessionFixture.h"
#include "support/TasksFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

// The task providers as the application builds them, across a change of account.
class TasksSessionTest : public QObject {
    Q_OBJECT
private slots:
    void tasksFollowTheAccount();
    void workspaceViewResetsButModeAndCollapsedStay();
    void staffLoadsOnlyWhenItsSourceChanges();
};

namespace {

// Tells the two accounts' requests apart by the bearer token alone; the GET answers below branch
// on it.
bool fromBob(const RecordedRequest &request) { return request.header("authorization") == "Bearer token-bob"; }

// Ann sees board 1, Bob board 2; Ann's new task answers late.
struct Accounts {
    Accounts()
    {
        f.onMail("GET", "/boards", [](const RecordedRequest &request) {
            const QJsonArray boards = TasksFixture::boardsJson();
            // Each account sees one board from the fixture list: entry 0, id 1, for the first
            // account and entry 1, id 2, for the second.
            return FakeReply::data(QJsonArray{boards.at(fromBob(request) ? 1 : 0)});
        });
        f.onMail("GET", "/todos", [](const RecordedRequest &request) {
            return FakeReply::data(QJsonArray{taskJson(fromBob(request) ? 200 : 100, {{"assigned_to_me", true}})});
        });
        f.onMail("GET", "/staff", [](const RecordedRequest &request) {
            return FakeReply::data(QJsonArray{QJsonObject{{"email", fromBob(request) ? "bob@acme.az" : "ann@acme.az"}}});
        });
        FakeReply created = FakeReply::data(taskJson(101, {{"assigned_to_me", true}}));
        // The created task answers 300 ms late, so the account switch happens while the add is
        // still in flight.
        created.delay = 300ms;
        f.onMail("POST", "/todos", created);
        // The answers are registered before start, so the first loads of the active mailbox
        // already find them.
        f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    }

    // Awaits the switch, so callers can read the rebuilt providers as soon as it returns.
    void switchToBob() { await(f.container.read(authControllerProvider)->switchTo("bob@acme.az")); }

    SessionFixture f;
};

QList<qint64> idsOf(const std::optional<QList<TodoItem>> &items)
{
    QList<qint64> out;
    // A list not loaded yet counts as empty, so QTRY_COMPARE keeps polling instead of failing.
    for (const TodoItem &task : items.value_or(QList<TodoItem>()))
        out.append(task.id());
    return out;
}

} // namespace

void TasksSessionTest::tasksFollowTheAccount()
{
    Accounts a;
    TasksController *tasks = a.f.container.read(todosProvider);
    QTRY_COMPARE(idsOf(tasks->state().listOf(myWorkView)), QList<qint64>{100});
    QCOMPARE(tasks->state().boards.first().id(), 1);
    // The add is started but not awaited, so its reply lands after the switch below.
    auto adding = tasks->add("Ann's", std::nullopt, std::nullopt, TaskStatus::todo);

    a.switchToBob();
    // The provider hands back the same controller object after the switch, with its state rebuilt
    // for the new account.
    QCOMPARE(a.f.container.read(todosProvider), tasks); // the same notifier, rebuilt
    QTRY_COMPARE(idsOf(tasks->state().listOf(myWorkView)), QList<qint64>{200});
    QCOMPARE(tasks->state().boards.first().id(), 2);
    // The late reply still completes the first account's add with task 101, but the task must not
    // enter the new account's lists or lookups.
    QCOMPARE(await(std::move(adding)).id(), 101);
    QCOMPARE(idsOf(tasks->state().listOf(myWorkView)), QList<qint64>{200});
    QVERIFY(!tasks->itemById(101));
}

void TasksSessionTest::workspaceViewResetsButModeAndCollapsedStay()
{
    Accounts a;
    a.f.container.read(taskWorkspaceViewProvider)->set(TasksView::board(1));
    a.f.container.read(collapsedGroupsProvider)->toggle(11);
    a.f.container.read(taskBoardModeProvider)->set(TaskBoardMode::kanban);
    a.switchToBob();
    // The switch clears the chosen board view but keeps the collapsed groups and the board mode.
    QVERIFY(!a.f.container.read(taskWorkspaceViewProvider)->state());
    QVERIFY(a.f.container.read(collapsedGroupsProvider)->isCollapsed(11));
    QCOMPARE(a.f.container.read(taskBoardModeProvider)->state(), TaskBoardMode::kanban);
    // Toggling 11 again after the switch empties the set, so the kept entry is the same one, not a
    // copy beside it.
    a.f.container.read(collapsedGroupsProvider)->toggle(11);
    QVERIFY(a.f.container.read(collapsedGroupsProvider)->state().isEmpty());
}

void TasksSessionTest::staffLoadsOnlyWhenItsSourceChanges()
{
    Accounts a;
    TaskStaffNotifier *staff = a.f.container.read(taskStaffProvider);
    QTRY_VERIFY(!staff->loading());
    QCOMPARE(staff->state().value->first().email(), QStringLiteral("ann@acme.az"));
    AuthController *auth = a.f.container.read(authControllerProvider);
    // Adding and then cancelling an account change the session state but not the token the staff
    // list reads, so no reload starts and the request count stays at 1.
    auth->beginAddAccount(); // the session state changes, what the list reads does not
    QVERIFY(!staff->loading());
    auth->cancelAddAccount();
    QCOMPARE(a.f.mailCount("GET", "/staff"), 1);

    a.switchToBob();
    // The staff provider is read again after the switch, since the new source may give a new
    // notifier.
    TaskStaffNotifier *bobs = a.f.container.read(taskStaffProvider);
    QTRY_VERIFY(!bobs->loading());
    QCOMPARE(bobs->state().value->first().email(), QStringLiteral("bob@acme.az"));
}

QTEST_GUILESS_MAIN(TasksSessionTest)
#include "tst_tasks_session.moc"
