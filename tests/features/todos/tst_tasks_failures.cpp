#include "core/api/models/TaskUpdate.h"
#include "core/state/ProviderContainer.h"
#include "features/todos/TaskAttachmentFiles.h"
#include "features/todos/TaskSheetModel.h"
#include "features/todos/TaskUpdatesController.h"
#include "features/todos/TaskUpdatesFeed.h"
#include "support/MalformedAnswers.h"
#include "support/TaskScene.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// The task changes of the screens, each reporting on the scene's snack host and answering
// `done` as the screens' own busy flags rely on.
const QByteArray editsSnippet = R"(
    Item {
        anchors.fill: parent
        property int answered: 0
        property bool lastOk: true
        SnackHost { id: snack; objectName: "snack" }
        TaskEdits { id: edits; app: App }
        function act(name, args) {
            edits[name](...args, snack, (ok) => { lastOk = ok; answered++ })
        }
    })";

// Board 1 in its table, whose groups end in the add field.
const QByteArray boardSnippet = R"(
    Item {
        anchors.fill: parent
        SnackHost { id: snack; objectName: "snack" }
        TaskBoardView { anchors.fill: parent; boardId: 1; snacks: snack }
    })";

QJsonObject updateJson(qint64 id, const QString &body)
{
    return QJsonObject{{"id", id}, {"body", body}, {"mine", true}};
}

QString updateIds(const TaskUpdatesController &feed)
{
    QStringList ids;
    for (const TaskUpdate &update : feed.state().value.value_or(QList<TaskUpdate>()))
        ids.append(QString::number(update.id()));
    return ids.join(',');
}

// The state with line `lineId` of task `taskId` moved to the end of its checklist, in every
// copy of the task.
TasksState lineMovedToTheEnd(TasksState state, qint64 taskId, qint64 lineId)
{
    const auto move = [taskId, lineId](TodoItem &task) {
        if (task.id() != taskId)
            return;
        QList<ChecklistItem> lines = task.checklist();
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [lineId](const ChecklistItem &line) { return line.id() == lineId; });
        if (at == lines.end())
            return;
        const ChecklistItem line = *at;
        lines.erase(at);
        lines.append(line);
        task = task.copyWith(TodoItem::Changes().checklist(lines));
    };
    for (auto &[view, tasks] : state.lists) {
        for (TodoItem &task : tasks)
            move(task);
    }
    for (TodoItem &task : state.loose)
        move(task);
    return state;
}

} // namespace

// Every wait of the task screens on the service, answered in one of the two malformed ways:
// what the wait started ends (busy flags, marks, the loading states), a change shown at once
// goes back, the unexpected-response text is shown where that screen shows its failures, and
// no further request follows.
class TasksFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WarningLog::install(); }
    void failureEndsWhatItStarted_data();
    void failureEndsWhatItStarted();
    void lateAnswerToADisposedFeedTouchesNothing_data();
    void lateAnswerToADisposedFeedTouchesNothing();
    void sessionChangeDuringASendFreesTheFeedSafely();
};

void TasksFailuresTest::failureEndsWhatItStarted_data()
{
    addMalformedColumn();
    QTest::addColumn<QString>("step");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("listDue");
    const auto rows = [](const char *step, const char *method, const char *path, bool listDue = false) {
        addMalformedRows(step, QString::fromLatin1(step), QByteArray(method), QString::fromLatin1(path), listDue);
    };
    rows("boards load", "GET", "/boards", true);
    rows("list first load", "GET", "/todos", true);
    rows("status change", "PATCH", "/todos/10");
    rows("priority change", "PATCH", "/todos/10");
    rows("due change", "PATCH", "/todos/10");
    rows("checklist add", "POST", "/todos/10/checklist");
    rows("checklist toggle", "PATCH", "/todos/10/checklist/101");
    rows("checklist remove", "DELETE", "/todos/10/checklist/101");
    rows("board add field", "POST", "/todos");
    rows("edit sheet: new task", "POST", "/todos");
    rows("edit sheet: existing task", "PATCH", "/todos/10");
    rows("attachment upload", "POST", "/todos/10/attachments");
    rows("attachment remove", "DELETE", "/todos/10/attachments/5");
    rows("update send", "POST", "/todos/10/updates");
    // A deletion reads no data: only a refusal it cannot read, or a page, fails it.
    addUnreadableRows("delete", QStringLiteral("delete"), QByteArray("DELETE"), QStringLiteral("/todos/11"), false);
    addUnreadableRows("update remove", QStringLiteral("update remove"), QByteArray("DELETE"),
                      QStringLiteral("/todos/10/updates/3"), false);
}

void TasksFailuresTest::failureEndsWhatItStarted()
{
    QFETCH(Malformed, malformed);
    QFETCH(QString, step);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(bool, listDue);
    const QString unexpected = L(LEn()).errUnexpected();
    TaskScene t(QSize(1200, 800));
    t.loadAll();
    WarningLog::clear();
    TasksController &tasks = t.tasks();
    QQuickItem *root = t.load(step == "board add field" ? boardSnippet : editsSnippet);
    QVERIFY(root);
    auto *snacks = root->findChild<SnackHost *>("snack");
    QVERIFY(snacks);

    // What some steps need in place before the answer is scripted.
    QTemporaryDir dir;
    const QString file = dir.filePath("notes.txt");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("notes") == 5);
    }
    std::unique_ptr<TaskUpdatesFeed> updates;
    if (step.startsWith("update")) {
        t.on("GET", "/todos/10/updates", FakeReply::data(QJsonArray{updateJson(3, "Half done"), updateJson(2, "Begun")}));
        updates = std::make_unique<TaskUpdatesFeed>();
        updates->setApp(&t.scene->facade());
        updates->setTaskId(10);
        QTRY_VERIFY(updates->feed() && !updates->feed()->loading());
    }
    if (step == "board add field") {
        QTRY_COMPARE(t.allNamed("tableRow").size(), 3);
        // The view loads its board once placed: that load is not the step's.
        QTRY_COMPARE(t.count("GET", "/todos"), 1);
    }
    const QString feedBefore = updates ? updateIds(*updates->feed()) : QString();
    const QString before = snapshot(tasks.state());
    // A refused removal puts the line back at the end of the checklist, not at its old place.
    const QString after = step == "checklist remove" ? snapshot(lineMovedToTheEnd(tasks.state(), 10, 101)) : before;
    t.service.clearRequests();
    FakeReply answer = malformedReply(malformed, listDue);
    answer.delay = 30ms; // the change is on screen while the service works
    t.on(method, path, answer);

    const TodoItem task10 = *t.item(10);
    const auto act = [root](const char *name, QVariantList args) {
        QVERIFY(QMetaObject::invokeMethod(root, "act", Q_ARG(QVariant, QString::fromLatin1(name)),
                                          Q_ARG(QVariant, QVariant(args))));
    };
    QString shown;
    TaskSheetModel sheet;
    TaskAttachmentFiles files;
    QSignalSpy saved(&sheet, &TaskSheetModel::saved);
    std::optional<QSignalSpy> sent;
    if (updates)
        sent.emplace(updates.get(), &TaskUpdatesFeed::sent);

    if (step == "boards load") {
        await(tasks.loadBoards());
        QVERIFY(!tasks.state().loading);
        shown = tasks.state().error ? tasks.state().error->message() : QString();
    } else if (step == "list first load") {
        const TasksView board2 = TasksView::board(2);
        await(tasks.load(board2));
        QVERIFY(!tasks.state().fetching.contains(board2));
        QVERIFY(!tasks.state().listOf(board2));
        shown = tasks.state().listErrors.value(board2, ApiError(ApiErrorKind::unknown, QString())).message();
    } else if (step == "board add field") {
        QQuickItem *field = itemNamed(t.allNamed("groupSection").at(0), "addField");
        field->forceActiveFocus();
        field->setProperty("text", QStringLiteral("Hire a printer"));
        QTest::keyClick(&t.scene->view(), Qt::Key_Return);
        QTRY_VERIFY(!field->isEnabled());
        QTRY_VERIFY(field->isEnabled());
        QCOMPARE(field->property("text").toString(), QStringLiteral("Hire a printer"));
        shown = snacks->text();
    } else if (step.startsWith("edit sheet")) {
        sheet.setApp(&t.scene->facade());
        sheet.start(step.endsWith("new task") ? QVariant() : QVariant::fromValue(task10), QVariant(qint64(1)));
        QVERIFY(sheet.save(QStringLiteral("Print posters"), QString()));
        QVERIFY(sheet.busy());
        QTRY_VERIFY(!sheet.busy());
        QCOMPARE(saved.size(), 0); // the sheet stays open with what was typed
        shown = sheet.error();
    } else if (step.startsWith("attachment")) {
        files.setApp(&t.scene->facade());
        files.setTaskId(10);
        if (step.endsWith("upload")) {
            files.upload(QUrl::fromLocalFile(file), snacks);
            QVERIFY(files.uploading());
            QTRY_VERIFY(!files.uploading());
        } else {
            files.remove(5, snacks);
            QTRY_VERIFY(snacks->shown());
        }
        shown = snacks->text();
    } else if (step == "update send") {
        updates->send(QStringLiteral("Nearly there"), snacks);
        QVERIFY(updates->sending());
        QTRY_VERIFY(!updates->sending());
        QCOMPARE(sent->size(), 0); // the text stays in the field
        shown = snacks->text();
    } else if (step == "update remove") {
        const TaskUpdate first = updates->feed()->state().value->first();
        updates->remove(QVariant::fromValue(first), snacks);
        QCOMPARE(updateIds(*updates->feed()), QStringLiteral("2"));
        QTRY_VERIFY(snacks->shown());
        shown = snacks->text();
    } else {
        const QDateTime when(QDate(2026, 4, 1), QTime(9, 0), Qt::UTC);
        const ChecklistItem line = task10.checklist().first();
        if (step == "status change")
            act("setStatus", {QVariant::fromValue(task10), QStringLiteral("stuck")});
        else if (step == "priority change")
            act("setPriority", {QVariant::fromValue(task10), QStringLiteral("low")});
        else if (step == "due change")
            act("setDue", {QVariant::fromValue(task10), when});
        else if (step == "delete")
            act("remove", {QVariant::fromValue(*t.item(11))});
        else if (step == "checklist add")
            act("addChecklistItem", {qint64(10), QStringLiteral("Ship")});
        else if (step == "checklist toggle")
            act("toggleChecklistItem", {qint64(10), QVariant::fromValue(line)});
        else if (step == "checklist remove")
            act("removeChecklistItem", {qint64(10), QVariant::fromValue(line)});
        else
            QFAIL("no such step");
        // Shown at once, before the service answers.
        QVERIFY(snapshot(tasks.state()) != before);
        QTRY_COMPARE(root->property("answered").toInt(), 1);
        QCOMPARE(root->property("lastOk").toBool(), false);
        shown = snacks->text();
    }

    QCOMPARE(shown, unexpected);
    QCOMPARE(snapshot(tasks.state()), after);
    if (updates)
        QCOMPARE(updateIds(*updates->feed()), feedBefore);
    QCOMPARE(t.service.requests().size(), 1);
    QCOMPARE(t.count(method, path), 1);
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TasksFailuresTest::lateAnswerToADisposedFeedTouchesNothing_data()
{
    addMalformedColumn();
    QTest::addColumn<QString>("step");
    addMalformedRows("load", QStringLiteral("load"));
    addMalformedRows("send", QStringLiteral("send"));
    addUnreadableRows("remove", QStringLiteral("remove"));
}

// The detail closed, or the identity changed, while the feed waited: its answer finds the
// feed disposed and leaves its state and the task's count of updates as they were.
void TasksFailuresTest::lateAnswerToADisposedFeedTouchesNothing()
{
    QFETCH(Malformed, malformed);
    QFETCH(QString, step);
    TasksFixture f;
    f.loadAll();
    f.net.on("GET", "/todos/10/updates", FakeReply::data(QJsonArray{updateJson(3, "Half done")}));
    TaskUpdatesController feed(10, TaskUpdatesController::Services{
                                       [&f] { return &f.net.api; },
                                       [] { return std::optional<QString>(); },
                                       [&f] { return &f.tasks; },
                                       [] { return L(LEn()); },
                                   });
    QTRY_VERIFY(!feed.loading());
    const qint64 countBefore = f.item(10).updatesCount();
    FakeReply late = malformedReply(malformed, step == "load");
    late.delay = 30ms;
    const QByteArray method = step == "load" ? "GET" : step == "send" ? "POST" : "DELETE";
    f.net.on(method, step == "remove" ? "/todos/10/updates/3" : "/todos/10/updates", late);

    QCoro::Task<> running = step == "load" ? feed.load()
                            : step == "send" ? feed.add(QStringLiteral("Nearly there"))
                                             : feed.remove(feed.state().value->first());
    const QString shownAtDisposal = updateIds(feed);
    feed.dispose();
    QSignalSpy changes(&feed, &TaskUpdatesController::stateChanged);
    try {
        await(std::move(running));
    } catch (const ApiError &) {
        // The caller still hears of the failure; the feed itself must stay untouched.
    }
    QCOMPARE(changes.size(), 0);
    QCOMPARE(updateIds(feed), shownAtDisposal);
    QCOMPARE(f.item(10).updatesCount(), countBefore);
}

// The identity changes while an update is sent: the feed entry is disposed and freed, the
// answer arrives later. Nothing of the freed feed is read (run under AddressSanitizer to see
// it), the section's sending state ends and the refusal is told on its snack host.
void TasksFailuresTest::sessionChangeDuringASendFreesTheFeedSafely()
{
    TaskScene t;
    t.loadAll();
    t.on("GET", "/todos/10/updates", FakeReply::data(QJsonArray{updateJson(3, "Half done")}));
    TaskUpdatesFeed section;
    section.setApp(&t.scene->facade());
    section.setTaskId(10);
    QTRY_VERIFY(section.feed() && !section.feed()->loading());
    QPointer<TaskUpdatesController> entry = section.feed();
    FakeReply late = malformedReply(Malformed::wrongShape);
    late.delay = 50ms;
    t.on("POST", "/todos/10/updates", late);
    SnackHost snacks;
    section.send(QStringLiteral("Nearly there"), &snacks);
    QVERIFY(section.sending());
    t.scene->container().setSessionKey(t.scene->container().sessionKey() + 1);
    QTRY_VERIFY(!entry);
    QTRY_VERIFY(!section.sending());
    QCOMPARE(snacks.text(), L(LEn()).errUnexpected());
}

QTEST_MAIN(TasksFailuresTest)
#include "tst_tasks_failures.moc"
