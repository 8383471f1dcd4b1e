/*
 * Tests the per-task updates controller and the board mode controller against scripted fakes. Each
 * updates test builds a Feed, which loads the shared tasks fixture, scripts the update list of one
 * task and wires a TaskUpdatesController to the fixture's network, token, tasks controller and
 * English strings. The tests then script further replies and compare the ids the feed shows and
 * the update count on the task. The board mode tests seed a fake preference store and check the
 * mode before and after the controller's deferred read.
 */
#include "features/todos/TaskBoardModeController.h"
#include "features/todos/TaskUpdatesController.h"
#include "support/ApiFailure.h"
#include "support/TasksFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

// A task's updates feed and the board mode kept in the preferences.
class TaskProvidersTest : public QObject {
    Q_OBJECT
private slots:
    void feedLoadsAndAddPutsTheNewOneFirst();
    void addWhileLoadingShowsOnlyTheNewOne();
    void refusedAddChangesNothing();
    void refusedRemovalGoesBackToItsPlace();
    void countNeverBelowZero();
    void boardMode_data();
    void boardMode();
    void boardModeWithoutStore();
};

namespace {

// One update as the service sends it, marked as the user's own and carrying an author object built
// by the fixture's helper.
QJsonObject updateJson(qint64 id, const QString &body)
{
    return QJsonObject{{"id", id}, {"body", body}, {"mine", true}, {"created_at", "2026-03-08T09:00:00Z"},
                       {"author", assigneeJson("ann@acme.az", "Ann")}};
}

// Owns a fixture and an updates controller for one task; the controller's getters capture this, so
// a Feed must not be moved while its controller lives.
struct Feed {
    explicit Feed(qint64 taskId = 10, std::chrono::milliseconds delay = 0ms)
    {
        // Loads the fixture's lists before the feed exists, so f.item(taskId) holds the task whose
        // update count the tests read.
        f.loadAll();
        // The service answers newest first, so the feed shows 2 then 1; a non-zero delay keeps
        // that answer out while a test acts.
        FakeReply list = FakeReply::data(QJsonArray{updateJson(2, "Second"), updateJson(1, "First")});
        list.delay = delay;
        f.net.on("GET", QStringLiteral("/todos/%1/updates").arg(taskId), list);
        // The controller reaches the network, the token, the tasks controller and the strings only
        // through these four getters, in that order.
        feed = std::make_unique<TaskUpdatesController>(
            taskId, TaskUpdatesController::Services{[this] { return &f.net.api; }, [this] { return f.token; },
                                                     [this] { return &f.tasks; }, [] { return L(LEn()); }});
    }

    // The ids in the order shown; with no value yet, such as while loading, the result is empty.
    QList<qint64> ids() const
    {
        QList<qint64> out;
        for (const TaskUpdate &update : feed->state().value.value_or(QList<TaskUpdate>()))
            out.append(update.id());
        return out;
    }

    TasksFixture f;
    std::unique_ptr<TaskUpdatesController> feed;
};

} // namespace

void TaskProvidersTest::feedLoadsAndAddPutsTheNewOneFirst()
{
    Feed d;
    // Construction starts the load, so the feed is already loading before the event loop has run.
    QVERIFY(d.feed->loading());
    QTRY_VERIFY(!d.feed->loading());
    QCOMPARE(d.ids(), (QList<qint64>{2, 1}));
    d.f.net.on("POST", "/todos/10/updates", FakeReply::data(updateJson(3, "Third")));
    await(d.feed->add("Third"));
    QCOMPARE(d.ids(), (QList<qint64>{3, 2, 1}));
    // The POST body carries the text and nothing else.
    QCOMPARE(d.f.lastTo("POST", "/todos/10/updates").json().toObject(), (QJsonObject{{"body", "Third"}}));
    // The fixture's count for task 10 is 1, as the refused add below leaves it; the successful add
    // raises it to 2.
    QCOMPARE(d.f.item(10).updatesCount(), 2);
}

void TaskProvidersTest::addWhileLoadingShowsOnlyTheNewOne()
{
    // The list is held back 300 ms, so the add is answered before it.
    Feed d(10, 300ms);
    d.f.net.on("POST", "/todos/10/updates", FakeReply::data(updateJson(3, "Third")));
    await(d.feed->add("Third"));
    // The add's answer ends the loading state, and the feed shows only the new update until the
    // list arrives.
    QVERIFY(!d.feed->loading());
    QCOMPARE(d.ids(), QList<qint64>{3});
    QTRY_COMPARE(d.ids(), (QList<qint64>{2, 1})); // then the server's list
}

void TaskProvidersTest::refusedAddChangesNothing()
{
    Feed d;
    QTRY_VERIFY(!d.feed->loading());
    d.f.refuse("POST", "/todos/10/updates");
    // The refused add ends in an error, and neither the shown ids nor the task's count of 1
    // change.
    QVERIFY(failureOf(d.feed->add("No")));
    QCOMPARE(d.ids(), (QList<qint64>{2, 1}));
    QCOMPARE(d.f.item(10).updatesCount(), 1);
}

void TaskProvidersTest::refusedRemovalGoesBackToItsPlace()
{
    Feed d;
    QTRY_VERIFY(!d.feed->loading());
    d.f.net.on("POST", "/todos/10/updates", FakeReply::data(updateJson(3, "Third")));
    await(d.feed->add("Third"));
    FakeReply refusal = FakeReply::json(403, QJsonObject{{"message", "Not yours."}});
    // The refusal is delayed so that the removal's immediate effect can be checked first.
    refusal.delay = 50ms;
    d.f.net.on("DELETE", "/todos/10/updates/2", refusal);
    // Index 1 of {3, 2, 1} is update 2; it is taken off the list before the service answers.
    auto removing = d.feed->remove(d.feed->state().value->at(1));
    QCOMPARE(d.ids(), (QList<qint64>{3, 1}));
    QCOMPARE(failureOf(std::move(removing))->message(), QStringLiteral("Not yours."));
    // After the 403, update 2 returns to its old index between 3 and 1, not to the end, and the
    // count is back to 2.
    QCOMPARE(d.ids(), (QList<qint64>{3, 2, 1}));
    QCOMPARE(d.f.item(10).updatesCount(), 2);
}

void TaskProvidersTest::countNeverBelowZero()
{
    Feed d(11);
    QTRY_VERIFY(!d.feed->loading());
    d.f.net.on("DELETE", "/todos/11/updates/1", FakeReply::empty(204));
    d.f.net.on("DELETE", "/todos/11/updates/2", FakeReply::empty(204));
    // Each call removes whatever is first at that moment: update 2, then update 1. Both succeed,
    // yet the count ends at 0 rather than going below it.
    await(d.feed->remove(d.feed->state().value->at(0)));
    await(d.feed->remove(d.feed->state().value->at(0)));
    QVERIFY(d.ids().isEmpty());
    QCOMPARE(d.f.item(11).updatesCount(), 0);
}

void TaskProvidersTest::boardMode_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("chosenFirst"); // empty: the user chooses nothing
    QTest::addColumn<QString>("mode");
    QTest::newRow("stored kanban") << QVariant("kanban") << "" << "kanban";
    QTest::newRow("stored table") << QVariant("table") << "" << "table";
    // The stored name must match exactly, so "Kanban" falls back to table.
    QTest::newRow("other text") << QVariant("Kanban") << "" << "table";
    QTest::newRow("nothing stored") << QVariant() << "" << "table";
    // A choice made before the deferred read keeps its value over the stored one.
    QTest::newRow("chosen before the stored value is read") << QVariant("kanban") << "table" << "table";
    QTest::newRow("kanban chosen over nothing stored") << QVariant() << "kanban" << "kanban";
}

void TaskProvidersTest::boardMode()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, chosenFirst);
    QFETCH(QString, mode);
    FakePreferences preferences;
    // An invalid QVariant stands for a store with no value under the key.
    if (stored.isValid())
        preferences.values.insert(TaskBoardModeController::preferenceKey, stored);
    TaskBoardModeController controller(&preferences);
    // Right after construction the mode is table whatever is stored, so the stored value is read
    // later, not in the constructor.
    QCOMPARE(controller.modeName(), QStringLiteral("table"));
    if (!chosenFirst.isEmpty())
        controller.set(chosenFirst);
    QTRY_COMPARE(controller.modeName(), mode);
    QCoreApplication::processEvents(); // the deferred read has run by now, whatever it found
    QCOMPARE(controller.modeName(), mode);
    if (!chosenFirst.isEmpty())
        QCOMPARE(preferences.values.value(TaskBoardModeController::preferenceKey).toString(), chosenFirst);
}

void TaskProvidersTest::boardModeWithoutStore()
{
    FakePreferences refusing;
    refusing.failWrites = true;
    // A store whose writes fail still lets the chosen mode take effect in memory.
    TaskBoardModeController controller(&refusing);
    controller.set(TaskBoardMode::kanban);
    QCOMPARE(controller.state(), TaskBoardMode::kanban);
    // With no store at all, setting the mode by name still changes it.
    TaskBoardModeController none(nullptr);
    none.set(QStringLiteral("kanban"));
    QCOMPARE(none.modeName(), QStringLiteral("kanban"));
}

QTEST_GUILESS_MAIN(TaskProvidersTest)
#include "tst_task_providers.moc"
