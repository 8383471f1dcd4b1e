/*
 * Tests the company task overview in two ways: the row builders in taskoversight are fed parsed
 * JSON and checked field by field, and the full QML page is opened in a Scene whose fake service
 * answers the task list, a status change and a deletion of task 1. The Scene's handlers read its
 * public reply fields when each request arrives, so a test steers what the page sees next by
 * changing answer, patch, afterPatch, removal or slowStatus before or during the run. Checks go
 * through the requests the service recorded, the model's state and items found by object name.
 */
#include "core/api/models/CompanySession.h"
#include "core/navigation/Navigator.h"
#include "features/company/CompanyTasksModel.h"
#include "features/company/TaskOversightView.h"
#include "support/ManagerPageScene.h"
#include "support/RecordingNavigator.h"

#include <QJsonArray>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

// FakeReply is a QTest data column in refusedStatusChangeReturnsAfterTheReload_data, which needs
// it registered as a metatype.
Q_DECLARE_METATYPE(vexlo::test::FakeReply)

namespace {

// The scene's clock stands on 8 March 2026, 9:30 local time.
const QDateTime now(QDate(2026, 3, 8), QTime(9, 30));

// An undefined email or name leaves that key out altogether, while a null is inserted as null, so
// rows can tell a missing key from an explicit null.
QJsonObject person(const QJsonValue &email, const QJsonValue &name, int open, int overdue, int done)
{
    QJsonObject load{{"open", open}, {"overdue", overdue}, {"done", done}};
    if (!email.isUndefined())
        load.insert("email", email);
    if (!name.isUndefined())
        load.insert("name", name);
    return load;
}

QJsonObject assignee(const QString &email, const QString &name) { return QJsonObject{{"email", email}, {"name", name}}; }

QJsonObject task(qint64 id, const QString &title, const QJsonObject &extra = {})
{
    QJsonObject record{{"id", id}, {"title", title}, {"status", "todo"}, {"board_id", 1},
                       {"assignees", QJsonArray{assignee("ann@acme.az", "Ann Lee")}}};
    for (auto field = extra.begin(); field != extra.end(); ++field)
        record.insert(field.key(), field.value());
    return record;
}

// Board 2 lets a task name the second board, while board 9 used in taskRows_data is in neither
// entry.
const QJsonArray boards{QJsonObject{{"id", 1}, {"name", "Launch"}}, QJsonObject{{"id", 2}, {"name", "Office"}}};
// The default loads: a named person with one overdue task, a person without a name, and one with
// neither email nor name, which the page shows as the unassigned row;
// emptyListShowsPeopleHeaderAndNoTasks counts these three rows.
const QJsonArray loads{person("ann@acme.az", "Ann Lee", 2, 1, 0), person("bob@acme.az", QJsonValue::Undefined, 1, 0, 3),
                       person(QJsonValue::Undefined, QJsonValue::Undefined, 1, 0, 0)};

// The tasks go in as the data and the boards and people as the second argument, which the page
// reads to name boards and to list people.
FakeReply overview(const QJsonArray &tasks, const QJsonArray &people = loads)
{
    return FakeReply::data(tasks, QJsonObject{{"boards", boards}, {"people", people}});
}

// One key from every model row as text, in row order, so a single compare covers both order and
// values; a row without the key gives an empty string.
QStringList field(const QVariantList &rows, const QString &name)
{
    QStringList values;
    for (const QVariant &row : rows)
        values.append(row.toMap().value(name).toString());
    return values;
}

const QString tasksPath = QStringLiteral("/api/v1/company/tasks");

// The task overview of acme.az with a navigator that records; the overview answers `answer`
// (late once for the filter `slowStatus`), the status change `patch` and the deletion `removal`.
struct Scene : ManagerPageScene {
    // With `recording` the navigator keeps what it is asked for instead of opening it.
    explicit Scene(QSize size = QSize(1000, 900), bool recording = true)
        : ManagerPageScene(size), navigator(recording ? &RecordingNavigator::install(scene.container()) : nullptr)
    {
        // The reply is copied from answer at each request, so changing answer later affects only
        // later requests. When the status filter equals slowStatus, that one reply is held 400 ms
        // and slowStatus is cleared, so only the first matching request is late.
        service.on("GET", tasksPath, [this](const RecordedRequest &request) {
            FakeReply reply = answer;
            if (!slowStatus.isEmpty() && request.query.queryItemValue("status", QUrl::FullyDecoded) == slowStatus) {
                reply.delay = std::chrono::milliseconds(400);
                slowStatus.clear();
            }
            return reply;
        });
        // A status change swaps the list answer to afterPatch before replying, so the reload that
        // follows sees the state after the change.
        service.on("PATCH", "/api/v1/todos/1", [this](const RecordedRequest &) {
            answer = afterPatch;
            return patch;
        });
        // Only a successful deletion, status below 300, drops task 1 from later list answers; a
        // refused one leaves the list as it was.
        service.on("DELETE", "/api/v1/todos/1", [this](const RecordedRequest &) {
            if (removal.status < 300)
                answer = overview(QJsonArray{task(2, "Order coffee")});
            return removal;
        });
        signIn();
    }

    // Succeeds once the page is open and its model has left the skeleton area, waiting at most 5
    // seconds; the error area also ends the wait, which anyFailureEndsTheLoadWithAMessage relies
    // on.
    bool open()
    {
        return openPage("companyTasks")
            && QTest::qWaitFor([this] { return model() && model()->area() != "skeleton"; }, 5000);
    }
    // Null until a page root exists.
    CompanyTasksModel *model() const { return root ? root->findChild<CompanyTasksModel *>() : nullptr; }
    // The row of the person or task whose "name"/"title" is `label`.
    QQuickItem *rowOf(const QString &kind, const QString &key, const QString &label) const
    {
        // The first row whose row map has that label under key, or null while none does, which
        // lets QTRY_VERIFY poll on it.
        for (QQuickItem *row : itemsNamed(root, kind)) {
            if (row->property("row").toMap().value(key).toString() == label)
                return row;
        }
        return nullptr;
    }
    QQuickItem *taskRow(const QString &title) const { return rowOf("taskRow", "title", title); }
    QQuickItem *personRow(const QString &name) const { return rowOf("personRow", "name", name); }
    void click(QQuickItem *target) { scene.click(target); }
    void clickPopup(const QString &name)
    {
        // If the popup item never shows, only a warning is logged and the click is still tried.
        if (!QTest::qWaitFor([&] { return shows(name); }, 5000))
            qWarning("no %s to click", qPrintable(name));
        scene.click(item(name));
    }
    QString snack() { return scene.facade().snacks()->text(); }

    // Null when the Scene is built with recording off, so only recording tests may read
    // taskDetails.
    RecordingNavigator *navigator;
    FakeReply answer = overview(QJsonArray{task(1, "Write the brief"), task(2, "Order coffee")});
    // Copied from answer, which is declared above it and so already set; by default a status
    // change reloads the same two tasks.
    FakeReply afterPatch = answer;
    FakeReply patch = FakeReply::data(task(1, "Write the brief"));
    FakeReply removal = FakeReply::empty(204);
    // Empty means no request is delayed.
    QString slowStatus;
};

} // namespace

// The company's task overview with real QML offscreen over the fake mail service: what it asks
// for each filter and person, its rows, status changes and deletions with what they send, the
// task detail, and that only the latest answer shows.
class CompanyTasksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void personRows_data();
    void personRows();
    void taskRows_data();
    void taskRows();
    void filtersAndPeopleChooseWhatIsAsked();
    void unassignedRowIsInert();
    void emptyListShowsPeopleHeaderAndNoTasks();
    void tickingDoneStrikesAtOnceThenReloads();
    void refusedStatusChangeReturnsAfterTheReload_data();
    void refusedStatusChangeReturnsAfterTheReload();
    void statusPickedFromThePill();
    void deletionAsksFirst_data();
    void deletionAsksFirst();
    void refusedDeletionKeepsTheTask();
    void detailOpensAdoptedAndReloadsWhenClosed();
    void narrowDetailCoversThePage();
    void onlyTheLatestAnswerIsApplied();
    void anyFailureEndsTheLoadWithAMessage();
    void coloursOfLoadsAndDates();
    void pictures();
};

void CompanyTasksTest::personRows_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QJsonObject>("load");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("danger");
    QTest::addColumn<bool>("tappable");
    QTest::addColumn<bool>("selected");

    // The subtitle counts are open, overdue and done in that order; danger turns true as soon as
    // overdue is above zero, as the first two rows show.
    QTest::newRow("named, none overdue") << "en" << person("ann@acme.az", "Ann Lee", 2, 0, 5) << "" << "Ann Lee"
                                         << "Open: 2 · Overdue: 0 · Done: 5" << false << true << false;
    QTest::newRow("one overdue: danger") << "en" << person("ann@acme.az", "Ann Lee", 2, 1, 5) << "" << "Ann Lee"
                                         << "Open: 2 · Overdue: 1 · Done: 5" << true << true << false;
    // chosen equals this person's address, so the row is selected, and the null name leaves the
    // address as the row's name.
    QTest::newRow("no name: the address, chosen") << "en" << person("bob@acme.az", QJsonValue::Null, 0, 0, 0)
                                                  << "bob@acme.az" << "bob@acme.az" << "Open: 0 · Overdue: 0 · Done: 0"
                                                  << false << true << true;
    // With neither email nor name the row can't be tapped or selected, even when overdue tasks
    // make it dangerous.
    QTest::newRow("unassigned: inert, never selected")
        << "en" << person(QJsonValue::Undefined, QJsonValue::Undefined, 1, 2, 0) << "" << "Unassigned"
        << "Open: 1 · Overdue: 2 · Done: 0" << true << false << false;
    QTest::newRow("ru") << "ru" << person(QJsonValue::Undefined, QJsonValue::Undefined, 3, 0, 1) << "" << "Без исполнителя"
                        << "Открытые: 3 · Просроченные: 0 · Выполненные: 1" << false << false << false;
    QTest::newRow("az") << "az" << person("ann@acme.az", "Ann", 1, 0, 2) << "" << "Ann"
                        << "Açıq: 1 · Gecikən: 0 · Bitmiş: 2" << false << true << false;
}

void CompanyTasksTest::personRows()
{
    QFETCH(QString, language);
    QFETCH(QJsonObject, load);
    QFETCH(QString, chosen);
    // personRow gets the parsed load, the address currently chosen (empty for none) and that
    // language's strings; languageFromCode is dereferenced, so each row's code must be one it
    // knows.
    const QVariantMap row = taskoversight::personRow(PersonLoad::parse(load), chosen, lookupL(*languageFromCode(language)));
    QTEST(row.value("name").toString(), "name");
    QTEST(row.value("subtitle").toString(), "subtitle");
    QTEST(row.value("danger").toBool(), "danger");
    QTEST(row.value("tappable").toBool(), "tappable");
    QTEST(row.value("selected").toBool(), "selected");
}

void CompanyTasksTest::taskRows_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("due");
    QTest::addColumn<bool>("overdue");
    QTest::addColumn<bool>("done");

    // The second assignee has an empty name and is shown by address; people are joined by a comma
    // after the board name and a middle dot.
    const QJsonArray two{assignee("ann@acme.az", "Ann Lee"), assignee("bob@acme.az", "")};
    QTest::newRow("board and people") << task(1, "T", {{"assignees", two}}) << "Launch · Ann Lee, bob@acme.az" << "" << false << false;
    QTest::newRow("board not in the answer: people only") << task(1, "T", {{"board_id", 9}}) << "Ann Lee" << "" << false << false;
    QTest::newRow("no board, nobody: no subtitle") << task(1, "T", {{"board_id", QJsonValue::Null}, {"assignees", QJsonArray{}}})
                                                   << "" << "" << false << false;
    QTest::newRow("board, nobody") << task(1, "T", {{"board_id", 2}, {"assignees", QJsonArray{}}}) << "Office" << "" << false << false;
    // Due at noon on the day before the clock's day and still open: overdue, shown as Yesterday.
    QTest::newRow("due yesterday, open: overdue") << task(1, "T", {{"due_at", "2026-03-07T12:00:00"}}) << "Launch · Ann Lee"
                                                  << "Yesterday" << true << false;
    // Due earlier on the clock's own day: the time has passed yet the task is not overdue, so
    // overdue compares days rather than instants.
    QTest::newRow("due today: not overdue") << task(1, "T", {{"due_at", "2026-03-08T06:00:00"}}) << "Launch · Ann Lee" << "Today"
                                            << false << false;
    // A done task is never overdue however old its due date, and a day other than today or
    // yesterday shows as short month and day.
    QTest::newRow("done with a past due date: not overdue")
        << task(1, "T", {{"due_at", "2026-03-01T12:00:00"}, {"status", "done"}, {"done_at", "2026-03-02T12:00:00"}})
        << "Launch · Ann Lee" << "Mar 1" << false << true;
}

void CompanyTasksTest::taskRows()
{
    QFETCH(QJsonObject, record);
    QList<TaskBoard> parsed;
    for (const QJsonValue &board : boards)
        parsed.append(TaskBoard::parse(board.toObject()));
    // The builder gets every board from the shared list, English strings and the fixed clock, so
    // Today and Yesterday are judged against that clock.
    const QVariantMap row = taskoversight::taskRow(TodoItem::parse(record), parsed, LEn(), now);
    QTEST(row.value("subtitle").toString(), "subtitle");
    QTEST(row.value("due").toString(), "due");
    QTEST(row.value("overdue").toBool(), "overdue");
    QTEST(row.value("done").toBool(), "done");
    QCOMPARE(row.value("status").toString(), QString(row.value("done").toBool() ? "done" : "todo"));
}

void CompanyTasksTest::filtersAndPeopleChooseWhatIsAsked()
{
    Scene s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.taskRow("Write the brief"));
    // The first request is the initial load: the company's domain, the open filter, no assignee,
    // and the company session's token.
    const RecordedRequest first = s.sent("GET", tasksPath).first();
    QCOMPARE(first.query.queryItemValue("domain", QUrl::FullyDecoded), QString("acme.az"));
    QCOMPARE(first.query.queryItemValue("status", QUrl::FullyDecoded), QString("open"));
    QVERIFY(!first.query.hasQueryItem("assignee"));
    QCOMPARE(first.header("Authorization"), QByteArray("Bearer company-token"));

    // A person narrows the list; the same person again widens it.
    s.click(s.personRow("Ann Lee"));
    // Each click on a person brings exactly one reload, counted through the recorded requests.
    QTRY_COMPARE(s.sent("GET", tasksPath).size(), 2);
    QCOMPARE(s.sent("GET", tasksPath).last().query.queryItemValue("assignee", QUrl::FullyDecoded), QString("ann@acme.az"));
    QTRY_VERIFY(s.personRow("Ann Lee")->property("row").toMap().value("selected").toBool());
    s.click(s.personRow("Ann Lee"));
    QTRY_COMPARE(s.sent("GET", tasksPath).size(), 3);
    QVERIFY(!s.sent("GET", tasksPath).last().query.hasQueryItem("assignee"));

    // Every filter value asks with its name, the one selected again too; the header follows.
    for (const QString filter : {"overdue", "done", "all", "all", "open"}) {
        const qsizetype before = s.sent("GET", tasksPath).size();
        // Clicks every option whose modelData matches; with more than one match the count would
        // pass before + 1 and fail.
        for (QQuickItem *option : itemsNamed(s.root, "filterOption")) {
            if (option->property("modelData").toString() == filter)
                s.click(option);
        }
        QTRY_COMPARE(s.sent("GET", tasksPath).size(), before + 1);
        QCOMPARE(s.sent("GET", tasksPath).last().query.queryItemValue("status", QUrl::FullyDecoded), filter);
        QCOMPARE(s.model()->filter(), filter);
    }
    QCOMPARE(s.model()->filterLabel(), QString("Open"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void CompanyTasksTest::unassignedRowIsInert()
{
    Scene s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.personRow("Unassigned"));
    s.click(s.personRow("Unassigned"));
    // A fixed wait proves that no request goes out, since QTRY can't wait for something not to
    // happen.
    QTest::qWait(200);
    QCOMPARE(s.sent("GET", tasksPath).size(), 1);
    QVERIFY(!s.personRow("Unassigned")->property("row").toMap().value("selected").toBool());
    QVERIFY(!s.personRow("Unassigned")->isEnabled());
    // Nothing reaches the model through it either.
    s.model()->togglePerson(QString());
    QTest::qWait(100);
    QCOMPARE(s.sent("GET", tasksPath).size(), 1);
}

void CompanyTasksTest::emptyListShowsPeopleHeaderAndNoTasks()
{
    Scene s;
    s.answer = overview(QJsonArray{});
    QVERIFY(s.open());
    QTRY_VERIFY(s.shows("tasksEmpty"));
    const QStringList texts = textsIn(s.root);
    QVERIFY(texts.contains("No tasks."));
    QVERIFY(texts.contains("WHO HAS WHAT"));
    QVERIFY(texts.contains("OPEN"));
    QVERIFY(texts.contains("All company boards in one place. Employees' personal lists aren't included."));
    // The people header and all three default people show although the task list is empty.
    QCOMPARE(itemsNamed(s.root, "personRow").size(), 3);
}

void CompanyTasksTest::tickingDoneStrikesAtOnceThenReloads()
{
    Scene s;
    // The PATCH is held 300 ms so the strike-through can be seen before any answer, and afterPatch
    // without task 1 makes the reload visibly drop it.
    s.patch.delay = std::chrono::milliseconds(300);
    s.afterPatch = overview(QJsonArray{task(2, "Order coffee")});
    QVERIFY(s.open());
    QTRY_VERIFY(s.taskRow("Write the brief"));
    s.click(itemNamed(s.taskRow("Write the brief"), "doneToggle"));
    // Struck through before the server has answered.
    QTRY_VERIFY(itemNamed(s.taskRow("Write the brief"), "taskTitle")->property("font").value<QFont>().strikeOut());
    // The model's own status flips at once, not only the font.
    QCOMPARE(field(s.model()->tasks(), "status"), QStringList({"done", "todo"}));
    QTRY_COMPARE(s.sent("PATCH", "/api/v1/todos/1").size(), 1);
    QCOMPARE(s.sent("PATCH", "/api/v1/todos/1").first().json().toObject(), QJsonObject({{"status", "done"}}));
    QCOMPARE(s.sent("PATCH", "/api/v1/todos/1").first().header("Authorization"), QByteArray("Bearer company-token"));
    // The reload drops the task that no longer matches "Open".
    QTRY_COMPARE(field(s.model()->tasks(), "title"), QStringList({"Order coffee"}));
    // One initial load plus exactly one reload after the change.
    QCOMPARE(s.sent("GET", tasksPath).size(), 2);
}

void CompanyTasksTest::refusedStatusChangeReturnsAfterTheReload_data()
{
    QTest::addColumn<FakeReply>("patch");
    QTest::addColumn<QString>("message");
    // Both a refusal with a message and an answer whose data is an array instead of a task end the
    // same way: the message as a snack, then a reload.
    QTest::newRow("422: the server's message")
        << FakeReply::json(422, QJsonObject{{"message", "This board is locked."}}) << "This board is locked.";
    QTest::newRow("an answer that is not a task: the unexpected-answer text")
        << FakeReply::data(QJsonArray{1, 2}) << "Unexpected response received.";
}

void CompanyTasksTest::refusedStatusChangeReturnsAfterTheReload()
{
    QFETCH(FakeReply, patch);
    QFETCH(QString, message);
    Scene s;
    s.patch = patch;
    QVERIFY(s.open());
    QTRY_VERIFY(s.taskRow("Write the brief"));
    s.model()->setStatus(1, "stuck");
    QCOMPARE(field(s.model()->tasks(), "status"), QStringList({"stuck", "todo"}));
    QTRY_COMPARE(s.snack(), message);
    QTRY_COMPARE(s.sent("GET", tasksPath).size(), 2);
    QTRY_COMPARE(field(s.model()->tasks(), "status"), QStringList({"todo", "todo"}));
    // The status it already has sends nothing.
    s.model()->setStatus(1, "todo");
    QTest::qWait(100);
    // Still only the one refused PATCH.
    QCOMPARE(s.sent("PATCH", "/api/v1/todos/1").size(), 1);
}

void CompanyTasksTest::statusPickedFromThePill()
{
    Scene s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.taskRow("Write the brief"));
    s.click(itemNamed(s.taskRow("Write the brief"), "statusPill"));
    QTRY_COMPARE(itemsNamed(s.scene.view().contentItem(), "choiceRow").size(), 4);
    // The status it has: nothing is sent.
    s.click(itemsNamed(s.scene.view().contentItem(), "choiceRow").at(0));
    // Picking a choice closes the popup, even when nothing is sent.
    QTRY_VERIFY(itemsNamed(s.scene.view().contentItem(), "choiceRow").isEmpty());
    QTest::qWait(100);
    QCOMPARE(s.sent("PATCH", "/api/v1/todos/1").size(), 0);
    s.click(itemNamed(s.taskRow("Write the brief"), "statusPill"));
    QTRY_COMPARE(itemsNamed(s.scene.view().contentItem(), "choiceRow").size(), 4);
    s.click(itemsNamed(s.scene.view().contentItem(), "choiceRow").at(1));
    QTRY_COMPARE(s.sent("PATCH", "/api/v1/todos/1").size(), 1);
    QCOMPARE(s.sent("PATCH", "/api/v1/todos/1").first().json().toObject(), QJsonObject({{"status", "doing"}}));
}

void CompanyTasksTest::deletionAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("deletes");
    QTest::newRow("Cancel") << "confirmCancel" << 0;
    // An empty answer stands for pressing Escape, dismissing the dialog without a button.
    QTest::newRow("dismissed") << "" << 0;
    QTest::newRow("Delete") << "confirmDelete" << 1;
}

void CompanyTasksTest::deletionAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(int, deletes);
    Scene s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.taskRow("Write the brief"));
    s.click(itemNamed(s.taskRow("Write the brief"), "deleteButton"));
    QTRY_VERIFY(s.shows("confirmMessage"));
    QCOMPARE(s.item("confirmTitle")->property("text").toString(), QString("Delete"));
    QCOMPARE(s.item("confirmMessage")->property("text").toString(), QString("Write the brief"));
    // Nothing goes before the answer.
    QCOMPARE(s.sent("DELETE", "/api/v1/todos/1").size(), 0);
    if (answer.isEmpty())
        QTest::keyClick(&s.scene.view(), Qt::Key_Escape);
    else
        s.clickPopup(answer);
    QTRY_VERIFY(!s.shows("confirmMessage"));
    // The fixed wait gives a stray DELETE time to be recorded before counting.
    QTest::qWait(150);
    QCOMPARE(s.sent("DELETE", "/api/v1/todos/1").size(), deletes);
    if (deletes) {
        QCOMPARE(s.sent("DELETE", "/api/v1/todos/1").first().header("Authorization"), QByteArray("Bearer company-token"));
        QTRY_COMPARE(field(s.model()->tasks(), "title"), QStringList({"Order coffee"}));
    } else {
        // Without a deletion there is no reload either.
        QCOMPARE(s.sent("GET", tasksPath).size(), 1);
        QCOMPARE(field(s.model()->tasks(), "title"), QStringList({"Write the brief", "Order coffee"}));
    }
}

void CompanyTasksTest::refusedDeletionKeepsTheTask()
{
    Scene s;
    // The removal handler swaps the answer only on success, so after this 403 any load would still
    // return both tasks.
    s.removal = FakeReply::json(403, QJsonObject{{"message", "Only the board's owner can delete this."}});
    QVERIFY(s.open());
    QTRY_VERIFY(s.taskRow("Write the brief"));
    s.model()->remove(1);
    QTRY_COMPARE(s.snack(), QString("Only the board's owner can delete this."));
    QTest::qWait(150);
    // A refused deletion does not reload.
    QCOMPARE(s.sent("GET", tasksPath).size(), 1);
    QCOMPARE(field(s.model()->tasks(), "title"), QStringList({"Write the brief", "Order coffee"}));
    // A 403 with the company's own token ends no session.
    QVERIFY(s.scene.container().read(authControllerProvider)->state().company());
}

void CompanyTasksTest::detailOpensAdoptedAndReloadsWhenClosed()
{
    Scene s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.taskRow("Order coffee"));
    s.click(itemNamed(s.taskRow("Order coffee"), "taskTitle"));
    // With recording on, the navigator stores each request as a pair instead of opening a page;
    // the first member holds the task and the second must be true.
    QTRY_COMPARE(s.navigator->taskDetails.size(), 1);
    QCOMPARE(s.navigator->taskDetails.first().first.id(), 2);
    QVERIFY(s.navigator->taskDetails.first().second);
    // Another task's detail closing is not this one.
    s.navigator->reportTaskDetailClosed(1);
    QTest::qWait(100);
    QCOMPARE(s.sent("GET", tasksPath).size(), 1);
    // Only the closing of task 2, the one this page opened, brings the reload.
    s.navigator->reportTaskDetailClosed(2);
    QTRY_COMPARE(s.sent("GET", tasksPath).size(), 2);
}

void CompanyTasksTest::narrowDetailCoversThePage()
{
    // The window as the application has it: the manager shell, the overview pushed over it.
    // On a narrow window the detail is a page over the overview, not under it in the shell.
    Scene s(QSize(800, 800), false);
    // The detail page asks for the task's updates, so that route answers an empty list.
    s.service.on("GET", "/api/v1/todos/2/updates", FakeReply::data(QJsonArray{}));
    // Loading the whole application instead of the page alone makes the page stack named pages
    // real.
    s.root = s.scene.load("VexloApp { width: 800; height: 800 }");
    QVERIFY(s.root);
    QQuickItem *pages = itemNamed(s.root, "pages");
    // Waits for the shell to lay out in either form before navigating.
    QTRY_VERIFY(itemNamed(s.root, "sideRail") || itemNamed(s.root, "bottomBar"));
    // Opens the overview through the real navigator with the company's domain, pushing it over the
    // shell.
    s.scene.container().read(navigatorProvider)->openPage(QStringLiteral("companyTasks"), {{"domain", "acme.az"}});
    QTRY_VERIFY(s.model() && s.model()->area() == "list");
    QTRY_VERIFY(s.taskRow("Order coffee"));
    // Clicks wait until the stack has finished a transition.
    QTRY_VERIFY(!pages->property("busy").toBool());
    s.click(itemNamed(s.taskRow("Order coffee"), "taskSubtitle"));
    // Depth 3 is shell, overview and detail; back returns to depth 2.
    QTRY_COMPARE(pages->property("depth").toInt(), 3);
    QTRY_VERIFY(!pages->property("busy").toBool());
    QQuickItem *detail = pages->property("currentItem").value<QQuickItem *>();
    QVERIFY(detail && itemNamed(detail, "backButton"));
    // Opening the detail doesn't reload the overview; only coming back does.
    QCOMPARE(s.sent("GET", tasksPath).size(), 1);
    s.click(itemNamed(detail, "backButton"));
    QTRY_COMPARE(pages->property("depth").toInt(), 2);
    // Back on the overview, which shows what the detail may have changed.
    QTRY_COMPARE(s.sent("GET", tasksPath).size(), 2);
}

void CompanyTasksTest::onlyTheLatestAnswerIsApplied()
{
    Scene s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.taskRow("Write the brief"));
    // "Overdue" is asked first and answers late; "Done", asked after it, answers first.
    s.slowStatus = "overdue";
    s.answer = overview(QJsonArray{task(7, "Overdue one")});
    s.model()->chooseFilter("overdue");
    // The answer is copied when each request arrives, so it is swapped only after the overdue
    // request has been recorded; otherwise both would carry the same tasks.
    QTRY_COMPARE(s.sent("GET", tasksPath).size(), 2);
    s.answer = overview(QJsonArray{task(8, "Done one")});
    s.model()->chooseFilter("done");
    // filterLabel follows the choice at once, before any answer.
    QCOMPARE(s.model()->filterLabel(), QString("Done"));
    QTRY_COMPARE(field(s.model()->tasks(), "title"), QStringList({"Done one"}));
    // Waiting past the 400 ms delay lets the stale overdue answer arrive; the list must still hold
    // the done task and loading must have ended.
    QTest::qWait(600);
    QCOMPARE(field(s.model()->tasks(), "title"), QStringList({"Done one"}));
    QVERIFY(!s.model()->loading());
}

void CompanyTasksTest::anyFailureEndsTheLoadWithAMessage()
{
    Scene s;
    // An object holding only a numeric tasks key can't be read as an overview, which on the first
    // load puts the model in the error area with the unexpected-response text.
    s.answer = FakeReply::data(QJsonObject{{"tasks", 1}});
    QVERIFY(s.open());
    QCOMPARE(s.model()->area(), QString("error"));
    QVERIFY(!s.model()->loading());
    QCOMPARE(s.model()->error().toMap().value("message").toString(), QString("Unexpected response received."));
    QTRY_VERIFY(s.shows("tasksError"));
    s.answer = overview(QJsonArray{task(1, "Write the brief")});
    // Retry asks again, and the answer has already been swapped for a readable one.
    s.click(itemNamed(s.item("tasksError"), "retryButton"));
    QTRY_COMPARE(s.model()->area(), QString("list"));
    // A later failure keeps the list without a message.
    s.answer = FakeReply::json(500, QJsonObject{{"message", "Down"}});
    s.model()->load();
    QTRY_VERIFY(!s.model()->loading());
    QCOMPARE(s.model()->area(), QString("list"));
    QCOMPARE(field(s.model()->tasks(), "title"), QStringList({"Write the brief"}));
}

void CompanyTasksTest::coloursOfLoadsAndDates()
{
    Scene s;
    s.answer = overview(QJsonArray{task(1, "Late", {{"due_at", "2026-03-05T12:00:00"}}),
                                   task(2, "Finished late", {{"due_at", "2026-03-05T12:00:00"}, {"status", "done"},
                                                             {"done_at", "2026-03-06T12:00:00"}})});
    QVERIFY(s.open());
    QTRY_VERIFY(s.taskRow("Finished late"));
    // The expected colour comes from the scene's own theme, so the compare holds whatever danger
    // is set to.
    const QColor danger = s.scene.facade().c().danger;
    QQuickItem *late = itemNamed(s.taskRow("Late"), "dueText");
    QQuickItem *finished = itemNamed(s.taskRow("Finished late"), "dueText");
    // The open task past its due date shows its due text in the danger colour and bold; the done
    // one with the same due date shows neither.
    QCOMPARE(late->property("color").value<QColor>(), danger);
    QCOMPARE(late->property("font").value<QFont>().weight(), QFont::Bold);
    QVERIFY(finished->property("color").value<QColor>() != danger);
    QVERIFY(finished->property("font").value<QFont>().weight() != QFont::Bold);
    // In the default loads the named person has one overdue task and so is danger; the person
    // without a name has none and is found by address.
    QCOMPARE(itemNamed(s.personRow("Ann Lee"), "personLoad")->property("color").value<QColor>(), danger);
    QVERIFY(itemNamed(s.personRow("bob@acme.az"), "personLoad")->property("color").value<QColor>() != danger);
    // A done title is struck out, an open one is not, whatever its due date.
    QVERIFY(itemNamed(s.taskRow("Finished late"), "taskTitle")->property("font").value<QFont>().strikeOut());
    QVERIFY(!itemNamed(s.taskRow("Late"), "taskTitle")->property("font").value<QFont>().strikeOut());
}

void CompanyTasksTest::pictures()
{
    // The overview for people to look at: written into the folder VEXLO_PICTURES names
    // (docs/screens/).
    if (qgetenv("VEXLO_PICTURES").isEmpty())
        QSKIP("VEXLO_PICTURES names no folder for the pictures");
    Scene s(QSize(1000, 860));
    // The data mixes every status, several priorities, a task already past due, one due on the
    // clock's own day on the second board and one with nobody, so one picture shows each kind of
    // row.
    s.answer = overview(
        QJsonArray{task(1, "Book the quay for the opening day", {{"priority", "urgent"}, {"due_at", "2026-03-07T09:00:00"},
                                                                 {"assignees", QJsonArray{assignee("orxan@acme.az", "Orxan Quliyev")}}}),
                   task(2, "Write the launch brief", {{"status", "doing"}, {"priority", "high"}, {"due_at", "2026-03-10T09:00:00"},
                                                      {"assignees", QJsonArray{assignee("leyla@acme.az", "Leyla Əliyeva")}}}),
                   task(3, "Fit out the harbour stand", {{"status", "stuck"}, {"due_at", "2026-03-13T09:00:00"},
                                                         {"assignees", QJsonArray{assignee("leyla@acme.az", "Leyla Əliyeva"),
                                                                                  assignee("rauf@acme.az", "Rauf Məmmədov")}}}),
                   task(4, "Order coffee beans", {{"board_id", 2}, {"priority", "low"}, {"due_at", "2026-03-08T09:00:00"},
                                                  {"assignees", QJsonArray{assignee("rauf@acme.az", "Rauf Məmmədov")}}}),
                   task(5, "Print the price lists", {{"assignees", QJsonArray{}}})},
        QJsonArray{person("leyla@acme.az", "Leyla Əliyeva", 2, 0, 1), person("orxan@acme.az", "Orxan Quliyev", 1, 1, 3),
                   person("rauf@acme.az", "Rauf Məmmədov", 2, 0, 0), person(QJsonValue::Undefined, QJsonValue::Undefined, 1, 0, 0)});
    QVERIFY(s.open());
    // Waits for the last task so every row is built before the picture is taken.
    QTRY_VERIFY(s.taskRow("Print the price lists"));
    s.picture("company-tasks.png");
}

QTEST_MAIN(CompanyTasksTest)
#include "tst_company_tasks.moc"
