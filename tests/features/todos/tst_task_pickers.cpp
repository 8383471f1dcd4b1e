/*
 * Tests the task pickers and their helper functions. The pure helpers (assignee candidates,
 * toggling, date range, action outcome) are called directly. The QML pickers are opened through a
 * harness item loaded into a TaskScene. Each harness function routes the picker's callback into
 * tell(), which stores a text in result and counts calls, so a test can check both the answer and
 * that exactly one answer arrived. Data-driven tests pair each _data method's columns with
 * QFETCH/QTEST. The warning log is installed once at start so later tests can require that no QML
 * warnings were logged.
 */
#include "core/api/models/StaffMember.h"
#include "core/navigation/Navigator.h"
#include "features/todos/TaskActions.h"
#include "features/todos/TaskDates.h"
#include "features/todos/TaskPeople.h"
#include "support/NoticeLog.h"
#include "support/TaskScene.h"

#include <QJsonObject>
#include <QQmlProperty>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// Builds a StaffMember through the same JSON parse path the app uses. It inserts a name only when
// one is given, so rows can include a member without a name; in the expected lists such a member
// shows their email as the name.
StaffMember member(const QString &email, const QString &domain, const QVariant &name = QVariant())
{
    QJsonObject json{{"email", email}, {"domain", domain}};
    if (name.isValid())
        json.insert("name", name.toString());
    return StaffMember::parse(json);
}

QStringList emailsOf(const QList<TaskAssignee> &people)
{
    QStringList out;
    for (const TaskAssignee &person : people)
        out.append(person.email() + "=" + person.name());
    return out;
}

// Buttons and texts of the pickers, which open in the window's overlay.
const QByteArray pickerHarness = R"(
    Item {
        id: harness
        width: 400; height: 600
        property string result: "none"
        property int calls: 0
        property var board
        function tell(text) { result = text; calls++ }
        TaskEdits { id: taskEdits; app: App }
        TaskPickers { id: pickers; objectName: "pickers"; edits: taskEdits }
        Rectangle { id: anchorBox; y: 100; width: 120; height: 30 }
        function priority(current) {
            pickers.pickPriority(anchorBox, current, (r) => tell(r === undefined ? "dismissed"
                : "picked:" + (r.value === undefined ? "none" : r.value)))
        }
        function status(current) {
            pickers.pickStatus(anchorBox, current, (r) => tell(r === undefined ? "dismissed" : "picked:" + r))
        }
        function date(current) {
            pickers.pickDate(anchorBox, current, "Due date", (r) => tell(r === undefined ? "dismissed"
                : r.value === null ? "cleared" : "picked:" + r.value.toISOString()))
        }
        function group(current) {
            pickers.pickGroup(anchorBox, harness.board, current, (r) => tell(r === undefined ? "dismissed" : "picked:" + r))
        }
        function confirmIt() {
            pickers.confirm(anchorBox, "Text", "Title", (r) => tell("confirmed:" + r))
        }
        function name(domains) {
            pickers.askName(anchorBox, "Board name", "New board", domains, "", (r) => tell(r === undefined
                ? "dismissed" : "named:" + r.name + "@" + (r.domain === null ? "none" : r.domain)))
        }
    })";

} // namespace

// The pickers' answers (a choice, a choice of nothing, a dismissal), the people the assignee
// picker offers, the date picker's range, the reporting of refused changes and where a task's
// detail opens.
class TaskPickersTest : public QObject {
    Q_OBJECT
private slots:
    // Installed before any scene loads, so tests that check WarningLog::messages() see every
    // warning raised during the run.
    void initTestCase() { WarningLog::install(); }
    void candidates_data();
    void candidates();
    void toggling();
    void dateRange();
    void runReportsTheOutcome();
    void priorityPicker_data();
    void priorityPicker();
    void statusMenuUnderTheControl();
    void datePicker_data();
    void datePicker();
    void groupPicker();
    void confirmation();
    void nameQuestion();
    void detailOpensByWidth_data();
    void detailOpensByWidth();
    void refusalOutlivesTheRow();
};

void TaskPickersTest::candidates_data()
{
    QTest::addColumn<QList<StaffMember>>("staff");
    QTest::addColumn<QList<TaskAssignee>>("current");
    QTest::addColumn<QVariant>("domain");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QStringList>("expected");
    // The staff order is ann, bob with a padded name, then cem with no name; the expected lists
    // show bob trimmed to "Bob" and cem named by email.
    const QList<StaffMember> staff{member("ann@a.az", "a.az", "Ann"), member("bob@b.az", "b.az", " Bob "),
                                   member("cem@a.az", "a.az")};
    // Only the a.az members are offered. The user's own email is on the staff, so no extra entry
    // is added for them.
    QTest::newRow("only the board's domain") << staff << QList<TaskAssignee>{} << QVariant("a.az") << "ann@a.az"
                                             << QStringList{"ann@a.az=Ann", "cem@a.az=cem@a.az"};
    // No staff member has the domain c.az, so the filter falls back to the whole staff.
    QTest::newRow("nobody of the domain: everyone")
        << staff << QList<TaskAssignee>{} << QVariant("c.az") << "ann@a.az"
        << QStringList{"ann@a.az=Ann", "bob@b.az=Bob", "cem@a.az=cem@a.az"};
    QTest::newRow("domains compare exactly")
        << staff << QList<TaskAssignee>{} << QVariant("A.AZ") << "ANN@a.az"
        << QStringList{"ann@a.az=Ann", "bob@b.az=Bob", "cem@a.az=cem@a.az"};
    QTest::newRow("the user off the staff comes first")
        << staff << QList<TaskAssignee>{} << QVariant("b.az") << "me@b.az"
        << QStringList{"me@b.az=Me", "bob@b.az=Bob"};
    QTest::newRow("an assignee who left comes last")
        << staff << QList<TaskAssignee>{{"gone@a.az", "Gone"}, {"CEM@a.az", "Cem"}} << QVariant("a.az") << "ann@a.az"
        << QStringList{"ann@a.az=Ann", "cem@a.az=cem@a.az", "gone@a.az=Gone"};
    // With no staff, no domain and no own email, only the current assignee remains.
    QTest::newRow("no staff") << QList<StaffMember>{} << QList<TaskAssignee>{{"x@a.az", "X"}} << QVariant()
                              << "" << QStringList{"x@a.az=X"};
}

void TaskPickersTest::candidates()
{
    QFETCH(QList<StaffMember>, staff);
    QFETCH(QList<TaskAssignee>, current);
    QFETCH(QVariant, domain);
    QFETCH(QString, own);
    // An empty "own" column means the user has no email; the name "Me" shows only when the user is
    // prepended.
    const OwnPerson person{own.isEmpty() ? std::nullopt : std::optional(own), QStringLiteral("Me")};
    // An invalid QVariant in the domain column stands for no wanted domain.
    const std::optional<QString> wanted = domain.isValid() ? std::optional(domain.toString()) : std::nullopt;
    QTEST(emailsOf(assigneeCandidates(staff, current, wanted, person)), "expected");
}

void TaskPickersTest::toggling()
{
    const TaskAssignee ann("ann@a.az", "Ann"), bob("bob@a.az", "Bob"), cem("cem@a.az", "Cem");
    // Saving without changes keeps the order; a tap takes out, another adds at the end.
    QList<TaskAssignee> chosen{ann, bob};
    // cem is absent, so the toggle appends cem after ann and bob, keeping their order.
    chosen = toggledAssignee(chosen, cem);
    QCOMPARE(emailsOf(chosen), (QStringList{"ann@a.az=Ann", "bob@a.az=Bob", "cem@a.az=Cem"}));
    // The email differs from ann's only in case, yet it still removes ann.
    chosen = toggledAssignee(chosen, TaskAssignee("ANN@a.az", "Ann"));
    QCOMPARE(emailsOf(chosen), (QStringList{"bob@a.az=Bob", "cem@a.az=Cem"}));
    // Toggling the two remaining assignees removes both and leaves an empty list.
    chosen = toggledAssignee(toggledAssignee(chosen, bob), cem);
    QVERIFY(chosen.isEmpty());
}

void TaskPickersTest::dateRange()
{
    // For a today in 2026, the range runs from 2021-01-01 to 2031-12-31, whole years on both
    // sides.
    const QDate today(2026, 5, 12);
    QCOMPARE(taskDateRange(today).first, QDate(2021, 1, 1));
    QCOMPARE(taskDateRange(today).last, QDate(2031, 12, 31));
    // With no current moment, the picker opens on today.
    QCOMPARE(taskPickerStart(std::nullopt, today), today);
    // Ten years back starts on the range's first day, far ahead on its last.
    QCOMPARE(taskPickerStart(QDateTime(QDate(2016, 3, 1), QTime(9, 0)), today), QDate(2021, 1, 1));
    // A moment past the range is clamped to its last day.
    QCOMPARE(taskPickerStart(QDateTime(QDate(2040, 3, 1), QTime(9, 0)), today), QDate(2031, 12, 31));
    // An in-range moment opens on its own date, even late in the evening.
    QCOMPARE(taskPickerStart(QDateTime(QDate(2026, 7, 4), QTime(23, 0)), today), QDate(2026, 7, 4));
    // A picked day becomes 09:00 on that day. Both parts are checked after converting to local
    // time.
    const QDateTime picked = taskPickedMoment(QDate(2026, 5, 12));
    QCOMPARE(picked.toLocalTime().date(), QDate(2026, 5, 12));
    QCOMPARE(picked.toLocalTime().time(), QTime(9, 0));
}

void TaskPickersTest::runReportsTheOutcome()
{
    TasksFixture f;
    f.loadAll();
    f.net.on("PATCH", "/todos/1", FakeReply::data(taskJson(1, {{"status", "doing"}})));
    NoticeLog notices;
    QPointer<SnackHost> reporter(&notices.host);
    const L strings{LEn()};
    // A success resolves to true and posts no notice.
    QVERIFY(await(runTaskActionWith(reporter, strings, f.tasks.setStatus(f.item(1), TaskStatus::doing))));
    QVERIFY(notices.texts.isEmpty());
    // From here the same request is refused. The failure resolves to false and posts the single
    // notice "Refused.".
    f.refuse("PATCH", "/todos/1");
    QVERIFY(!await(runTaskActionWith(reporter, strings, f.tasks.setStatus(f.item(1), TaskStatus::stuck))));
    QCOMPARE(notices.texts, QStringList{"Refused."});
    // Without a snack host the refusal is still known to the caller.
    QVERIFY(!await(runTaskActionWith(nullptr, strings, f.tasks.setStatus(f.item(1), TaskStatus::stuck))));
}

void TaskPickersTest::priorityPicker_data()
{
    QTest::addColumn<QVariant>("current");
    QTest::addColumn<QString>("tap");      // the caption tapped, "" for Escape
    QTest::addColumn<QString>("ticked");   // the caption that carries the tick
    QTest::addColumn<QString>("result");
    // With no priority the dash row carries the tick. Tapping it calls back with an object whose
    // value is undefined, reported as picked:none. A dismissal passes undefined itself and is
    // reported as dismissed.
    QTest::newRow("no priority ticks the dash, which is a choice") << QVariant() << "—" << "—" << "picked:none";
    QTest::newRow("dismissed is not a choice") << QVariant() << "" << "—" << "dismissed";
    QTest::newRow("high to urgent") << QVariant("high") << "Urgent" << "High" << "picked:urgent";
    QTest::newRow("high to no priority") << QVariant("high") << "—" << "High" << "picked:none";
}

void TaskPickersTest::priorityPicker()
{
    QFETCH(QVariant, current);
    QFETCH(QString, tap);
    TaskScene t(QSize(480, 700)); // narrow: a bottom sheet with the title
    QQuickItem *harness = t.load(pickerHarness);
    QVERIFY(harness);
    QMetaObject::invokeMethod(harness, "priority", Q_ARG(QVariant, current));
    // The narrow scene shows a titled sheet with five rows, the dash among them.
    QTRY_COMPARE(t.allNamed("choiceRow").size(), 5);
    QCOMPARE(t.named("choiceTitle")->property("text").toString(), QStringLiteral("Priority"));
    QString ticked;
    // The tick is hidden by opacity rather than removed, so the ticked row is the one whose tick
    // has opacity above zero.
    for (QQuickItem *row : t.allNamed("choiceRow")) {
        if (itemNamed(row, "choiceTick")->opacity() > 0)
            ticked = itemNamed(row, "choiceCaption")->property("text").toString();
    }
    QTEST(ticked, "ticked");
    // An empty tap column means Escape is sent to the view instead of a click.
    if (tap.isEmpty()) {
        QTest::keyClick(&t.scene->view(), Qt::Key_Escape);
    } else {
        for (QQuickItem *row : t.allNamed("choiceRow")) {
            if (itemNamed(row, "choiceCaption")->property("text").toString() == tap)
                t.click(row);
        }
    }
    // Waits until the callback has run once before reading its result.
    QTRY_COMPARE(harness->property("calls").toInt(), 1);
    QTEST(harness->property("result").toString(), "result");
    // Any QML warning fails the row, and the logged text is printed.
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TaskPickersTest::statusMenuUnderTheControl()
{
    TaskScene t(QSize(1200, 700)); // wide: a menu under the control, no title
    QQuickItem *harness = t.load(pickerHarness);
    QVERIFY(harness);
    QMetaObject::invokeMethod(harness, "status", Q_ARG(QVariant, QVariant("stuck")));
    // Status offers four rows. The fourth row, at index 3, answers done.
    QTRY_COMPARE(t.allNamed("choiceRow").size(), 4);
    QVERIFY(!t.named("choiceTitle")->isVisible());
    QQuickItem *first = t.allNamed("choiceRow").first();
    // The menu's top-left corner stands at the control's bottom-left corner; at least 200 wide.
    const QPointF corner = first->mapToScene(QPointF(0, 0));
    // The harness control sits at y 100 and is 30 high, so its bottom edge is at 130. The bounds
    // allow a small offset for margins.
    QVERIFY2(corner.x() >= 0 && corner.x() <= 12 && corner.y() >= 130 && corner.y() <= 150,
             qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
    QVERIFY(first->width() >= 200);
    // Each menu row is 40 high.
    QCOMPARE(first->height(), 40.0);
    t.click(t.allNamed("choiceRow").at(3));
    QTRY_COMPARE(harness->property("result").toString(), QStringLiteral("picked:done"));
    // A click outside dismisses.
    QMetaObject::invokeMethod(harness, "status", Q_ARG(QVariant, QVariant("todo")));
    QTRY_COMPARE(t.allNamed("choiceRow").size(), 4);
    // The point (1000, 600) lies outside both the menu and the control.
    QTest::mouseClick(&t.scene->view(), Qt::LeftButton, {}, QPoint(1000, 600));
    // Two calls in total confirm the dismissal answered exactly once.
    QTRY_COMPARE(harness->property("calls").toInt(), 2);
    QCOMPARE(harness->property("result").toString(), QStringLiteral("dismissed"));
}

void TaskPickersTest::datePicker_data()
{
    QTest::addColumn<bool>("withCurrent");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result"); // "picked" for a date
    // Only this row has no current date, so the calendar shows today's month and day12 means the
    // 12th of that month.
    QTest::newRow("without a date: Select gives today") << false << "dateSelect" << "picked";
    QTest::newRow("with a date: Clear") << true << "dateClear" << "cleared";
    QTest::newRow("Cancel") << true << "dateCancel" << "dismissed";
}

void TaskPickersTest::datePicker()
{
    QFETCH(bool, withCurrent);
    QFETCH(QString, button);
    QFETCH(QString, result);
    TaskScene t(QSize(480, 800));
    QQuickItem *harness = t.load(pickerHarness);
    QVERIFY(harness);
    const QDate today = QDate::currentDate();
    // The current date is 3 May of this year at 15:30, given only to the Clear and Cancel rows.
    const QDateTime current(QDate(today.year(), 5, 3), QTime(15, 30));
    QMetaObject::invokeMethod(harness, "date", Q_ARG(QVariant, withCurrent ? QVariant(current) : QVariant()));
    QTRY_VERIFY(t.named("dateSelect"));
    // Clear is offered only when there is a date to clear.
    QCOMPARE(t.named("dateClear")->isVisible(), withCurrent);
    if (result == "picked") {
        // A click on a day only moves the selection; Select gives that day at 09:00.
        t.click(t.named("day12"));
        // Clicking a day must not answer yet; the count stays at zero.
        QCOMPARE(harness->property("calls").toInt(), 0);
    }
    t.click(t.named(button));
    QTRY_COMPARE(harness->property("calls").toInt(), 1);
    const QString answer = harness->property("result").toString();
    if (result == "picked") {
        // Drops the 7-character "picked:" prefix and parses the rest, since toISOString writes UTC
        // with milliseconds.
        const QDateTime picked = QDateTime::fromString(answer.mid(7), Qt::ISODateWithMs).toLocalTime();
        QCOMPARE(picked.date(), QDate(today.year(), today.month(), 12));
        QCOMPARE(picked.time(), QTime(9, 0));
    } else {
        QCOMPARE(answer, result);
    }
}

void TaskPickersTest::groupPicker()
{
    TaskScene t(QSize(480, 700));
    t.loadAll();
    QQuickItem *harness = t.load(pickerHarness);
    QVERIFY(harness);
    // A board without groups: nothing shows and nothing is chosen, at once.
    const QJsonObject bare{{"id", 5}, {"name", "Bare"}, {"domain", "acme.az"}};
    harness->setProperty("board", QVariant::fromValue(TaskBoard::parse(bare)));
    QMetaObject::invokeMethod(harness, "group", Q_ARG(QVariant, QVariant()));
    // Checked without QTRY: the callback has already run, with undefined, before invokeMethod
    // returns.
    QCOMPARE(harness->property("result").toString(), QStringLiteral("dismissed"));
    QVERIFY(t.allNamed("choiceRow").isEmpty());
    // Without a group the board's first group is ticked.
    harness->setProperty("board", QVariant::fromValue(*t.tasks().state().boardById(1)));
    QMetaObject::invokeMethod(harness, "group", Q_ARG(QVariant, QVariant()));
    QTRY_COMPARE(t.allNamed("choiceRow").size(), 2);
    QCOMPARE(itemNamed(t.allNamed("choiceRow").at(0), "choiceTick")->opacity(), 1.0);
    QCOMPARE(itemNamed(t.allNamed("choiceRow").at(1), "choiceCaption")->property("text").toString(), QStringLiteral("Build"));
    t.click(t.allNamed("choiceRow").at(1));
    // The answer is the group's id (12), not its caption.
    QTRY_COMPARE(harness->property("result").toString(), QStringLiteral("picked:12"));
}

void TaskPickersTest::confirmation()
{
    TaskScene t(QSize(480, 700));
    QQuickItem *harness = t.load(pickerHarness);
    QVERIFY(harness);
    // Clicking confirmDelete answers true.
    QMetaObject::invokeMethod(harness, "confirmIt");
    QTRY_VERIFY(t.named("confirmDelete"));
    t.click(t.named("confirmDelete"));
    QTRY_COMPARE(harness->property("result").toString(), QStringLiteral("confirmed:true"));
    // A click outside is no confirmation.
    QMetaObject::invokeMethod(harness, "confirmIt");
    QTRY_VERIFY(t.named("confirmDelete"));
    // Clicking at (5, 5), outside the dialog, still runs the callback, but with false rather than
    // undefined.
    QTest::mouseClick(&t.scene->view(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(harness->property("calls").toInt(), 2);
    QCOMPARE(harness->property("result").toString(), QStringLiteral("confirmed:false"));
}

void TaskPickersTest::nameQuestion()
{
    TaskScene t(QSize(480, 700));
    QQuickItem *harness = t.load(pickerHarness);
    QVERIFY(harness);
    // With three domains a switch is shown. Saving without touching it gives the first domain,
    // a.az.
    QMetaObject::invokeMethod(harness, "name", Q_ARG(QVariant, QVariant(QStringList{"a.az", "b.az", "c.az"})));
    QTRY_VERIFY(t.named("nameField"));
    QVERIFY(t.named("domainSwitch")->isVisible());
    // Blanks keep the question open.
    t.named("nameField")->setProperty("text", "   ");
    t.click(t.named("nameSave"));
    // The absence of a call cannot be awaited with QTRY, so the test waits a fixed 50 ms before
    // checking.
    QTest::qWait(50);
    QCOMPARE(harness->property("calls").toInt(), 0);
    // The surrounding spaces are trimmed, so "Launch" comes back.
    t.named("nameField")->setProperty("text", "  Launch ");
    t.click(t.named("nameSave"));
    QTRY_COMPARE(harness->property("result").toString(), QStringLiteral("named:Launch@a.az"));
    // One domain: no switch, that domain; none: no domain.
    QMetaObject::invokeMethod(harness, "name", Q_ARG(QVariant, QVariant(QStringList{"a.az"})));
    QTRY_VERIFY(t.named("nameField"));
    QVERIFY(!t.named("domainSwitch")->isVisible());
    t.named("nameField")->setProperty("text", "Ops");
    t.click(t.named("nameSave"));
    QTRY_COMPARE(harness->property("result").toString(), QStringLiteral("named:Ops@a.az"));
    // With an empty domain list the answer's domain is null, reported as "none".
    QMetaObject::invokeMethod(harness, "name", Q_ARG(QVariant, QVariant(QStringList{})));
    QTRY_VERIFY(t.named("nameField"));
    t.named("nameField")->setProperty("text", "Home");
    t.click(t.named("nameSave"));
    QTRY_COMPARE(harness->property("result").toString(), QStringLiteral("named:Home@none"));
}

void TaskPickersTest::detailOpensByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("panel"); // 0 for a page
    // The rows show a panel at 1100 and above and a page at 999 and below. Each panel width is
    // checked as an exact value.
    QTest::newRow("1400: a panel of 560") << 1400 << 560.0;
    QTest::newRow("1100: a panel of 506") << 1100 << 506.0;
    QTest::newRow("999: a page") << 999 << 0.0;
    QTest::newRow("900: a page") << 900 << 0.0;
}

void TaskPickersTest::detailOpensByWidth()
{
    QFETCH(int, width);
    QFETCH(qreal, panel);
    TaskScene t(QSize(width, 700));
    t.loadAll();
    // A stack holds pages. The detail host may instead show its own panel, exposed through
    // host.panel, and reports through the window's snack host.
    QQuickItem *shell = t.load(R"(
        Item {
            anchors.fill: parent
            property alias depth: stack.depth
            property alias busy: stack.busy
            property alias host: host
            StackView { id: stack; anchors.fill: parent; initialItem: Item {} }
            TaskDetailHost { id: host; pages: stack; snacks: snack }
            SnackHost { id: snack; objectName: "windowSnack" }
        })");
    QVERIFY(shell);
    // Opens task 10 through the navigator read from the scene's container, which is where
    // TaskDetailHost picks it up.
    t.scene->container().read(navigatorProvider)->openTaskDetail(*t.item(10), false);
    if (panel > 0) {
        QTRY_VERIFY(t.named("closeButton"));
        QObject *opened = qvariant_cast<QObject *>(shell->property("host").value<QObject *>()->property("panel"));
        QVERIFY(opened);
        QCOMPARE(opened->property("width").toReal(), panel);
        // A panel leaves the stack at depth 1, its initial item.
        QCOMPARE(shell->property("depth").toInt(), 1);
        // Its position at the right edge, the whole height.
        QTRY_COMPARE(opened->property("x").toReal(), width - panel);
        QCOMPARE(opened->property("height").toReal(), 700.0);
    } else {
        // A page is pushed, giving depth 2. Waiting for busy to clear lets the transition finish
        // before looking for its back button.
        QTRY_COMPARE(shell->property("depth").toInt(), 2);
        QTRY_VERIFY(!shell->property("busy").toBool());
        QTRY_VERIFY(t.named("backButton"));
        QVERIFY(!t.named("closeButton"));
    }
    QTRY_COMPARE(t.named("taskTitle")->property("text").toString(), QStringLiteral("Task 10"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TaskPickersTest::refusalOutlivesTheRow()
{
    TaskScene t(QSize(480, 700));
    t.loadAll();
    t.refuse("PATCH", "/todos/11");
    QQuickItem *harness = t.load(R"(
        Item {
            id: screen
            anchors.fill: parent
            property var task
            TaskEdits { id: taskEdits; app: App }
            TaskPickers { id: pickers; edits: taskEdits }
            SnackHost { id: snack; objectName: "screenSnack" }
            Loader {
                id: rows
                objectName: "rows"
                sourceComponent: Rectangle {
                    objectName: "statusCell"; width: 120; height: 30
                    MouseArea { anchors.fill: parent; onClicked: pickers.editStatus(parent, screen.task, snack) }
                }
            }
        })");
    QVERIFY(harness);
    // The screen holds the task as a value. The row's MouseArea hands it to editStatus together
    // with the screen's snack host.
    harness->setProperty("task", QVariant::fromValue(*t.item(11)));
    t.click(t.named("statusCell"));
    QTRY_COMPARE(t.allNamed("choiceRow").size(), 4);
    t.click(t.allNamed("choiceRow").at(2)); // Stuck
    // The row is rebuilt away while the server answers.
    t.named("rows")->setProperty("active", false);
    // The snack host belongs to the screen, not to the unloaded row, so the refusal still has
    // somewhere to appear.
    QObject *snack = harness->findChild<QObject *>("screenSnack");
    QTRY_VERIFY(snack->property("shown").toBool());
    QCOMPARE(snack->property("text").toString(), QStringLiteral("Refused."));
    QCOMPARE(t.item(11)->status(), TaskStatus::todo);
}

// QTEST_MAIN provides the application and main(). The moc include is needed because the Q_OBJECT
// test class is declared in this .cpp.
QTEST_MAIN(TaskPickersTest)
#include "tst_task_pickers.moc"
