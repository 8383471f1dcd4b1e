#include "core/api/VexloApi.h"
#include "support/ApiExpectations.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/ModelFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace vexlo;
using namespace vexlo::test;

Q_DECLARE_METATYPE(TodoChanges)

namespace {

// vault is the Authorization header expected when no token is passed, and company is the one
// expected when companyToken is passed.
const QByteArray vault = "Bearer vault-token";
const QByteArray company = "Bearer company-token";
const QString companyToken = QStringLiteral("company-token");

// Parses ISO text with optional milliseconds; the trailing Z makes the result a UTC time, which
// the expected bodies compare against.
QDateTime utc(const char *text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODateWithMs); }

// Builds a wall-clock time in the process's local zone, set by initTestCase, so the same numbers
// map to different UTC instants in winter and in summer.
QDateTime local(int year, int month, int day, int hour, int minute, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, 0, ms), Qt::LocalTime);
}

// Joins task ids in list order, giving an empty text for an empty list.
QString taskIds(const QList<TodoItem> &tasks)
{
    return joined(tasks, [](const TodoItem &task) { return QString::number(task.id()); });
}

} // namespace

class VexloApiTasksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sendsTheRequest_data();
    void sendsTheRequest();
    void aPageInPlaceOfTheAnswerIsNoSuccess_data() { sendsTheRequest_data(); }
    void aPageInPlaceOfTheAnswerIsNoSuccess();
    void updateSendsOnlyWhatIsGiven_data();
    void updateSendsOnlyWhatIsGiven();
    void datesGoOutInUtc_data();
    void datesGoOutInUtc();
    void createLeavesOutWhatIsNotGiven();
    void passesTheAttachmentFormThrough();
    void readsTheAnswer_data();
    void readsTheAnswer();
};

// Three and a half hours behind UTC in winter, two and a half in summer: a date written in
// local time, or with a fixed offset, shows at once.
void VexloApiTasksTest::initTestCase() { useLocalTimeZone("America/St_Johns"); }

void VexloApiTasksTest::sendsTheRequest_data()
{
    addRequestColumns();
    // The last column of each row is the shape of the answer's data: an empty list for calls whose
    // result is a list, an empty object for the rest.
    const QJsonValue list = QJsonArray();
    const QJsonValue object = QJsonObject();
    const auto row = &addRequestRow;

    // The board and scope go out as query parameters, and passing companyToken switches the header
    // from vault to company.
    row("todos of a board, assigned to me",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.todos(companyToken, 4, "assigned"); },
        "GET", "/todos", "board=4&scope=assigned", "", company, list);
    // With no arguments, no query parameter is sent, and the default credentials give the vault
    // header.
    row("todos: personal, nothing sent empty",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.todos(); },
        "GET", "/todos", "", "", vault, list);
    // An empty QString as the token override sends no Authorization header at all, unlike the
    // default, and an empty scope adds no parameter.
    row("todos: an empty override sends no token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.todos(QString(), std::nullopt, ""); },
        "GET", "/todos", "", "", "", list);
    row("createTodo with every field",
        [](VexloApi &api) -> QCoro::Task<> {
            // Every field is set, so the body shows each JSON key and the enum texts. The times
            // are already in UTC and come back with .000 milliseconds added.
            const NewTodo todo{.title = "Ship",
                               .note = "soon",
                               .startAt = utc("2026-03-01T05:00:00Z"),
                               .dueAt = utc("2026-03-08T06:30:00Z"),
                               .boardId = 2,
                               .groupId = 5,
                               .assigneeEmails = {"ann@firm.az", "bob@firm.az"},
                               .status = TaskStatus::doing,
                               .priority = TaskPriority::high};
            co_await api.createTodo(todo, companyToken);
        },
        "POST", "/todos", "",
        R"({"title":"Ship","note":"soon","start_at":"2026-03-01T05:00:00.000Z",)"
        R"("due_at":"2026-03-08T06:30:00.000Z","board_id":2,"group_id":5,)"
        R"("assignee_emails":["ann@firm.az","bob@firm.az"],"status":"doing","priority":"high"})",
        company, object);
    row("updateTodo",
        [](VexloApi &api) -> QCoro::Task<> {
            const TodoChanges changes{.status = TaskStatus::done};
            co_await api.updateTodo(7, companyToken, changes);
        },
        "PATCH", "/todos/7", "", R"({"status":"done"})", company, object);
    row("deleteTodo",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteTodo(7, companyToken); },
        "DELETE", "/todos/7", "", "", company, object);

    row("boards", [](VexloApi &api) -> QCoro::Task<> { co_await api.boards(companyToken); },
        "GET", "/boards", "", "", company, list);
    row("createBoard for a domain",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.createBoard("Q1", "firm.az", companyToken); },
        "POST", "/boards", "", R"({"name":"Q1","domain":"firm.az"})", company, object);
    // An empty domain is dropped from the body rather than sent as "".
    row("createBoard: an empty domain is not sent",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.createBoard("Q1", "", companyToken); },
        "POST", "/boards", "", R"({"name":"Q1"})", company, object);
    row("updateBoard",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.updateBoard(3, "Q2", companyToken); },
        "PATCH", "/boards/3", "", R"({"name":"Q2"})", company, object);
    row("deleteBoard",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteBoard(3, companyToken); },
        "DELETE", "/boards/3", "", "", company, object);
    row("createGroup",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.createGroup(3, "Backlog", "#ff8800", companyToken);
        },
        "POST", "/boards/3/groups", "", R"({"name":"Backlog","color":"#ff8800"})", company, object);
    // updateGroup leaves out whichever of the name or colour is nullopt, as this row and the next
    // show.
    row("updateGroup: name only",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.updateGroup(8, "Doing", std::nullopt, companyToken);
        },
        "PATCH", "/groups/8", "", R"({"name":"Doing"})", company, object);
    row("updateGroup: colour only",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.updateGroup(8, std::nullopt, "#00aa00", companyToken);
        },
        "PATCH", "/groups/8", "", R"({"color":"#00aa00"})", company, object);
    row("deleteGroup",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteGroup(8, companyToken); },
        "DELETE", "/groups/8", "", "", company, object);

    row("addChecklistItem",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.addChecklistItem(7, "Call", companyToken); },
        "POST", "/todos/7/checklist", "", R"({"title":"Call"})", company, object);
    // false is sent explicitly; an undone item is not expressed by leaving the key out.
    row("updateChecklistItem: undone is sent as false",
        [](VexloApi &api) -> QCoro::Task<> {
            co_await api.updateChecklistItem(7, 11, false, companyToken);
        },
        "PATCH", "/todos/7/checklist/11", "", R"({"done":false})", company, object);
    row("removeChecklistItem",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.removeChecklistItem(7, 11, companyToken); },
        "DELETE", "/todos/7/checklist/11", "", "", company, object);
    // Without a token argument the download uses the vault header; with companyToken, in the next
    // row, it uses the company header.
    row("taskAttachmentBytes with the vault's token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.taskAttachmentBytes(7, 12); },
        "GET", "/todos/7/attachments/12", "", "", vault, object);
    row("taskAttachmentBytes with the tasks token",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.taskAttachmentBytes(7, 12, companyToken); },
        "GET", "/todos/7/attachments/12", "", "", company, object);
    row("removeAttachment",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.removeAttachment(7, 12, companyToken); },
        "DELETE", "/todos/7/attachments/12", "", "", company, object);
    row("taskUpdates",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.taskUpdates(7, companyToken); },
        "GET", "/todos/7/updates", "", "", company, list);
    row("addTaskUpdate",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.addTaskUpdate(7, "Done", companyToken); },
        "POST", "/todos/7/updates", "", R"({"body":"Done"})", company, object);
    row("deleteTaskUpdate",
        [](VexloApi &api) -> QCoro::Task<> { co_await api.deleteTaskUpdate(7, 13, companyToken); },
        "DELETE", "/todos/7/updates/13", "", "", company, object);
}

// Runs one row through checkRequestRow, which compares the recorded request with the row's
// expected fields.
void VexloApiTasksTest::sendsTheRequest() { checkRequestRow(); }

void VexloApiTasksTest::updateSendsOnlyWhatIsGiven_data()
{
    QTest::addColumn<TodoChanges>("changes");
    QTest::addColumn<QByteArray>("body");

    const QDateTime when = utc("2026-03-08T06:30:00Z");
    QTest::newRow("nothing given: an empty object") << TodoChanges{} << QByteArray("{}");
    // Empty texts count as given: a field holding "" goes out, unlike a field left unset.
    QTest::newRow("an empty title and note are given")
        << TodoChanges{.title = "", .note = ""} << QByteArray(R"({"title":"","note":""})");
    QTest::newRow("status and priority by name")
        << TodoChanges{.status = TaskStatus::stuck, .priority = TaskPriority::urgent}
        << QByteArray(R"({"status":"stuck","priority":"urgent"})");
    // clearPriority sends an explicit null, and it beats a priority that is also set, as the next
    // row shows.
    QTest::newRow("clearPriority sends null")
        << TodoChanges{.clearPriority = true} << QByteArray(R"({"priority":null})");
    QTest::newRow("clearPriority wins over a priority")
        << TodoChanges{.priority = TaskPriority::low, .clearPriority = true}
        << QByteArray(R"({"priority":null})");
    QTest::newRow("clearDue wins over dueAt")
        << TodoChanges{.dueAt = when, .clearDue = true} << QByteArray(R"({"due_at":null})");
    // Each clear flag affects only its own date: clearStart nulls start_at, while the given dueAt
    // is still sent in UTC.
    QTest::newRow("clearStart wins over startAt, due kept")
        << TodoChanges{.startAt = when, .clearStart = true, .dueAt = when}
        << QByteArray(R"({"start_at":null,"due_at":"2026-03-08T06:30:00.000Z"})");
    QTest::newRow("both dates cleared")
        << TodoChanges{.clearStart = true, .clearDue = true}
        << QByteArray(R"({"start_at":null,"due_at":null})");
    QTest::newRow("group")
        << TodoChanges{.groupId = 5} << QByteArray(R"({"group_id":5})");
    // An empty but present assignee list goes out as [], whereas createTodo drops an empty list.
    QTest::newRow("an empty assignee list is sent")
        << TodoChanges{.assigneeEmails = QStringList()} << QByteArray(R"({"assignee_emails":[]})");
    QTest::newRow("assignees in order")
        << TodoChanges{.assigneeEmails = QStringList{"bob@firm.az", "ann@firm.az"}}
        << QByteArray(R"({"assignee_emails":["bob@firm.az","ann@firm.az"]})");
}

void VexloApiTasksTest::updateSendsOnlyWhatIsGiven()
{
    QFETCH(TodoChanges, changes);
    QFETCH(QByteArray, body);

    ApiFixture fixture;
    // The fake answer carries id 7 so that the call resolves to a task; comparing that id shows
    // the answer was read.
    fixture.on("PATCH", "/todos/7", FakeReply::data(QJsonObject{{"id", 7}}));
    QCOMPARE(await(fixture.api.updateTodo(7, companyToken, changes)).id(), 7);

    // Checks the recorded PATCH against the row's exact body text and the company header.
    verifyRequest(fixture.service.last(), "PATCH", "/todos/7", "", body, company);
}

void VexloApiTasksTest::datesGoOutInUtc_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("sent");

    // In winter the zone is three and a half hours behind UTC, so 12:00 local becomes 15:30Z; in
    // summer it is two and a half hours behind, so 12:00 becomes 14:30Z.
    QTest::newRow("local winter time")
        << local(2026, 1, 15, 12, 0) << "2026-01-15T15:30:00.000Z";
    QTest::newRow("local summer time")
        << local(2026, 7, 1, 12, 0) << "2026-07-01T14:30:00.000Z";
    // 22:45 on 7 March plus three and a half hours crosses midnight, giving 02:15Z on 8 March.
    QTest::newRow("local evening is the next day in UTC")
        << local(2026, 3, 7, 22, 45) << "2026-03-08T02:15:00.000Z";
    // 250 ms in local time survive as .250 in the sent text.
    QTest::newRow("milliseconds kept")
        << local(2026, 1, 15, 12, 0, 250) << "2026-01-15T15:30:00.250Z";
    // A time at UTC+4: 10:30 minus four hours gives 06:30Z, so the offset is applied and not
    // dropped.
    QTest::newRow("a fixed offset")
        << QDateTime(QDate(2026, 3, 8), QTime(10, 30), Qt::OffsetFromUTC, 4 * 3600)
        << "2026-03-08T06:30:00.000Z";
    QTest::newRow("already UTC") << utc("2026-03-08T06:30:00Z") << "2026-03-08T06:30:00.000Z";
}

// Both the new task and a change send the instant in UTC, whatever the computer's time zone.
void VexloApiTasksTest::datesGoOutInUtc()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, sent);

    ApiFixture fixture;
    // Every request gets an empty data object, which is enough for both calls to complete; the
    // returned tasks are not inspected.
    fixture.service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonObject()); });
    await(fixture.api.createTodo({.title = "Ship", .startAt = moment, .dueAt = moment}));
    // nullopt as the token override, followed by both dates in the changes, so this body carries
    // both keys just as the create body does.
    await(fixture.api.updateTodo(7, std::nullopt, {.startAt = moment, .dueAt = moment}));

    // Exactly two requests must be recorded, one per call, and both bodies are then checked
    // against the same expected text.
    QCOMPARE(fixture.service.requests().size(), 2);
    for (const RecordedRequest &request : fixture.service.requests()) {
        const QJsonObject body = request.json().toObject();
        QCOMPARE(body.value("start_at").toString(), sent);
        QCOMPARE(body.value("due_at").toString(), sent);
    }
}

// A new task never carries null, nor an empty assignee list; its status always goes.
void VexloApiTasksTest::createLeavesOutWhatIsNotGiven()
{
    ApiFixture fixture;
    fixture.on("POST", "/todos", FakeReply::data(QJsonObject{{"id", 9}}));
    // The assignee list is given but empty, and must be left out of the body.
    const TodoItem task = await(fixture.api.createTodo({.title = "Ship", .assigneeEmails = {}}));

    QCOMPARE(task.id(), 9);
    verifyRequest(fixture.service.last(), "POST", "/todos", "",
                  R"({"title":"Ship","status":"todo"})", vault);
}

void VexloApiTasksTest::passesTheAttachmentFormThrough()
{
    MultipartForm form;
    // The explicit length 6 keeps the zero byte and the byte after it; without it the array would
    // stop at the NUL.
    form.addFile(QStringLiteral("file"), QStringLiteral("plan.pdf"), QByteArray("%PDF\0\xff", 6),
                 "application/pdf");
    ApiFixture fixture;
    fixture.on("POST", "/todos/7/attachments", FakeReply::data(QJsonObject{{"id", 7}}));
    QCOMPARE(await(fixture.api.uploadTaskAttachment(7, form, companyToken)).id(), 7);

    const RecordedRequest request = fixture.service.last();
    QCOMPARE(request.header("authorization"), company);
    // Only the prefix is checked, since a boundary parameter follows the media type.
    QVERIFY(request.header("content-type").startsWith("multipart/form-data"));
    // Parsing the recorded body back into parts shows exactly one part, with its name, file name
    // and binary data intact.
    const QList<MultipartPart> parts = request.parts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts[0].name, QStringLiteral("file"));
    QCOMPARE(parts[0].fileName, QStringLiteral("plan.pdf"));
    QCOMPARE(parts[0].data, QByteArray("%PDF\0\xff", 6));
}

void VexloApiTasksTest::readsTheAnswer_data()
{
    addAnswerColumns();
    const auto row = &addAnswerRow;

    // The board list: boards; managed domains; open personal to-dos.
    const ResultCall boards = [](VexloApi &api) -> QCoro::Task<QString> {
        // The boards, managed domains and open personal count are joined with ';', so each part
        // shows even when it is empty.
        const BoardList list = co_await api.boards(companyToken);
        co_return joined(list.boards, [](const TaskBoard &b) { return QString::number(b.id()); })
            + QLatin1Char(';') + list.managed.join(QLatin1Char(',')) + QLatin1Char(';')
            + QString::number(list.personalOpen);
    };
    // The text "x" among the boards is skipped, while managed and personal_open are read from
    // meta.
    row("boards with their meta", boards, "GET", "/boards", 200,
        R"({"data":[{"id":3},"x",{"id":1}],"meta":{"managed":["firm.az","shop.az"],"personal_open":4}})",
        "3,1;firm.az,shop.az;4");
    // Each managed entry becomes text whether it was a number or a text, so 5 reads as "5".
    row("boards: managed number and text both as texts", boards, "GET", "/boards", 200,
        R"({"data":[],"meta":{"managed":[5,"x"]}})", ";5,x;0");
    // personal_open 3.9 reads as 3. The rows below show that a text "7", nulls, a managed value
    // that is not a list and a missing meta all fall back to 0 or no domains.
    row("boards: open count truncated", boards, "GET", "/boards", 200,
        R"({"data":[],"meta":{"personal_open":3.9}})", ";;3");
    row("boards: open count as text is 0", boards, "GET", "/boards", 200,
        R"({"data":[],"meta":{"personal_open":"7"}})", ";;0");
    row("boards: null meta values", boards, "GET", "/boards", 200,
        R"({"data":[],"meta":{"managed":null,"personal_open":null}})", ";;0");
    row("boards: managed not a list is empty", boards, "GET", "/boards", 200,
        R"({"data":[],"meta":{"managed":"firm.az"}})", ";;0");
    row("boards: no meta", boards, "GET", "/boards", 200, R"({"data":[{"id":2}]})", "2;;0");
    // Without a board list the call fails, even though the meta is well formed.
    row("boards: no list fails", boards, "GET", "/boards", 200,
        R"({"data":null,"meta":{"managed":["firm.az"]}})", shapeFailure);

    const ResultCall todos = [](VexloApi &api) -> QCoro::Task<QString> {
        co_return taskIds(co_await api.todos(companyToken));
    };
    // null and the text "7" are skipped, and the objects keep server order, 5 then 2.
    row("todos in server order, other elements skipped", todos, "GET", "/todos", 200,
        R"({"data":[{"id":5},null,{"id":2},"7"]})", "5,2");
    row("todos: null data fails", todos, "GET", "/todos", 200, R"({"data":null})", shapeFailure);

    const ResultCall create = [](VexloApi &api) -> QCoro::Task<QString> {
        const NewTodo todo{.title = "Ship"};
        co_return QString::number((co_await api.createTodo(todo)).id());
    };
    // createTodo reads data as one task, and 201 is accepted like 200. A list in place of the
    // object fails, and a 422 refusal passes through as ApiError with its field errors.
    row("createTodo gives the task", create, "POST", "/todos", 201,
        R"({"data":{"id":9,"title":"Ship"}})", "9");
    row("createTodo: a list fails", create, "POST", "/todos", 201, R"({"data":[{"id":9}]})",
        shapeFailure);
    row("createTodo: a refusal passes through", create, "POST", "/todos", 422,
        R"({"message":"Check the task","errors":{"title":["required"]}})",
        "ApiError 422 Check the task title=required");
    // updateTodo needs a task in the answer, so a bodyless 204 is a shape failure, while
    // deleteTodo's 204 below counts as done.
    row("updateTodo: 204 is no task",
        [](VexloApi &api) -> QCoro::Task<QString> {
            const TodoChanges changes{.title = "x"};
            co_return QString::number((co_await api.updateTodo(7, companyToken, changes)).id());
        },
        "PATCH", "/todos/7", 204, "", shapeFailure);
    // removeChecklistItem answers with the whole task, and a checklist holding one item shows that
    // the returned task is read.
    row("removeChecklistItem gives the task",
        [](VexloApi &api) -> QCoro::Task<QString> {
            const TodoItem task = co_await api.removeChecklistItem(7, 11, companyToken);
            co_return QString::number(task.checklist().size());
        },
        "DELETE", "/todos/7/checklist/11", 200,
        R"({"data":{"id":7,"checklist":[{"id":12,"title":"b"}]}})", "1");
    row("deleteTodo: 204 is done",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_await api.deleteTodo(7, companyToken);
            co_return QStringLiteral("done");
        },
        "DELETE", "/todos/7", 204, "", "done");
    // The number 5 between the updates is skipped, and the bodies keep server order, b then a.
    row("task updates in server order",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return joined(co_await api.taskUpdates(7, companyToken),
                             [](const TaskUpdate &u) { return u.body(); });
        },
        "GET", "/todos/7/updates", 200, R"({"data":[{"id":2,"body":"b"},5,{"id":1,"body":"a"}]})",
        "b,a");
    row("addTaskUpdate gives the update",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return (co_await api.addTaskUpdate(7, "Done", companyToken)).body();
        },
        "POST", "/todos/7/updates", 201, R"({"data":{"id":3,"body":"Done"}})", "Done");
    row("createGroup gives the group",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return (co_await api.createGroup(3, "Backlog", "#ff8800", companyToken)).name();
        },
        "POST", "/boards/3/groups", 201, R"({"data":{"id":8,"name":"Backlog"}})", "Backlog");
    // The body looks like an envelope but comes back as raw bytes. Hex encoding makes the
    // comparison exact, and the expected text is the hex of those same body bytes.
    row("attachment bytes unchanged",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return QString::fromLatin1((co_await api.taskAttachmentBytes(7, 12)).toHex());
        },
        "GET", "/todos/7/attachments/12", 200, "{\"data\":1}", "7b2264617461223a317d");
    // As for the mail attachment, the body's message "Gone" is ignored and the 404 status alone
    // gives the error text.
    row("attachment bytes: status mapped from an empty body",
        [](VexloApi &api) -> QCoro::Task<QString> {
            co_return QString::fromUtf8(co_await api.taskAttachmentBytes(7, 12));
        },
        "GET", "/todos/7/attachments/12", 404, R"({"message":"Gone"})", "ApiError 404 Not found. ");
}

// Runs one answer row through checkAnswerRow.
void VexloApiTasksTest::readsTheAnswer() { checkAnswerRow(); }

// Every operation of the table, answered with a captive portal's page: no write is reported
// done and no read is taken from it; downloads hand the bytes over.
void VexloApiTasksTest::aPageInPlaceOfTheAnswerIsNoSuccess()
{
    QFETCH(ApiCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, rawPath);
    // The data comes from sendsTheRequest_data, but only the call, method and path are fetched and
    // passed on here.
    checkPageInPlaceOfAnswer(call, method, rawPath);
}

// Runs the tests with a QCoreApplication and no GUI; the .moc include builds the Q_OBJECT class
// declared in this .cpp.
QTEST_GUILESS_MAIN(VexloApiTasksTest)
#include "tst_vexlo_api_tasks.moc"
