#include "features/todos/MyWork.h"
#include "features/todos/MyWorkModel.h"
#include "features/todos/PersonalListModel.h"
#include "features/todos/TasksWorkspace.h"
#include "support/TasksFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// Local times of March 2026: the 15th is a Sunday, the 16th a Monday.
QDateTime local(int day, int hour, int minute = 0, int second = 0)
{
    // Builds a local moment on the given March day, so local(16, 10) is Monday at 10:00 and
    // local(15, 23, 59) is the last minute of Sunday.
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// Converts to UTC before formatting, so the parsed due or done time names the same instant
// whatever the local zone is.
QString utc(const QDateTime &moment) { return moment.toUTC().toString(Qt::ISODateWithMs); }

// A task whose only extra field is its due_at, given as a UTC string.
QJsonObject due(qint64 id, const QDateTime &when) { return taskJson(id, {{"due_at", utc(when)}}); }

QJsonObject doneAt(qint64 id, const QDateTime &when)
{
    // Sets both the done status and a done time, so the task lands in the done bucket unless its
    // done time is older than the window.
    return taskJson(id, {{"status", "done"}, {"done_at", utc(when)}});
}

// "bucket:ids" for each bucket that holds tasks, in bucket order.
QStringList shapeOf(const MyWorkBuckets &buckets)
{
    // Empty buckets are skipped, so a row's expectation lists only the buckets that hold tasks.
    // The ids keep the order bucketMyWork gives, so each row also checks the sort within a bucket:
    // today 3 and later 1, 2 give {"today:3", "later:1,2"}.
    QStringList out;
    for (const auto &[bucket, tasks] : buckets) {
        if (tasks.isEmpty())
            continue;
        QStringList ids;
        for (const TodoItem &task : tasks)
            ids.append(QString::number(task.id()));
        out.append(myWorkBucketName(bucket) + ":" + ids.join(','));
    }
    return out;
}

} // namespace

// My work's buckets and captions, the personal list's sections and summaries, and which
// list the workspace shows.
class MyWorkTest : public QObject {
    Q_OBJECT
private slots:
    void buckets_data();
    void buckets();
    void everyBucketIsPresent();
    void counts_data();
    void counts();
    void captions();
    void resolve_data();
    void resolve();
    void personalSections();
    void personalSummary_data();
    void personalSummary();
    void origin_data();
    void origin();
    void rowHeight();
};

void MyWorkTest::buckets_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QJsonArray>("tasks");
    QTest::addColumn<QStringList>("expect");

    // Both moments are at 10:00, so a due time earlier on the same day still counts as today and
    // not as overdue.
    const QDateTime sunday = local(15, 10);
    const QDateTime monday = local(16, 10);
    // On a Sunday the week ends that same day, so Monday the 16th and Saturday the 21st both fall
    // in later, and Sunday 23:59 is today.
    QTest::newRow("Sunday: all later days are later, this week is empty")
        << sunday << QJsonArray{due(1, local(16, 9)), due(2, local(21, 9)), due(3, local(15, 23, 59))}
        << QStringList{"today:3", "later:1,2"};
    // From Monday the 16th, Tuesday 09:00 and Sunday 23:59 are this week, earliest first (3, then
    // 2), and the next Monday at 00:00 is later.
    QTest::newRow("Monday: the coming Sunday is this week, the Monday after later")
        << monday << QJsonArray{due(1, local(23, 0)), due(2, local(22, 23, 59)), due(3, local(17, 9))}
        << QStringList{"thisWeek:3,2", "later:1"};
    // Both ends of the day count as today, in due order (00:00 before 23:59). One minute before
    // midnight on the day before is already overdue.
    QTest::newRow("today from 00:00 to 23:59; yesterday 23:59 is overdue")
        << monday << QJsonArray{due(1, local(16, 23, 59)), due(2, local(16, 0)), due(3, local(15, 23, 59))}
        << QStringList{"overdue:3", "today:2,1"};
    QTest::newRow("overdue by exact instants, earliest first")
        << monday << QJsonArray{due(1, local(10, 12)), due(2, local(10, 8)), due(3, local(2, 8))}
        << QStringList{"overdue:3,2,1"};
    QTest::newRow("no due time")
        << monday << QJsonArray{taskJson(1), due(2, local(16, 12)), taskJson(3, {{"status", "stuck"}})}
        << QStringList{"today:2", "noDate:1,3"};
    // 604800 seconds is seven days. A task done exactly that long ago is dropped, and one done at
    // 604799 seconds is kept.
    QTest::newRow("done exactly seven days ago is left out; a second later it is in")
        << monday << QJsonArray{doneAt(1, monday.addSecs(-604800)), doneAt(2, monday.addSecs(-604799))}
        << QStringList{"done:2"};
    // Task 2 has no done time and is treated as done now, so it sorts before task 3 (a minute ago)
    // and task 1 (three days ago).
    QTest::newRow("done latest first; done without a done time counts as now")
        << monday
        << QJsonArray{doneAt(1, monday.addDays(-3)), taskJson(2, {{"status", "done"}}), doneAt(3, monday.addSecs(-60))}
        << QStringList{"done:2,3,1"};
    // The done_at outweighs both the doing status and an old due date that would otherwise make
    // the task overdue.
    QTest::newRow("a done time finishes a task whatever its status")
        << monday << QJsonArray{taskJson(1, {{"status", "doing"}, {"done_at", utc(monday.addDays(-1))}, {"due_at", utc(local(1, 9))}})}
        << QStringList{"done:1"};
    // A task done eight days ago is outside the window. Every bucket is then empty, and shapeOf
    // returns an empty list.
    QTest::newRow("only old done tasks: nothing") << monday << QJsonArray{doneAt(1, monday.addDays(-8))} << QStringList();
}

void MyWorkTest::buckets()
{
    QFETCH(QDateTime, now);
    QFETCH(QJsonArray, tasks);
    QFETCH(QStringList, expect);
    QList<TodoItem> items;
    for (const QJsonValue &task : tasks)
        items.append(TodoItem::parse(task.toObject()));
    QCOMPARE(shapeOf(bucketMyWork(items, now)), expect);
}

void MyWorkTest::everyBucketIsPresent()
{
    // With no tasks all six buckets still appear, each empty and in a fixed order. shapeOf hides
    // empty buckets, so this is checked here.
    const MyWorkBuckets buckets = bucketMyWork({}, local(16, 10));
    QStringList names;
    for (const auto &[bucket, tasks] : buckets) {
        QVERIFY(tasks.isEmpty());
        names.append(myWorkBucketName(bucket));
    }
    QCOMPARE(names, (QStringList{"overdue", "today", "thisWeek", "later", "noDate", "done"}));
}

void MyWorkTest::counts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expect");
    // In Russian, 1 and 21 take one form, 3 takes another, and 5 and 11 take a third. So 11,
    // although it ends in 1, does not take the singular.
    QTest::newRow("ru 1") << "ru" << 1 << "1 задача";
    QTest::newRow("ru 3") << "ru" << 3 << "3 задачи";
    QTest::newRow("ru 5") << "ru" << 5 << "5 задач";
    QTest::newRow("ru 11") << "ru" << 11 << "11 задач";
    QTest::newRow("ru 21") << "ru" << 21 << "21 задача";
    QTest::newRow("en 0") << "en" << 0 << "0 tasks";
    QTest::newRow("en 1") << "en" << 1 << "1 task";
    QTest::newRow("en 2") << "en" << 2 << "2 tasks";
    QTest::newRow("az 2") << "az" << 2 << "2 tapşırıq";
    QTest::newRow("tr 2") << "tr" << 2 << "2 görev";
}

void MyWorkTest::counts()
{
    QFETCH(QString, language);
    QFETCH(int, n);
    QFETCH(QString, expect);
    // Any language other than ru, az or tr falls back to English.
    const L l = language == "ru" ? L(LRu()) : language == "az" ? L(LAz()) : language == "tr" ? L(LTr()) : L(LEn());
    QCOMPARE(l.tasksGroupCount(n), expect);
}

void MyWorkTest::captions()
{
    QStringList en;
    QStringList ru;
    // bucketMyWork is called with no tasks only for its fixed bucket order, so the captions come
    // out in that order.
    for (const auto &[bucket, tasks] : bucketMyWork({}, local(16, 10))) {
        en.append(myWorkBucketLabel(LEn(), bucket));
        ru.append(myWorkBucketLabel(LRu(), bucket));
    }
    QCOMPARE(en, (QStringList{"Overdue", "Today", "This week", "Later", "No date", "Done · last 7 days"}));
    QCOMPARE(ru, (QStringList{"Просрочено", "Сегодня", "На этой неделе", "Позже", "Без срока", "Готово · за 7 дней"}));
}

void MyWorkTest::resolve_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expect");
    // chosen: none, mine, personal, board 1 (held), board 9 (gone)
    // state: loading (no boards yet), boards (board 1), none (loaded without boards)
    const QStringList chosen{"none", "mine", "personal", "board:1", "board:9"};
    // Rows are every choice crossed with every state. While boards load, a chosen board resolves
    // to none. With board 1 loaded, the missing board 9 and no choice fall back to mine. Once
    // loaded with no boards, everything except mine falls back to personal.
    const QMap<QString, QStringList> expected{
        {"loading", {"none", "mine", "personal", "none", "none"}},
        {"boards", {"mine", "mine", "personal", "board:1", "mine"}},
        {"none", {"personal", "mine", "personal", "personal", "personal"}},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        for (qsizetype i = 0; i < chosen.size(); ++i) {
            // Row names look like "board:9, boards".
            QTest::addRow("%s, %s", qPrintable(chosen.at(i)), qPrintable(it.key()))
                << chosen.at(i) << it.key() << it.value().at(i);
        }
    }
}

void MyWorkTest::resolve()
{
    QFETCH(QString, chosen);
    QFETCH(QString, state);
    QFETCH(QString, expect);
    TasksState tasks;
    // Only the loading state sets loading and only the boards state adds a board, so the none
    // state means loaded with no boards at all.
    tasks.loading = state == "loading";
    if (state == "boards")
        tasks.boards = {TaskBoard::parse(TasksFixture::boardsJson().at(0).toObject())};
    // The view stays empty for the none choice.
    std::optional<TasksView> view;
    if (chosen == "mine")
        view = myWorkView;
    else if (chosen == "personal")
        view = personalView;
    else if (chosen.startsWith("board:"))
        view = TasksView::board(chosen.mid(6).toLongLong());
    const std::optional<TasksView> shown = TasksWorkspace::resolve(view, tasks);
    QString got = "none";
    // The mine flag is checked first, then a board id. A view with neither is the personal list.
    if (shown)
        got = shown->mine ? "mine" : shown->boardId ? "board:" + QString::number(*shown->boardId) : "personal";
    QCOMPARE(got, expect);
}

void MyWorkTest::personalSections()
{
    // Task 2 has no status, tasks 1 and 4 are stuck, and task 3 has a done time although its
    // status is doing.
    const QList<TodoItem> tasks{taskOf(1, {{"status", "stuck"}}), taskOf(2),
                                taskOf(3, {{"status", "doing"}, {"done_at", "2026-03-01T10:00:00Z"}}),
                                taskOf(4, {{"status", "stuck"}})};
    QStringList got;
    for (const QVariant &section : PersonalListModel::sectionsOf(tasks, LEn())) {
        const QVariantMap map = section.toMap();
        QStringList ids;
        for (const QVariant &task : map.value("tasks").toList())
            ids.append(QString::number(task.value<TodoItem>().id()));
        got.append(map.value("header").toString() + "=" + ids.join(','));
    }
    // Sections run not started, stuck, done, and each header carries its count. No doing section
    // appears, because task 3's done time moves it to done.
    QCOMPARE(got, (QStringList{"Not started · 1=2", "Stuck · 2=1,4", "Done · 1=3"}));
    // Only done tasks: one section.
    QCOMPARE(PersonalListModel::sectionsOf({taskOf(5, {{"done_at", "2026-03-01T10:00:00Z"}})}, LEn()).size(), 1);
    // An empty list gives no sections at all, not empty headed ones.
    QVERIFY(PersonalListModel::sectionsOf({}, LEn()).isEmpty());
}

void MyWorkTest::personalSummary_data()
{
    QTest::addColumn<QJsonObject>("task");
    QTest::addColumn<QString>("expect");
    const QDateTime now = local(16, 10);
    // A note of only blanks gives an empty summary, so notes are trimmed before use.
    QTest::newRow("nothing") << taskJson(1, {{"note", "   "}}) << "";
    QTest::newRow("overdue with a note")
        << taskJson(1, {{"due_at", utc(local(15, 9))}, {"note", " Call the printer "}}) << "Overdue · Yesterday · Call the printer";
    QTest::newRow("due, not overdue") << taskJson(1, {{"due_at", utc(local(17, 9))}}) << "Tomorrow";
    QTest::newRow("note only") << taskJson(1, {{"note", "Ask Ann"}}) << "Ask Ann";
    // A done time removes the Overdue mark, but the relative due day still shows.
    QTest::newRow("done and past due: no Overdue")
        << taskJson(1, {{"due_at", utc(local(15, 9))}, {"done_at", utc(local(15, 12))}}) << "Yesterday";
    Q_UNUSED(now);
}

void MyWorkTest::personalSummary()
{
    QFETCH(QJsonObject, task);
    QFETCH(QString, expect);
    // The same Monday 10:00 used to write the rows is passed as now.
    QCOMPARE(PersonalListModel::summary(TodoItem::parse(task), LEn(), local(16, 10)), expect);
}

void MyWorkTest::origin_data()
{
    QTest::addColumn<QJsonObject>("task");
    QTest::addColumn<bool>("show");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    // The tertiary text colour is what origin returns when there is no group colour to show.
    const QColor tertiary = AppColors::light().textTertiary;
    QTest::newRow("personal") << taskJson(1) << false << "" << tertiary;
    // Board 9 is not among the fixture boards, so nothing is shown.
    QTest::newRow("board no longer listed") << taskJson(1, {{"board_id", 9}}) << false << "" << tertiary;
    QTest::newRow("board and group") << taskJson(1, {{"board_id", 1}, {"group_id", 12}}) << true << "Launch · Build"
                                     << QColor("#1D9E75");
    // Group 99 is not on board 1, so only the board name shows, in the tertiary colour.
    QTest::newRow("group the board does not have") << taskJson(1, {{"board_id", 1}, {"group_id", 99}}) << true
                                                   << "Launch" << tertiary;
}

void MyWorkTest::origin()
{
    QFETCH(QJsonObject, task);
    QFETCH(bool, show);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QList<TaskBoard> boards;
    for (const QJsonValue &board : TasksFixture::boardsJson())
        boards.append(TaskBoard::parse(board.toObject()));
    const QVariantMap origin = MyWorkModel::origin(TodoItem::parse(task), boards, AppColors::light());
    QCOMPARE(origin.value("show").toBool(), show);
    QCOMPARE(origin.value("text").toString(), text);
    QCOMPARE(origin.value("color").value<QColor>(), color);
}

void MyWorkTest::rowHeight()
{
    // 1.0 gives 54 and 1.5 gives 81 (54 × 1.5), but 2.0 gives 90 rather than 108, so the height
    // does not keep scaling linearly.
    QCOMPARE(MyWorkModel::rowHeightAt(1.0), 54.0);
    QCOMPARE(MyWorkModel::rowHeightAt(1.5), 81.0);
    QCOMPARE(MyWorkModel::rowHeightAt(2.0), 90.0);
}

QTEST_MAIN(MyWorkTest)
#include "tst_my_work.moc"
