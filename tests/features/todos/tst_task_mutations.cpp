/*
 * Tests the TasksController's changes to tasks against the fake network of a TasksFixture. A
 * typical slot sets a reply, often with a delay so the state can be inspected while the request is
 * pending. It then starts the coroutine, checks the state at once, and awaits the result or takes
 * its failure with failureOf. Finally it compares the request bodies and the state, often as a
 * snapshot string. The helper start maps an operation name to one controller call, so a single
 * table covers every kind of change and its refusal.
 */
#include "support/ApiFailure.h"
#include "support/TasksFixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

// Changes of tasks: what each shows at once, what it sends, what the server's answer leaves,
// and what a refusal restores.
class TaskMutationsTest : public QObject {
    Q_OBJECT
private slots:
    void refusalRestores_data();
    void refusalRestores();
    void refusedChecklistRemovalAppendsTheLine();
    void noCall_data();
    void noCall();
    void sameDueDateStillCalls();
    void doneShowsNowThenTheServersTime();
    void addPlacement();
    void addKeepsPersonalTasksInPersonal();
    void edit_data();
    void edit();
    void quickChecklistAddsUseDescendingTemporaryIds();
    void myWorkFollowsTheAssignment();
    void updateCountNeverBelowZero();
    void uploadStreamsTheFile();
    void unreadableUploadSendsNothing();
    void changeAnsweredAfterRebuildIsDropped();
};

namespace {

// Starts one operation of the table on the fixture's loaded state.
QCoro::Task<> start(TasksFixture &f, const QString &operation, const QString &file)
{
    // Every branch returns the coroutine without awaiting it, so the caller can look at the state
    // before the reply arrives.
    TasksController &t = f.tasks;
    // Task 10 as held by the loaded state; its first checklist line (id 101) is the one toggled
    // below.
    const TodoItem task = f.item(10);
    const QDateTime when(QDate(2026, 4, 1), QTime(9, 0), Qt::UTC);
    if (operation == "setStatus")
        return t.setStatus(task, TaskStatus::stuck);
    if (operation == "toggle")
        return t.toggle(task);
    if (operation == "setPriority")
        return t.setPriority(task, TaskPriority::low);
    if (operation == "setDue")
        return t.setDue(task, when);
    if (operation == "setStart")
        return t.setStart(task, when);
    if (operation == "setAssignees")
        return t.setAssignees(task, {TaskAssignee("bob@acme.az", "Bob")});
    // The email differs in case from the held assignee. The refusal table expects the state to
    // change at once, so the match ignores case.
    if (operation == "removeAssignee")
        return t.removeAssignee(task, "ANN@acme.az");
    if (operation == "moveToGroup")
        return t.moveToGroup(task, 12);
    if (operation == "remove")
        return t.remove(f.item(2));
    // Task 50 is not among the loaded tasks; refusalRestores adopts it first so the removal has
    // something to undo.
    if (operation == "remove loose")
        return t.remove(taskOf(50));
    if (operation == "add") {
        // add yields the created item; this wrapper awaits and drops it, so every branch returns
        // the same Task<> type.
        auto adding = [](QCoro::Task<TodoItem> running) -> QCoro::Task<> { co_await std::move(running); };
        return adding(t.add("New", 1, 11, TaskStatus::todo));
    }
    if (operation == "edit")
        return t.edit(task, {.priority = TaskPriority::high, .title = QStringLiteral("Renamed")});
    if (operation == "uploadAttachment")
        return t.uploadAttachment(10, file, "notes.txt");
    if (operation == "removeAttachment")
        return t.removeAttachment(10, 5);
    if (operation == "addChecklistItem")
        return t.addChecklistItem(10, "Ship");
    if (operation == "toggleChecklistItem")
        return t.toggleChecklistItem(10, task.checklist().first());
    // An unknown name trips the assertion in debug builds; the return gives every path a task.
    Q_ASSERT(false);
    return t.loadBoards();
}

} // namespace

// Rows marked optimistic change the shown state before the answer arrives; the others wait for the
// server. All of them must end with the state as it was before the call.
void TaskMutationsTest::refusalRestores_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("optimistic");
    QTest::newRow("setStatus") << "setStatus" << QByteArray("PATCH") << "/todos/10" << true;
    QTest::newRow("toggle") << "toggle" << QByteArray("PATCH") << "/todos/10" << true;
    QTest::newRow("setPriority") << "setPriority" << QByteArray("PATCH") << "/todos/10" << true;
    QTest::newRow("setDue") << "setDue" << QByteArray("PATCH") << "/todos/10" << true;
    QTest::newRow("setStart") << "setStart" << QByteArray("PATCH") << "/todos/10" << true;
    QTest::newRow("setAssignees") << "setAssignees" << QByteArray("PATCH") << "/todos/10" << true;
    QTest::newRow("removeAssignee") << "removeAssignee" << QByteArray("PATCH") << "/todos/10" << true;
    QTest::newRow("moveToGroup") << "moveToGroup" << QByteArray("PATCH") << "/todos/10" << true;
    QTest::newRow("remove: my work and personal") << "remove" << QByteArray("DELETE") << "/todos/2" << true;
    QTest::newRow("remove: loose") << "remove loose" << QByteArray("DELETE") << "/todos/50" << true;
    QTest::newRow("addChecklistItem") << "addChecklistItem" << QByteArray("POST") << "/todos/10/checklist" << true;
    QTest::newRow("toggleChecklistItem") << "toggleChecklistItem" << QByteArray("PATCH") << "/todos/10/checklist/101" << true;
    QTest::newRow("add") << "add" << QByteArray("POST") << "/todos" << false;
    QTest::newRow("edit") << "edit" << QByteArray("PATCH") << "/todos/10" << false;
    QTest::newRow("uploadAttachment") << "uploadAttachment" << QByteArray("POST") << "/todos/10/attachments" << false;
    QTest::newRow("removeAttachment") << "removeAttachment" << QByteArray("DELETE") << "/todos/10/attachments/5" << false;
}

void TaskMutationsTest::refusalRestores()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(bool, optimistic);
    TasksFixture f;
    f.loadAll();
    // A real five-byte file, so the upload gets as far as the network and meets the refusal there.
    QTemporaryDir dir;
    QFile file(dir.filePath("notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("notes") == 5);
    file.close();
    FakeReply refusal = FakeReply::json(403, QJsonObject{{"message", "Not yours."}});
    // The delay keeps the request pending for the check on the next lines.
    refusal.delay = 50ms;
    f.net.on(method, path, refusal);

    // Adopted with a board id, so the removal changes the state and has something to restore.
    if (operation == "remove loose")
        f.tasks.adopt(taskOf(50, {{"board_id", 2}}));
    const QString before = snapshot(f.tasks.state());
    auto running = start(f, operation, file.fileName());
    // The snapshot differs from before exactly when the row is marked optimistic.
    QCOMPARE(snapshot(f.tasks.state()) != before, optimistic);
    // failureOf runs the coroutine to its end and returns the error it failed with.
    const std::optional<ApiError> error = failureOf(std::move(running));
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("Not yours."));
    QCOMPARE(snapshot(f.tasks.state()), before);
    // Exactly one request: a refusal is not retried.
    QCOMPARE(f.count(method, path), 1);
}

void TaskMutationsTest::refusedChecklistRemovalAppendsTheLine()
{
    TasksFixture f;
    f.loadAll();
    f.refuse("DELETE", "/todos/10/checklist/101");
    const ChecklistItem line = f.item(10).checklist().first();
    auto running = f.tasks.removeChecklistItem(10, line);
    QCOMPARE(f.item(10).checklist().size(), 1);
    QVERIFY(failureOf(std::move(running)));
    const QList<ChecklistItem> lines = f.item(10).checklist();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).id(), 102);
    QCOMPARE(lines.at(1).id(), 101);
    // Every copy: My work holds the same task.
    QCOMPARE(f.tasks.state().listOf(myWorkView)->at(1).checklist().last().id(), 101);
}

// In each row the requested value equals the current one, so no request may be sent and the state
// must stay the same.
void TaskMutationsTest::noCall_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("same status") << "status";
    QTest::newRow("done again, from a done time") << "done";
    QTest::newRow("no priority to no priority") << "priority";
    QTest::newRow("same group") << "group";
}

void TaskMutationsTest::noCall()
{
    QFETCH(QString, operation);
    TasksFixture f;
    f.loadAll();
    const QString before = snapshot(f.tasks.state());
    if (operation == "status")
        await(f.tasks.setStatus(f.item(2), TaskStatus::doing));
    else if (operation == "done")
        await(f.tasks.setStatus(taskOf(12), TaskStatus::done)); // the state's copy has a done time
    else if (operation == "priority")
        await(f.tasks.setPriority(f.item(11), std::nullopt));
    else
        await(f.tasks.moveToGroup(f.item(10), 11));
    QCOMPARE(snapshot(f.tasks.state()), before);
    // Not a single request was made, not only none to the task's path.
    QVERIFY(f.net.service.requests().isEmpty());
}

// Unlike status, priority and group, an unchanged due date is still sent. The body holds only
// due_at, in UTC with milliseconds.
void TaskMutationsTest::sameDueDateStillCalls()
{
    TasksFixture f;
    f.loadAll();
    const TodoItem task = f.item(10);
    f.net.on("PATCH", "/todos/10", FakeReply::data(TasksFixture::task10()));
    await(f.tasks.setDue(task, *task.dueAt()));
    QCOMPARE(f.count("PATCH", "/todos/10"), 1);
    QCOMPARE(f.net.service.last().json().toObject(), (QJsonObject{{"due_at", "2026-03-10T09:00:00.000Z"}}));
}

void TaskMutationsTest::doneShowsNowThenTheServersTime()
{
    TasksFixture f;
    f.loadAll();
    FakeReply answer = FakeReply::data(taskJson(11, {{"board_id", 1}, {"group_id", 12}, {"status", "done"},
                                                     {"done_at", "2026-03-08T12:00:00Z"}}));
    answer.delay = 50ms;
    f.net.on("PATCH", "/todos/11", answer);
    auto running = f.tasks.setStatus(f.item(11), TaskStatus::done);
    // value_or turns a missing done time into a null QDateTime, so an absent time fails the
    // comparison instead of being dereferenced.
    QCOMPARE(f.item(11).doneAt().value_or(QDateTime()), f.clock.current);
    QCOMPARE(f.item(11).status(), TaskStatus::done);
    await(std::move(running));
    // The time shown at once is replaced by the time in the server's answer.
    QCOMPARE(*f.item(11).doneAt(), QDateTime(QDate(2026, 3, 8), QTime(12, 0), Qt::UTC));
    QCOMPARE(f.net.service.requests().first().json().toObject(), (QJsonObject{{"status", "done"}}));
    // QTRY_COMPARE polls while events are processed, because the refetch is not finished when the
    // await returns.
    QTRY_COMPARE(f.count("GET", "/boards"), 1); // the counts follow

    // Back to work: the done time goes at once.
    f.net.on("PATCH", "/todos/11", FakeReply::data(taskJson(11, {{"board_id", 1}, {"status", "doing"}})));
    auto reopening = f.tasks.toggle(f.item(11));
    QVERIFY(!f.item(11).doneAt());
    await(std::move(reopening));
    QCOMPARE(f.lastTo("PATCH", "/todos/11").json().toObject(), (QJsonObject{{"status", "todo"}}));
}

// Only board 1 is loaded here. The new task is appended to that board and, being assigned to the
// user, is put first in My work. No personal list is created for it, so the state holds just two
// lists.
void TaskMutationsTest::addPlacement()
{
    TasksFixture f;
    f.started();
    await(f.tasks.load(TasksView::board(1)));
    f.net.on("POST", "/todos", FakeReply::data(taskJson(30, {{"board_id", 1}, {"group_id", 12}, {"assigned_to_me", true}})));
    const TodoItem created = await(f.tasks.add("Ship it", 1, 12, TaskStatus::doing,
                                               {.assignees = {TaskAssignee("ann@acme.az", "Ann")}}));
    QCOMPARE(created.id(), 30);
    QCOMPARE(f.ids(TasksView::board(1)), (QList<qint64>{10, 11, 12, 30}));
    QCOMPARE(f.ids(myWorkView), (QList<qint64>{30, 2, 10}));
    QVERIFY(!f.tasks.state().listOf(personalView));
    QCOMPARE(f.tasks.state().lists.size(), 2);
    const QJsonObject sent = f.lastTo("POST", "/todos").json().toObject();
    QCOMPARE(sent.value("title").toString(), QStringLiteral("Ship it"));
    QCOMPARE(sent.value("status").toString(), QStringLiteral("doing"));
    QCOMPARE(sent.value("assignee_emails").toArray(), QJsonArray{"ann@acme.az"});

    // An id a list holds already is not placed twice.
    f.net.on("POST", "/todos", FakeReply::data(TasksFixture::task10()));
    await(f.tasks.add("Again", 1, 11, TaskStatus::todo));
    QCOMPARE(f.ids(TasksView::board(1)), (QList<qint64>{10, 11, 12, 30}));
    QCOMPARE(f.ids(myWorkView), (QList<qint64>{30, 2, 10}));
}

// A task with no board and no group goes to the front of the personal list and stays out of My
// work. The body carries only title and status; the empty board and group are left out.
void TaskMutationsTest::addKeepsPersonalTasksInPersonal()
{
    TasksFixture f;
    f.loadAll();
    f.net.on("POST", "/todos", FakeReply::data(taskJson(31)));
    await(f.tasks.add("Call mum", std::nullopt, std::nullopt, TaskStatus::todo));
    QCOMPARE(f.ids(personalView), (QList<qint64>{31, 1, 2}));
    QCOMPARE(f.ids(myWorkView), (QList<qint64>{2, 10}));
    QCOMPARE(f.net.service.requests().first().json().toObject(),
             (QJsonObject{{"title", "Call mum"}, {"status", "todo"}}));
}

// The title is sent whenever the edit gives one, even unchanged. Assignees are compared regardless
// of order and email case and are left out when equal. Priority and due date left unset in the
// edit are sent as JSON null to clear them; the group and status are sent when they differ.
void TaskMutationsTest::edit_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QJsonObject>("sent");
    QTest::newRow("same people in other order and case, same title")
        << "same" << QJsonObject{{"title", "Task 10"}};
    QTest::newRow("other people, priority and due cleared, new group and status")
        << "other"
        << QJsonObject{{"assignee_emails", QJsonArray{"bob@acme.az"}}, {"priority", QJsonValue::Null},
                       {"due_at", QJsonValue::Null}, {"group_id", 12}, {"status", "stuck"}};
}

void TaskMutationsTest::edit()
{
    QFETCH(QString, change);
    QFETCH(QJsonObject, sent);
    TasksFixture f;
    f.loadAll();
    // The starting task has Ann and Cem assigned, so the "same" row can give the same people in
    // another order and case.
    const TodoItem task = f.item(10).copyWith(TodoItem::Changes().assignees(
        {TaskAssignee("ann@acme.az", "Ann"), TaskAssignee("cem@acme.az", "Cem")}));
    f.net.on("PATCH", "/todos/10", FakeReply::data(taskJson(10, {{"board_id", 1}, {"group_id", 12}, {"title", "Server"}})));
    TasksController::TaskEdit edit;
    if (change == "same") {
        edit = {.assignees = QList<TaskAssignee>{TaskAssignee("CEM@acme.az", "Cem"), TaskAssignee("Ann@Acme.az", "Ann")},
                .dueAt = task.dueAt(), .groupId = 11, .priority = TaskPriority::high,
                .status = TaskStatus::todo, .title = QStringLiteral("Task 10")};
    } else {
        edit = {.assignees = QList<TaskAssignee>{TaskAssignee("bob@acme.az", "Bob")}, .groupId = 12,
                .status = TaskStatus::stuck};
    }
    await(f.tasks.edit(task, edit));
    QCOMPARE(f.net.service.requests().first().json().toObject(), sent);
    // The server's copy is shown wherever the task is; the counts follow.
    QCOMPARE(f.tasks.state().listOf(TasksView::board(1))->first().title(), QStringLiteral("Server"));
    QTRY_COMPARE(f.count("GET", "/boards"), 1);
}

// Lines added before the server answers get temporary ids counting down from -1. Once both answers
// are in, the list is the server's two lines. The counter is not reset by rebuild, so the next add
// gets -3.
void TaskMutationsTest::quickChecklistAddsUseDescendingTemporaryIds()
{
    TasksFixture f;
    f.loadAll();
    FakeReply answer = FakeReply::data(TasksFixture::task10());
    answer.delay = 50ms;
    f.net.on("POST", "/todos/10/checklist", answer);
    auto first = f.tasks.addChecklistItem(10, "One");
    auto second = f.tasks.addChecklistItem(10, "Two");
    const QList<ChecklistItem> lines = f.item(10).checklist();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(2).id(), -1);
    QCOMPARE(lines.at(2).title(), QStringLiteral("One"));
    QCOMPARE(lines.at(3).id(), -2);
    QVERIFY(!lines.at(3).isDone());
    await(std::move(first));
    await(std::move(second));
    QCOMPARE(f.item(10).checklist().size(), 2); // the server's copy
    // The ids keep counting down across identities.
    f.tasks.rebuild();
    f.started();
    await(f.tasks.load(myWorkView));
    auto third = f.tasks.addChecklistItem(10, "Three");
    QCOMPARE(f.item(10).checklist().last().id(), -3);
    await(std::move(third));
}

// The server's assigned_to_me decides My work: task 10 leaves it but stays on board 1, and task 11
// joins it at the front.
void TaskMutationsTest::myWorkFollowsTheAssignment()
{
    TasksFixture f;
    f.loadAll();
    f.net.on("PATCH", "/todos/10", FakeReply::data(taskJson(10, {{"board_id", 1}, {"assigned_to_me", false}})));
    await(f.tasks.setAssignees(f.item(10), {TaskAssignee("bob@acme.az", "Bob")}));
    QCOMPARE(f.ids(myWorkView), QList<qint64>{2});
    QCOMPARE(f.ids(TasksView::board(1)), (QList<qint64>{10, 11, 12}));

    f.net.on("PATCH", "/todos/11", FakeReply::data(taskJson(11, {{"board_id", 1}, {"assigned_to_me", true}})));
    await(f.tasks.setAssignees(f.item(11), {TaskAssignee("me@acme.az", "Me")}));
    QCOMPARE(f.ids(myWorkView), (QList<qint64>{11, 2}));
    QCOMPARE(f.net.service.last().json().toObject(), (QJsonObject{{"assignee_emails", QJsonArray{"me@acme.az"}}}));
}

// A count of 0 lowered by one stays at 0. A raise changes every copy of the task, an unknown id
// changes nothing, and no request is ever sent.
void TaskMutationsTest::updateCountNeverBelowZero()
{
    TasksFixture f;
    f.loadAll();
    f.tasks.bumpUpdates(1, -1);
    QCOMPARE(f.item(1).updatesCount(), 0);
    f.tasks.bumpUpdates(10, +1);
    QCOMPARE(f.item(10).updatesCount(), 2);
    QCOMPARE(f.tasks.state().listOf(myWorkView)->at(1).updatesCount(), 2);
    f.tasks.bumpUpdates(999, +1); // not held: nothing
    QVERIFY(f.net.service.requests().isEmpty());
}

void TaskMutationsTest::uploadStreamsTheFile()
{
    TasksFixture f;
    f.loadAll();
    QTemporaryDir dir;
    QFile file(dir.filePath("stored name.bin"));
    // 300 KiB filled with i % 251: since 251 does not divide 256 or 1024, the pattern does not
    // line up with power-of-two boundaries, so a lost, repeated or shifted chunk changes the
    // bytes.
    QByteArray bytes(300 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QJsonObject answer = TasksFixture::task10();
    answer.insert("attachments", QJsonArray{QJsonObject{{"id", 7}, {"name", "plan.bin"}, {"size", bytes.size()}}});
    f.net.on("POST", "/todos/10/attachments", FakeReply::data(answer));
    await(f.tasks.uploadAttachment(10, file.fileName(), "plan.bin"));
    const QList<MultipartPart> parts = f.net.service.last().parts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().name, QStringLiteral("file"));
    // The part carries the name given to the call, not the name of the file on disk.
    QCOMPARE(parts.first().fileName, QStringLiteral("plan.bin"));
    QVERIFY(parts.first().data == bytes);
    QCOMPARE(f.item(10).attachments().size(), 1);
    QCOMPARE(f.tasks.state().listOf(myWorkView)->at(1).attachments().size(), 1);
}

// A file that does not exist fails before any request is made, with the unreadable-attachment
// message.
void TaskMutationsTest::unreadableUploadSendsNothing()
{
    TasksFixture f;
    f.loadAll();
    QTemporaryDir dir;
    const std::optional<ApiError> error =
        failureOf(f.tasks.uploadAttachment(10, dir.filePath("gone.pdf"), "gone.pdf"));
    QVERIFY(error);
    QCOMPARE(error->message(), L(LEn()).composeAttachmentUnreadable());
    QVERIFY(f.net.service.requests().isEmpty());
}

// Both answers are delayed by 200 ms, so the rebuild and the new load finish while they are still
// pending. The add still returns its item and the refused removal still fails, but neither the
// placement nor the restore touches the new state.
void TaskMutationsTest::changeAnsweredAfterRebuildIsDropped()
{
    TasksFixture f;
    f.loadAll();
    FakeReply created = FakeReply::data(taskJson(40, {{"assigned_to_me", true}}));
    created.delay = 200ms;
    f.net.on("POST", "/todos", created);
    FakeReply refused = FakeReply::json(422, QJsonObject{{"message", "No."}});
    refused.delay = 200ms;
    f.net.on("DELETE", "/todos/2", refused);
    auto adding = f.tasks.add("Under the first account", std::nullopt, std::nullopt, TaskStatus::todo);
    auto removing = f.tasks.remove(f.item(2));

    f.tasks.rebuild(); // another identity
    f.started();
    await(f.tasks.load(personalView));
    const QString fresh = snapshot(f.tasks.state());
    QCOMPARE(await(std::move(adding)).id(), 40); // the caller still learns the outcome
    QVERIFY(failureOf(std::move(removing)));
    QCOMPARE(snapshot(f.tasks.state()), fresh);
    QVERIFY(!f.ids(personalView).contains(40));
}

// No GUI application is needed: these tests create no scene.
QTEST_GUILESS_MAIN(TaskMutationsTest)
#include "tst_task_mutations.moc"
