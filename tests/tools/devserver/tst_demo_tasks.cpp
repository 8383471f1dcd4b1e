/*
 * Tests the client's TasksController against a live demo server. init() only starts the server;
 * each test then calls signIn(), which builds an ApiClient whose token callback reads m_token,
 * logs in, stores the token, and creates the controller, waiting until its first load is over. The
 * tests then work through the controller for status changes, checklist items, attachments,
 * personal tasks, boards and groups, and through a TaskUpdatesController for the updates feed of
 * one task. cleanup() releases the controller before the API, client and server it depends on.
 */
#include "DevServer.h"
#include "core/api/VexloApi.h"
#include "core/networking/ApiClient.h"
#include "features/todos/TaskUpdatesController.h"
#include "features/todos/TasksController.h"
#include "support/ApiFailure.h"
#include "support/TestPlatform.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;

// The tasks state of the client against the demo server's task endpoints: what a person of
// the demo company sees and changes, and what only a manager may change.
class DevServerTasksTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void memberWorksOnTasks();
    void managerShapesBoards();

private:
    // A client signed in as `email` and a tasks controller over it, with the board list loaded.
    void signIn(const QString &email);

    std::unique_ptr<dev::DevServer> m_server;
    // The client's token callback reads this on every request; it is empty while logging in.
    std::optional<QString> m_token;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<VexloApi> m_api;
    FakeClock m_clock;
    std::unique_ptr<TasksController> m_tasks;
};

void DevServerTasksTest::init()
{
    dev::DemoOptions options;
    options.port = 0;
    options.messagesPerMailbox = 5;
    m_server = std::make_unique<dev::DevServer>(options);
    QVERIFY(m_server->isListening());
}

void DevServerTasksTest::cleanup()
{
    m_tasks.reset();
    m_api.reset();
    m_client.reset();
    m_server.reset();
}

void DevServerTasksTest::signIn(const QString &email)
{
    // The old controller is dropped before m_api, which it reaches through its accessor, is
    // replaced.
    m_tasks.reset();
    m_client = std::make_unique<ApiClient>(
        [] {}, [this]() -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> token = m_token;
            co_return token;
        },
        [] { return L(LEn()); }, ApiClient::Config{m_server->origin()});
    m_api = std::make_unique<VexloApi>(*m_client);
    // Cleared so that the login request carries no token from an earlier session.
    m_token.reset();
    const QJsonObject session = await(m_api->login(email, dev::DemoOptions::defaultPassword, "test"));
    m_token = session.value("token").toString();
    QVERIFY(!m_token->isEmpty());
    m_tasks = std::make_unique<TasksController>(TasksController::Services{
        [this] { return m_api.get(); }, [] { return std::nullopt; }, m_clock, [] { return L(LEn()); }});
    // QTRY polls until the initial load ends and no fetch is pending.
    QTRY_VERIFY(!m_tasks->state().loading);
    QTRY_VERIFY(m_tasks->state().fetching.isEmpty());
}

void DevServerTasksTest::memberWorksOnTasks()
{
    signIn("ayla@demo.vexlo.test");
    const TasksState &state = m_tasks->state();
    QVERIFY2(!state.error, qPrintable(state.errorMessage()));
    QCOMPARE(state.boards.size(), 2);
    QVERIFY(!state.canManage());
    // One open personal task is seeded for this member.
    QCOMPARE(state.personalOpen, 1);
    const QList<TodoItem> mine = state.listOf(myWorkView).value_or(QList<TodoItem>());
    QVERIFY(!mine.isEmpty());
    for (const TodoItem &task : mine)
        QVERIFY(task.assignedToMe());

    const TasksView board = TasksView::board(state.boards.first().id());
    await(m_tasks->load(board));
    // The first task of the first board has a three-item checklist, which is used below.
    const TodoItem brief = state.listOf(board)->first();
    QCOMPARE(brief.checklist().size(), 3);
    await(m_tasks->setStatus(brief, TaskStatus::done));
    await(m_tasks->addChecklistItem(brief.id(), "Print it"));
    QCOMPARE(m_tasks->itemById(brief.id())->checklist().size(), 4);
    // The new checklist item has a positive id assigned by the server.
    QVERIFY(m_tasks->itemById(brief.id())->checklist().last().id() > 0);

    QTemporaryDir dir;
    QFile file(dir.filePath("brief.txt"));
    // 8 is the length of the written text, so this checks that all of it was written.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("one page") == 8);
    file.close();
    await(m_tasks->uploadAttachment(brief.id(), file.fileName(), "brief.txt"));
    QCOMPARE(m_tasks->itemById(brief.id())->attachments().first().name(), QStringLiteral("brief.txt"));

    // What the server kept, read afresh.
    await(m_tasks->load(board));
    const TodoItem kept = *m_tasks->itemById(brief.id());
    QVERIFY(kept.doneAt());
    QCOMPARE(kept.checklist().size(), 4);
    QCOMPARE(kept.attachments().size(), 1);

    const TodoItem personal = await(m_tasks->add("Water the plants", std::nullopt, std::nullopt, TaskStatus::todo));
    await(m_tasks->load(personalView));
    QVERIFY(m_tasks->state().listOf(personalView)->size() >= 3);
    // The newly added personal task comes first in the personal list.
    QCOMPARE(m_tasks->state().listOf(personalView)->first().id(), personal.id());

    // The feed reaches the API and the tasks controller through the same accessors as the tests,
    // so it follows the current sign-in.
    TaskUpdatesController feed(brief.id(), {[this] { return m_api.get(); }, [] { return std::nullopt; },
                                            [this] { return m_tasks.get(); }, [] { return L(LEn()); }});
    QTRY_VERIFY(!feed.loading());
    // Two updates are seeded; after the add, the newest comes first and is marked as the member's
    // own.
    QCOMPARE(feed.state().value->size(), 2);
    await(feed.add("Done, see the file."));
    QVERIFY(feed.state().value->first().mine());
    // Someone else's update stays.
    QCOMPARE(failureOf(feed.remove(feed.state().value->at(2)))->status(), std::optional<int>(403));
    QCOMPARE(feed.state().value->size(), 3);

    // A plain member cannot create a board and gets 403.
    QCOMPARE(failureOf(m_tasks->addBoard("Mine", std::nullopt))->status(), std::optional<int>(403));
}

void DevServerTasksTest::managerShapesBoards()
{
    signIn("mira@demo.vexlo.test"); // also manages the company
    QVERIFY(m_tasks->state().canManage());
    const TaskBoard created = await(m_tasks->addBoard("Hiring", std::nullopt));
    QCOMPARE(m_tasks->state().boards.last().id(), created.id());
    const TaskGroup group = await(m_tasks->addGroup(created, "Interviews", "#D4537E"));
    await(m_tasks->renameBoard(created, "Hiring 2026"));
    // The new board starts with one group, so the added group brings it to two.
    QCOMPARE(m_tasks->state().boardById(created.id())->groups().size(), 2);
    await(m_tasks->updateGroup(group, std::nullopt, QStringLiteral("#639922")));
    QCOMPARE(*m_tasks->state().boardById(created.id())->groups().last().color(), QStringLiteral("#639922"));
    const TodoItem task = await(m_tasks->add("Call Ana", created.id(), group.id(), TaskStatus::todo));
    await(m_tasks->load(TasksView::board(created.id())));
    await(m_tasks->deleteGroup(group));
    // Deleting a group moves its tasks into the board's first remaining group.
    QCOMPARE(m_tasks->itemById(task.id())->groupId(), m_tasks->state().boardById(created.id())->groups().first().id());
    await(m_tasks->deleteBoard(*m_tasks->state().boardById(created.id())));
    // Deleting the new board brings the count back to the two seeded boards.
    QCOMPARE(m_tasks->state().boards.size(), 2);
}

QTEST_GUILESS_MAIN(DevServerTasksTest)
#include "tst_demo_tasks.moc"
