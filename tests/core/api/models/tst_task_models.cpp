#include "core/api/models/ParseRules.h"
#include "core/api/models/TaskBoard.h"
#include "core/api/models/TaskUpdate.h"
#include "core/api/models/TodoItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJSEngine>
#include <QQmlEngine>
#include <QtTest>

using namespace vexlo;

// QTest::addColumn needs a registered metatype, so this lets a whole set of changes be one column
// of a table.
Q_DECLARE_METATYPE(TodoItem::Changes)

namespace {

// Invalid JSON, or JSON whose top level is not an object, gives an empty QJsonObject, which is
// what the "{}" rows rely on.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A task with every optional field set, so that a copy shows what changed and what stayed.
TodoItem fullTask()
{
    // Later rows compare against these values: status doing, priority high, one assignee, one
    // checklist item, one attachment, an author and four updates.
    return TodoItem::parse(json(R"({
        "id": 7, "title": "Ship", "note": "soon", "sort": 3, "board_id": 2, "group_id": 5,
        "due_at": "2025-03-01T09:30:00Z", "start_at": "2025-02-20T08:00:00Z",
        "done_at": "2025-03-02T10:00:00Z", "status": "doing", "priority": "high",
        "assignee_email": "ann@firm.az", "assignee_name": "Ann", "assigned_to_me": true,
        "assignees": [{"email": "ann@firm.az", "name": "Ann"}],
        "author": {"email": "boss@firm.az", "name": "Boss"}, "updates_count": 4,
        "checklist": [{"id": 1, "title": "a", "is_done": true}],
        "attachments": [{"id": 9, "name": "plan.pdf", "mime": "application/pdf", "size": 1200}]
    })"));
}

// A trailing "Z" yields a UTC value; comparing it with a task's local-time date still holds
// because QDateTime equality compares instants.
QDateTime utc(const char *text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); }

// A property as a screen reads it.
QVariant readProperty(const TodoItem &task, const char *name)
{
    const QMetaObject &meta = TodoItem::staticMetaObject;
    return meta.property(meta.indexOfProperty(name)).readOnGadget(&task);
}

} // namespace

// Qt Test runs every private slot in declaration order and feeds each `x` from `x_data` when that
// slot exists.
class TaskModelsTest : public QObject {
    Q_OBJECT
private slots:
    void status_data();
    void status();
    void priority_data();
    void priority();
    void valuesOfTheWrongTypeFailTheParse_data();
    void valuesOfTheWrongTypeFailTheParse();
    void assigneeName_data();
    void assigneeName();
    void taskFieldsFromTheWire();
    void copyWithDatesAndPriority_data();
    void copyWithDatesAndPriority();
    void copyWithAssignees_data();
    void copyWithAssignees();
    void copyWithKeepsWhatItDoesNotChange();
    void checklistDone_data();
    void checklistDone();
    void boardCountsAndGroups();
    void boardCopyWithReplacesOnlyGroups();
    void updateAuthorOnlyFromAnObject();
    void screensReadTasksThroughProperties();
};

void TaskModelsTest::status_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<TaskStatus>("expected");
    QTest::newRow("todo") << QJsonValue("todo") << TaskStatus::todo;
    QTest::newRow("TODO in capitals") << QJsonValue("TODO") << TaskStatus::todo;
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << TaskStatus::todo;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << TaskStatus::todo;
    QTest::newRow("unknown text") << QJsonValue("archived") << TaskStatus::todo;
    QTest::newRow("doing") << QJsonValue("doing") << TaskStatus::doing;
    QTest::newRow("stuck") << QJsonValue("stuck") << TaskStatus::stuck;
    QTest::newRow("done") << QJsonValue("done") << TaskStatus::done;
    QTest::newRow("DONE in capitals is not done") << QJsonValue("DONE") << TaskStatus::todo;
}

void TaskModelsTest::status()
{
    QFETCH(QJsonValue, value);
    QFETCH(TaskStatus, expected);
    // The "absent" row leaves the status key out rather than storing anything under it.
    QJsonObject object{{"id", 1}};
    if (!value.isUndefined())
        object.insert("status", value);
    QCOMPARE(TodoItem::parse(object).status(), expected);
}

void TaskModelsTest::priority_data()
{
    QTest::addColumn<QJsonValue>("value");
    // Unlike status, priority has no fallback value: "none", null, absent and wrongly cased text
    // all give no priority.
    QTest::addColumn<QString>("expected"); // the wire name, empty for none
    QTest::newRow("none as text") << QJsonValue("none") << QString();
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
    QTest::newRow("HIGH in capitals") << QJsonValue("HIGH") << QString();
    QTest::newRow("low") << QJsonValue("low") << "low";
    QTest::newRow("medium") << QJsonValue("medium") << "medium";
    QTest::newRow("high") << QJsonValue("high") << "high";
    QTest::newRow("urgent") << QJsonValue("urgent") << "urgent";
}

void TaskModelsTest::priority()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QJsonObject object;
    if (!value.isUndefined())
        object.insert("priority", value);
    // A present priority is turned back into its wire name, so each named row also checks that the
    // name round-trips.
    const std::optional<TaskPriority> priority = TodoItem::parse(object).priority();
    QCOMPARE(priority ? wireName(*priority) : QString(), expected);
}

// Each row has one field of the wrong JSON type. The parse must throw rather than fall back to a
// default. Null is not a wrong type here: a null status or priority reads as absent.
void TaskModelsTest::valuesOfTheWrongTypeFailTheParse_data()
{
    QTest::addColumn<QByteArray>("task");
    QTest::newRow("status as a number") << QByteArray(R"({"status": 5})");
    QTest::newRow("status as a flag") << QByteArray(R"({"status": true})");
    QTest::newRow("priority as a number") << QByteArray(R"({"priority": 3})");
    QTest::newRow("note as a number") << QByteArray(R"({"note": 12})");
    QTest::newRow("assignee_email as an object") << QByteArray(R"({"assignee_email": {}})");
    QTest::newRow("checklist as a text") << QByteArray(R"({"checklist": "none"})");
    QTest::newRow("assignees as an object") << QByteArray(R"({"assignees": {"email": "a@b"}})");
    QTest::newRow("attachment mime as a number")
        << QByteArray(R"({"attachments": [{"id": 1, "mime": 4}]})");
}

void TaskModelsTest::valuesOfTheWrongTypeFailTheParse()
{
    QFETCH(QByteArray, task);
    // Fails if nothing is thrown or if an exception of another type escapes.
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, TodoItem::parse(json(task.constData())));
}

// The name falls back to the e-mail only when it is missing or null. An empty text is kept as
// given, and with neither field both read as empty.
void TaskModelsTest::assigneeName_data()
{
    QTest::addColumn<QByteArray>("assignee");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("name");
    QTest::newRow("name and address") << QByteArray(R"({"email": "a@firm.az", "name": "Ann"})")
                                      << "a@firm.az" << "Ann";
    QTest::newRow("no name takes the address")
        << QByteArray(R"({"email": "a@firm.az"})") << "a@firm.az" << "a@firm.az";
    QTest::newRow("null name takes the address")
        << QByteArray(R"({"email": "a@firm.az", "name": null})") << "a@firm.az" << "a@firm.az";
    QTest::newRow("empty name stays empty")
        << QByteArray(R"({"email": "a@firm.az", "name": ""})") << "a@firm.az" << "";
    QTest::newRow("neither") << QByteArray("{}") << "" << "";
}

void TaskModelsTest::assigneeName()
{
    QFETCH(QByteArray, assignee);
    QFETCH(QString, email);
    QFETCH(QString, name);
    const TaskAssignee parsed = TaskAssignee::parse(json(assignee.constData()));
    QCOMPARE(parsed.email(), email);
    QCOMPARE(parsed.name(), name);
}

void TaskModelsTest::taskFieldsFromTheWire()
{
    // A single wire object with loosely typed values, each checked below for how it is coerced.
    const TodoItem task = TodoItem::parse(json(R"({
        "id": "41", "board_id": "0x10", "group_id": 3.9, "due_at": "2025-03-01 09:30:00Z",
        "start_at": "", "author": "boss@firm.az", "assigned_to_me": "true",
        "assignees": [{"email": "a@firm.az"}, "b@firm.az", {"email": "c@firm.az", "name": "C"}],
        "checklist": [{"id": 1, "title": "x", "is_done": 1, "sort": "2"}],
        "attachments": [{"id": 2, "name": "a.txt", "url": "/x"}]
    })"));
    // The id sent as the text "41" is converted to the number 41.
    QCOMPARE(task.id(), 41);
    // A hex prefix in text is accepted: "0x10" reads as 16.
    QCOMPARE(task.boardId(), 16);
    // A fractional number is truncated, not rounded: 3.9 gives 3.
    QCOMPARE(task.groupId(), 3);
    // A space in place of the "T" between date and time still parses.
    QCOMPARE(task.dueAt(), utc("2025-03-01T09:30:00Z"));
    // Parsed dates are held in local time; the comparison above still holds because it compares
    // instants.
    QCOMPARE(task.dueAt()->timeSpec(), Qt::LocalTime);
    // An empty date text gives no date rather than an invalid one.
    QVERIFY(!task.startAt());
    // An author given as a bare text is ignored; only an object yields an author.
    QVERIFY(!task.author());
    // The text "true" is not read as the flag.
    QVERIFY(!task.assignedToMe());
    QCOMPARE(task.assignees().size(), 2);
    QCOMPARE(task.assignees().at(1).name(), "C");
    // Only JSON true counts as done; the number 1 does not.
    QVERIFY(!task.checklist().at(0).isDone());
    QCOMPARE(task.checklist().at(0).sort(), 2);
    // A missing size reads as 0, and a missing mime reads as no value.
    QCOMPARE(task.attachments().at(0).size(), 0);
    QVERIFY(!task.attachments().at(0).mime());
    QCOMPARE(task.updatesCount(), 0);
    QCOMPARE(task.status(), TaskStatus::todo);
}

void TaskModelsTest::copyWithDatesAndPriority_data()
{
    // Each row applies one set of changes to fullTask and reads one property by name. An invalid
    // expected value means the property must read as no value.
    QTest::addColumn<TodoItem::Changes>("changes");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVariant>("expected"); // invalid for none

    // Held in local time, like the dates a parse produces.
    const QDateTime when = utc("2025-04-01T12:00:00Z").toLocalTime();
    const TodoItem base = fullTask();
    QTest::newRow("due not given keeps it")
        << TodoItem::Changes() << QByteArray("dueAt") << QVariant(*base.dueAt());
    QTest::newRow("due given") << TodoItem::Changes().dueAt(when) << QByteArray("dueAt")
                               << QVariant(when);
    // A clear call made after a value is set in the same Changes leaves no date.
    QTest::newRow("clearDue wins over a given due")
        << TodoItem::Changes().dueAt(when).clearDue() << QByteArray("dueAt") << QVariant();
    QTest::newRow("start given") << TodoItem::Changes().startAt(when) << QByteArray("startAt")
                                 << QVariant(when);
    QTest::newRow("clearStart wins over a given start")
        << TodoItem::Changes().startAt(when).clearStart() << QByteArray("startAt")
        << QVariant();
    QTest::newRow("clearDue leaves the start")
        << TodoItem::Changes().clearDue() << QByteArray("startAt")
        << QVariant(*base.startAt());
    QTest::newRow("done given") << TodoItem::Changes().doneAt(when) << QByteArray("doneAt")
                                << QVariant(when);
    QTest::newRow("clearDone wins over a given done")
        << TodoItem::Changes().doneAt(when).clearDone() << QByteArray("doneAt")
        << QVariant();
    // Priority and status are read through properties as their wire names, so the expected values
    // are texts.
    QTest::newRow("priority not given keeps it")
        << TodoItem::Changes() << QByteArray("priority") << QVariant("high");
    QTest::newRow("priority given")
        << TodoItem::Changes().priority(TaskPriority::low) << QByteArray("priority")
        << QVariant("low");
    QTest::newRow("clearPriority wins over a given priority")
        << TodoItem::Changes().priority(TaskPriority::urgent).clearPriority()
        << QByteArray("priority") << QVariant();
    QTest::newRow("status given") << TodoItem::Changes().status(TaskStatus::stuck)
                                  << QByteArray("status") << QVariant("stuck");
    QTest::newRow("group given") << TodoItem::Changes().groupId(11) << QByteArray("groupId")
                                 << QVariant(qint64(11));
    QTest::newRow("updates count given") << TodoItem::Changes().updatesCount(5)
                                         << QByteArray("updatesCount") << QVariant(qint64(5));
}

void TaskModelsTest::copyWithDatesAndPriority()
{
    QFETCH(TodoItem::Changes, changes);
    QFETCH(QByteArray, field);
    QFETCH(QVariant, expected);
    // Validity is compared first so that a missing value fails plainly; the values are compared
    // only when one is expected.
    const QVariant actual = readProperty(fullTask().copyWith(changes), field.constData());
    QCOMPARE(actual.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(actual, expected);
}

void TaskModelsTest::copyWithAssignees_data()
{
    QTest::addColumn<TodoItem::Changes>("changes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVariant>("email");
    QTest::addColumn<QVariant>("name");
    QTest::newRow("not given keeps list and fields")
        << TodoItem::Changes() << 1 << QVariant("ann@firm.az") << QVariant("Ann");
    QTest::newRow("empty list clears both fields")
        << TodoItem::Changes().assignees({}) << 0 << QVariant() << QVariant();
    QTest::newRow("new list takes the first person")
        << TodoItem::Changes().assignees({{"bo@firm.az", "Bo"}, {"cy@firm.az", "Cy"}})
        << 2 << QVariant("bo@firm.az") << QVariant("Bo");
}

void TaskModelsTest::copyWithAssignees()
{
    QFETCH(TodoItem::Changes, changes);
    QFETCH(int, count);
    QFETCH(QVariant, email);
    QFETCH(QVariant, name);
    const TodoItem copy = fullTask().copyWith(changes);
    QCOMPARE(copy.assignees().size(), count);
    QCOMPARE(copy.assigneeEmail().has_value(), email.isValid());
    QCOMPARE(copy.assigneeName().has_value(), name.isValid());
    if (email.isValid()) {
        QCOMPARE(*copy.assigneeEmail(), email.toString());
        QCOMPARE(*copy.assigneeName(), name.toString());
    }
}

// Applies four changes at once, then checks that every field outside them still equals fullTask's.
void TaskModelsTest::copyWithKeepsWhatItDoesNotChange()
{
    const TodoItem copy = fullTask().copyWith(
        TodoItem::Changes().status(TaskStatus::done).clearPriority().clearDue().checklist({}));
    QCOMPARE(copy.id(), 7);
    QCOMPARE(copy.title(), "Ship");
    QCOMPARE(copy.note(), "soon");
    QCOMPARE(copy.sort(), 3);
    QCOMPARE(copy.boardId(), 2);
    QCOMPARE(copy.groupId(), 5);
    QVERIFY(copy.assignedToMe());
    QCOMPARE(copy.author()->name(), "Boss");
    QCOMPARE(copy.attachments().size(), 1);
    QCOMPARE(copy.updatesCount(), 4);
    QVERIFY(copy.checklist().isEmpty());
    // Clearing the due date leaves the start date in place.
    QVERIFY(copy.startAt());
    // The original is a value of its own.
    QCOMPARE(fullTask().status(), TaskStatus::doing);
}

// Counts entries whose is_done is JSON true. Of the five entries, the bare 3 is skipped and "true"
// as text does not count, so the result is 2. A null checklist reads like an absent one and does
// not throw.
void TaskModelsTest::checklistDone_data()
{
    QTest::addColumn<QByteArray>("task");
    QTest::addColumn<qint64>("done");
    QTest::newRow("no checklist") << QByteArray("{}") << qint64(0);
    QTest::newRow("null checklist") << QByteArray(R"({"checklist": null})") << qint64(0);
    QTest::newRow("two of three done")
        << QByteArray(R"({"checklist": [{"is_done": true}, {"is_done": false}, 3,
                                         {"is_done": true}, {"is_done": "true"}]})")
        << qint64(2);
}

void TaskModelsTest::checklistDone()
{
    QFETCH(QByteArray, task);
    QFETCH(qint64, done);
    QCOMPARE(TodoItem::parse(json(task.constData())).checklistDone(), done);
}

void TaskModelsTest::boardCountsAndGroups()
{
    // A board with only id and name has no groups, and its counts and canManage read as absent or
    // false.
    const TaskBoard bare = TaskBoard::parse(json(R"({"id": 3, "name": "Ops"})"));
    QVERIFY(bare.groups().isEmpty());
    QVERIFY(!bare.openCount());
    QVERIFY(!bare.doneCount());
    QVERIFY(!bare.canManage());

    const TaskBoard counted = TaskBoard::parse(json(R"({
        "id": 3, "open_count": 0, "done_count": "4", "can_manage": true, "color": "#aabbcc",
        "groups": [{"id": 1, "board_id": 3, "name": "Now", "color": null, "sort": 2}, "x"]
    })"));
    QCOMPARE(counted.openCount(), 0);
    // A count given as text is converted: "4" gives 4.
    QCOMPARE(counted.doneCount(), 4);
    QVERIFY(counted.canManage());
    // The "x" entry is not an object and is dropped, leaving one group, and its null color reads
    // as no color.
    QCOMPARE(counted.groups().size(), 1);
    QCOMPARE(counted.groups().at(0).name(), "Now");
    QVERIFY(!counted.groups().at(0).color());

    // A wrong type inside a nested group fails the whole board parse, whereas a non-object entry
    // is only skipped.
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError,
                             TaskBoard::parse(json(R"({"groups": [{"color": 5}]})")));
}

void TaskModelsTest::boardCopyWithReplacesOnlyGroups()
{
    const TaskBoard board = TaskBoard::parse(json(R"({"id": 3, "name": "Ops", "domain": "firm.az",
        "open_count": 2, "can_manage": true, "groups": [{"id": 1}]})"));
    // copyWith takes the new list of groups. The fourth TaskGroup argument is the color, as the
    // check on the second group shows.
    const TaskBoard copy = board.copyWith({TaskGroup(0, 3, "Tasks", std::nullopt, 0),
                                           TaskGroup(8, 3, "Later", "#112233", 1)});
    QCOMPARE(copy.groups().size(), 2);
    QCOMPARE(copy.groups().at(1).color(), "#112233");
    QCOMPARE(copy.id(), 3);
    QCOMPARE(copy.name(), "Ops");
    QCOMPARE(copy.domain(), "firm.az");
    QCOMPARE(copy.openCount(), 2);
    QVERIFY(copy.canManage());
    // The original board keeps its single group.
    QCOMPARE(board.groups().size(), 1);
}

void TaskModelsTest::updateAuthorOnlyFromAnObject()
{
    const TaskUpdate mine = TaskUpdate::parse(json(R"({"id": 4, "body": "ok", "mine": true,
        "author": {"email": "a@firm.az"}, "created_at": "2025-01-02T03:04:05+04:00"})"));
    // An author object with only an e-mail takes the e-mail as its name, as TaskAssignee does.
    QCOMPARE(mine.author()->name(), "a@firm.az");
    QVERIFY(mine.mine());
    // The +04:00 offset is applied, so 03:04:05 at +04:00 equals 23:04:05 UTC on the previous day.
    QCOMPARE(mine.createdAt(), utc("2025-01-01T23:04:05Z"));

    const TaskUpdate other = TaskUpdate::parse(json(R"({"author": "a@firm.az", "body": 12})"));
    QVERIFY(!other.author());
    QCOMPARE(other.body(), "12");
    QVERIFY(!other.createdAt());
}

void TaskModelsTest::screensReadTasksThroughProperties()
{
    QQmlEngine engine;
    // The JS function reads eight properties the way a screen would and joins them with "|". An
    // empty optional must surface as undefined, and a date as a JS Date.
    const QJSValue read = engine.evaluate(QStringLiteral(
        "(function (t) { return [t.title, t.status, t.priority === undefined, "
        "t.assignees[0].name, t.checklistDone, t.dueAt instanceof Date, "
        "t.attachments[0].mime === undefined, t.author.email].join('|'); })"));
    // The due date has no time part and still parses, so dueAt is a Date. The single checklist
    // item is done, giving checklistDone 1.
    const TodoItem task = TodoItem::parse(json(R"({"title": "Pay", "status": "stuck",
        "due_at": "2025-03-01", "assignees": [{"email": "a@firm.az", "name": "Ann"}],
        "author": {"email": "b@firm.az"}, "checklist": [{"is_done": true}],
        "attachments": [{"id": 1}]})"));
    // toScriptValue wraps the gadget so the function sees its properties, including nested lists
    // and the author.
    const QJSValue result = read.call({engine.toScriptValue(task)});
    QCOMPARE(result.toString(), "Pay|stuck|true|Ann|1|true|true|b@firm.az");
}

QTEST_MAIN(TaskModelsTest)
#include "tst_task_models.moc"
