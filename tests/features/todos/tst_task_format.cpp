/*
 * Checks the helpers that turn task data into text, colours and sizes, and the QML components that
 * show them. Each `_data` slot builds a table whose rows the matching slot reads back by column
 * name. The format helpers are given a fixed "now", so results never depend on the real clock. The
 * component slots load QML into a QuickScene, find child items by objectName and compare their
 * properties with the AppColors read from the scene's facade. componentsShowTheirValues clears
 * WarningLog before its load and fails if any warning was logged during the test.
 */
#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/ThemeController.h"
#include "features/todos/TaskFormat.h"
#include "features/todos/TaskText.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/TasksFixture.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

// The small building blocks every task screen shows: colours, dates, ages, plural forms, the
// assignee stack, the status bar, attachment icons and sizes, and the components that draw
// them.
class TaskFormatTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other slot, so the log is in place when componentsShowTheirValues
    // reads it at its end.
    void initTestCase() { WarningLog::install(); }
    void hexColor_data();
    void hexColor();
    void taskDate_data();
    void taskDate();
    void ago_data();
    void ago();
    void plurals_data();
    void plurals();
    void stackLayout_data();
    void stackLayout();
    void shares();
    void attachmentIcon_data();
    void attachmentIcon();
    void sizeText_data();
    void sizeText();
    void peopleLabel_data();
    void peopleLabel();
    void wideFrom1000();
    void weekdayHeaders_data();
    void weekdayHeaders();
    void componentsShowTheirValues();
    void pillTintFollowsThePalette();
};

// An empty colour column means the input must be rejected. Blanks are trimmed, case is folded to
// lower, one '#' is allowed anywhere among the digits, and only exactly six hex digits are
// accepted.
void TaskFormatTest::hexColor_data()
{
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QString>("colour"); // "" for none
    QTest::newRow("leading sign, lower case") << QVariant("#1d9e75") << "#1d9e75";
    QTest::newRow("blanks, upper case, no sign") << QVariant(" 1D9E75 ") << "#1d9e75";
    QTest::newRow("sign between the digits") << QVariant("1D#9E75") << "#1d9e75";
    QTest::newRow("three digits") << QVariant("#abc") << "";
    QTest::newRow("five digits") << QVariant("12345") << "";
    QTest::newRow("empty") << QVariant("") << "";
    QTest::newRow("absent") << QVariant() << "";
    // These two inputs are six characters long. A length check followed by a number parse that
    // tolerates a leading '+' or '-' would wrongly accept them.
    QTest::newRow("a plus sign parses leniently elsewhere") << QVariant("+12345") << "";
    QTest::newRow("a minus sign") << QVariant("-12345") << "";
    QTest::newRow("not hexadecimal") << QVariant("#12345g") << "";
    QTest::newRow("two signs") << QVariant("##123456") << "";
}

void TaskFormatTest::hexColor()
{
    QFETCH(QVariant, text);
    QFETCH(QString, colour);
    // An invalid QVariant becomes nullopt, so a missing value is tested apart from the empty
    // string.
    const std::optional<QColor> found =
        taskHexColor(text.isValid() ? std::optional(text.toString()) : std::nullopt);
    QCOMPARE(found.has_value(), !colour.isEmpty());
    if (found) {
        QCOMPARE(found->name(), colour);
        // The colour must be fully opaque, so six digits are never read as carrying an alpha
        // channel.
        QCOMPARE(found->alpha(), 255);
    }
    // The wrapper that takes a raw QVariant must accept and reject exactly the same inputs as
    // taskHexColor.
    QCOMPARE(TaskText::hexColor(text).isValid(), !colour.isEmpty());
}

// The rows cross a year boundary in both directions and the end of February, so Today, Tomorrow
// and Yesterday must count calendar days. A day two ahead already shows a plain date. The year
// appears only when it differs from the year of now.
void TaskFormatTest::taskDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("ru");
    QTest::newRow("the same day") << QDate(2026, 5, 12) << QDate(2026, 5, 12) << "Today" << "Сегодня";
    QTest::newRow("31 December, next 1 January") << QDate(2025, 12, 31) << QDate(2026, 1, 1) << "Tomorrow" << "Завтра";
    QTest::newRow("1 January, last 31 December") << QDate(2026, 1, 1) << QDate(2025, 12, 31) << "Yesterday" << "Вчера";
    QTest::newRow("end of February") << QDate(2026, 2, 28) << QDate(2026, 3, 1) << "Tomorrow" << "Завтра";
    QTest::newRow("this year") << QDate(2026, 5, 12) << QDate(2026, 3, 3) << "Mar 3" << "3 мар.";
    QTest::newRow("last year") << QDate(2026, 5, 12) << QDate(2025, 3, 3) << "Mar 3, 2025" << "3 мар. 2025 г.";
    QTest::newRow("two days on") << QDate(2026, 5, 12) << QDate(2026, 5, 14) << "May 14" << "14 мая";
}

void TaskFormatTest::taskDate()
{
    QFETCH(QDate, today);
    QFETCH(QDate, day);
    // With now at 08:00 and the day at 23:30, a day one ahead is 39.5 hours away. A rule based on
    // elapsed hours instead of calendar days would miss the Tomorrow rows.
    const QDateTime now(today, QTime(8, 0));
    // The time of day plays no part: late in the evening is still that day.
    const QDateTime date(day, QTime(23, 30));
    QTEST(formatTaskDate(date, LEn(), now), "en");
    QTEST(formatTaskDate(date, LRu(), now), "ru");
}

// Each unit boundary is tested from both sides: under 60 s gives "just now", then minutes up to
// 3600 s, hours up to 86400 s, days up to seven, and from seven days on the formatted date.
void TaskFormatTest::ago_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("text");
    // In seconds, so the rows below are plain arithmetic on these values.
    const qint64 minute = 60, hour = 3600, day = 86400;
    QTest::newRow("59 s") << qint64(59) << "just now";
    QTest::newRow("60 s") << minute << "1 min ago";
    // 3599 s is floored to 59 minutes, never rounded up to an hour.
    QTest::newRow("59:59") << 59 * minute + 59 << "59 min ago";
    QTest::newRow("60 min") << hour << "1 hour ago";
    QTest::newRow("23:59") << 23 * hour + 59 * minute << "23 hours ago";
    QTest::newRow("24 h") << day << "1 day ago";
    QTest::newRow("6 d 23 h") << 6 * day + 23 * hour << "6 days ago";
    QTest::newRow("7 d: the date") << 7 * day << "May 5";
    // Nine hours back crosses midnight but still reads in hours, so age is measured in elapsed
    // time, unlike formatTaskDate's calendar days.
    QTest::newRow("yesterday 23:00 seen at 08:00") << 9 * hour << "9 hours ago";
    // A time ahead of now counts as "just now" rather than as a negative age.
    QTest::newRow("the future") << qint64(-3600) << "just now";
}

void TaskFormatTest::ago()
{
    QFETCH(qint64, secondsAgo);
    const QDateTime now(QDate(2026, 5, 12), QTime(8, 0));
    QTEST(formatTaskAgo(now.addSecs(-secondsAgo), LEn(), now), "text");
    // No time at all gives an empty string.
    QCOMPARE(formatTaskAgo(std::nullopt, LEn(), now), QString());
}

// Russian picks one of three forms from the last digit and the last two digits: 1 and 21 take one
// form, 3 and 22 a second, 5 and 11 the third, since the teens take the "many" form although 11
// ends in 1. English has two forms; az and tr use one form for every number. 24, 48 and 120 hours
// cross into days.
void TaskFormatTest::plurals_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("hours");
    QTest::addColumn<QString>("text");
    QTest::newRow("ru 1 hour: one") << "ru" << qint64(1) << "1 час назад";
    QTest::newRow("ru 21 hours: one") << "ru" << qint64(21) << "21 час назад";
    QTest::newRow("ru 3 hours: few") << "ru" << qint64(3) << "3 часа назад";
    QTest::newRow("ru 22 hours: few") << "ru" << qint64(22) << "22 часа назад";
    QTest::newRow("ru 5 hours: many") << "ru" << qint64(5) << "5 часов назад";
    QTest::newRow("ru 11 hours: many") << "ru" << qint64(11) << "11 часов назад";
    QTest::newRow("ru 1 day: one") << "ru" << qint64(24) << "1 день назад";
    QTest::newRow("ru 2 days: few") << "ru" << qint64(48) << "2 дня назад";
    QTest::newRow("ru 5 days: many") << "ru" << qint64(120) << "5 дней назад";
    QTest::newRow("en 1 hour: one") << "en" << qint64(1) << "1 hour ago";
    QTest::newRow("en 2 hours: other") << "en" << qint64(2) << "2 hours ago";
    QTest::newRow("en 21 hours: other") << "en" << qint64(21) << "21 hours ago";
    QTest::newRow("en 1 day: one") << "en" << qint64(24) << "1 day ago";
    QTest::newRow("az one form") << "az" << qint64(5) << "5 saat əvvəl";
    QTest::newRow("tr one form") << "tr" << qint64(1) << "1 saat önce";
}

void TaskFormatTest::plurals()
{
    QFETCH(QString, language);
    QFETCH(qint64, hours);
    // The optional from languageFromCode is dereferenced unchecked, so every code in the table
    // must be known to it.
    const L l = lookupL(*languageFromCode(language));
    const QDateTime now(QDate(2026, 5, 12), QTime(12, 0));
    // Hours are turned into seconds and counted back from noon.
    QTEST(formatTaskAgo(now.addSecs(-hours * 3600), l, now), "text");
    // The minutes have one form in every language.
    QCOMPARE(formatTaskAgo(now.addSecs(-5 * 60), LRu(), now), QStringLiteral("5 мин назад"));
    QCOMPARE(formatTaskAgo(now.addSecs(-1 * 60), LRu(), now), QStringLiteral("1 мин назад"));
}

// The overlap step is 0.7 of the size, 19.6 for 28, and photos take (shown − 1) × step + size. At
// most `most` photos are shown and extra is count − shown.
void TaskFormatTest::stackLayout_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<int>("most");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("extra");
    QTest::addColumn<qreal>("width");
    // 3 photos of 28: 2 × 19.6 + 28 = 67.2; the bubble at 3 × 19.6 + 2 = 60.8, 24.08 wide.
    QTest::newRow("5 people, at most 3") << 5 << 28.0 << 3 << 3 << 2 << 84.88;
    // No extra means no bubble: 19.6 + 28 = 47.6.
    QTest::newRow("2 people, at most 3") << 2 << 28.0 << 3 << 2 << 0 << 47.6;
    // A step of 16.8 for size 24: 2 × 16.8 + 24 = 57.6.
    QTest::newRow("3 people, at most 3") << 3 << 24.0 << 3 << 3 << 0 << 57.6;
    QTest::newRow("1 person") << 1 << 26.0 << 2 << 1 << 0 << 26.0;
    // With nobody there are no photos and no width.
    QTest::newRow("nobody") << 0 << 28.0 << 3 << 0 << 0 << 0.0;
}

void TaskFormatTest::stackLayout()
{
    QFETCH(int, count);
    QFETCH(qreal, size);
    QFETCH(int, most);
    const AssigneeStackLayout layout = assigneeStackLayout(count, size, most);
    QTEST(layout.shown, "shown");
    QTEST(layout.extra, "extra");
    QFETCH(qreal, width);
    // Compared within 1e-9 because values such as 19.6 are not exact in binary; on failure the
    // actual width is printed.
    QVERIFY2(qAbs(layout.width - width) < 1e-9, qPrintable(QString::number(layout.width)));
}

void TaskFormatTest::shares()
{
    // Not started; done by its done time though its status says doing; stuck.
    const QList<TodoItem> tasks{
        taskOf(1), taskOf(2, {{"status", "doing"}, {"done_at", "2026-03-01T10:00:00Z"}}),
        taskOf(3, {{"status", "stuck"}})};
    // The done task comes before the stuck one in the input, yet done is expected last, so shares
    // follow a fixed status order rather than the order of the tasks.
    const QList<StatusShare> shares = statusShares(tasks);
    QCOMPARE(shares.size(), 3);
    QCOMPARE(shares[0].status, TaskStatus::todo);
    QCOMPARE(shares[1].status, TaskStatus::stuck);
    QCOMPARE(shares[2].status, TaskStatus::done);
    for (const StatusShare &share : shares)
        QCOMPARE(share.count, 1);
    QCOMPARE(statusSharesText(LEn(), shares), QStringLiteral("Not started: 1 · Stuck: 1 · Done: 1"));
    // Empty input gives no shares and an empty text, not a row of zeros.
    QVERIFY(statusShares({}).isEmpty());
    QCOMPARE(statusSharesText(LEn(), {}), QString());
}

// The extension is matched regardless of case. Image and PDF types pick an icon by themselves, and
// "scan" has no extension at all. An audio type gets no icon of its own, so the generic file icon
// is used. A video type does not override the .csv name.
void TaskFormatTest::attachmentIcon_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("mime");
    QTest::addColumn<QString>("icon");
    QTest::newRow("PDF by its name, in capitals") << "report.PDF" << QVariant() << "picture_as_pdf";
    QTest::newRow("picture by its type") << "photo.png" << QVariant("image/png") << "image";
    QTest::newRow("PDF by its type") << "scan" << QVariant("application/pdf") << "picture_as_pdf";
    QTest::newRow("table") << "data.csv" << QVariant() << "table_chart";
    QTest::newRow("archive") << "all.7z" << QVariant() << "folder_zip";
    QTest::newRow("document") << "letter.docx" << QVariant() << "description";
    QTest::newRow("plain file") << "notes.txt" << QVariant() << "insert_drive_file";
    QTest::newRow("sound goes by its name") << "talk.mp3" << QVariant("audio/mpeg") << "insert_drive_file";
    QTest::newRow("video named like a table") << "clip.csv" << QVariant("video/mp4") << "table_chart";
}

void TaskFormatTest::attachmentIcon()
{
    QFETCH(QString, name);
    QFETCH(QVariant, mime);
    // The type is inserted only when the row has one, so a missing "mime" key is tested rather
    // than an empty string.
    QJsonObject json{{"id", 1}, {"name", name}, {"size", 10}};
    if (mime.isValid())
        json.insert("mime", mime.toString());
    QTEST(taskAttachmentIcon(TaskAttachment::parse(json)), "icon");
}

// Units step by 1024: below it whole bytes, at 1024 kilobytes without decimals, and a mebibyte
// with one decimal place.
void TaskFormatTest::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("1023 bytes") << qint64(1023) << "1023 B";
    QTest::newRow("1024 bytes") << qint64(1024) << "1 KB";
    QTest::newRow("1 MiB") << qint64(1048576) << "1.0 MB";
}

void TaskFormatTest::sizeText()
{
    QFETCH(qint64, bytes);
    QTEST(TaskText::sizeText(bytes), "text");
}

// Zero people reads "Unassigned"; otherwise the first name is followed by "+N" for the rest.
void TaskFormatTest::peopleLabel_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("nobody") << 0 << "Unassigned";
    QTest::newRow("one") << 1 << "Ann";
    QTest::newRow("two") << 2 << "Ann +1";
    QTest::newRow("three") << 3 << "Ann +2";
}

void TaskFormatTest::peopleLabel()
{
    QFETCH(int, count);
    const QList<TaskAssignee> everyone{{"ann@acme.az", "Ann"}, {"bob@acme.az", "Bob"}, {"cem@acme.az", "Cem"}};
    // Qualified with the namespace because this slot's own name hides the free function. `mid(0,
    // count)` takes the first count people.
    QTEST(vexlo::peopleLabel(LEn(), everyone.mid(0, count)), "text");
}

void TaskFormatTest::wideFrom1000()
{
    // 999.5 checks that a fractional width just under 1000 is not rounded up to wide; 1000 itself
    // is wide.
    QVERIFY(!isWideTasks(999.5));
    QVERIFY(isWideTasks(1000));
}

void TaskFormatTest::weekdayHeaders_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("headers");
    // English starts the week on Sunday; the other three languages start on Monday.
    QTest::newRow("en, from Sunday") << "en" << QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // Narrow names would read "1 2 3 4 5 6 7" here.
    QTest::newRow("az, from Monday") << "az" << QStringList{"B.E.", "Ç.A.", "Ç.", "C.A.", "C.", "Ş.", "B."};
    QTest::newRow("tr, from Monday") << "tr" << QStringList{"Pzt", "Sal", "Çar", "Per", "Cum", "Cmt", "Paz"};
    QTest::newRow("ru, from Monday") << "ru" << QStringList{"пн", "вт", "ср", "чт", "пт", "сб", "вс"};
}

// The date picker's column headers: the shown language's short day names, from its first
// day of the week.
void TaskFormatTest::weekdayHeaders()
{
    QFETCH(QString, language);
    // Any code other than az, tr or ru falls back to English.
    const L l = language == "az" ? L(LAz()) : language == "tr" ? L(LTr()) : language == "ru" ? L(LRu()) : L(LEn());
    QTEST(TaskText::weekdayNames(l), "headers");
}

void TaskFormatTest::componentsShowTheirValues()
{
    QuickScene scene;
    QVERIFY(scene.isExposed());
    // Clearing here means the check at the end sees only warnings raised by this scene's load and
    // later updates.
    WarningLog::clear();
    // The components are bound to the root's properties, so the setProperty calls below reach them
    // through those bindings after the load.
    QQuickItem *root = scene.load(R"(
        Column {
            property var people: []
            property var task
            property var tasks: []
            StatusPill { objectName: "pill"; status: "done" }
            PriorityLabel { objectName: "fullNone" }
            PriorityLabel { objectName: "compactNone"; compact: true }
            PriorityLabel { objectName: "urgent"; priority: "urgent" }
            AssigneeStack { objectName: "stack"; assignees: parent.people; size: 28; most: 3 }
            TaskMetaIcons { objectName: "meta"; task: parent.task }
            StatusDistributionBar { objectName: "bar"; tasks: parent.tasks; width: 150; height: 6 }
        })");
    QVERIFY(root);
    // Five people, one of them with an empty name, to test both the "+2" overflow and the fallback
    // to the email.
    QVariantList people;
    for (const auto &[email, name] : QList<std::pair<QString, QString>>{
             {"ann@acme.az", "Ann"}, {"bob@acme.az", "Bob"}, {"cem@acme.az", "Cem"}, {"dan@acme.az", ""},
             {"eve@acme.az", "Eve"}})
        people.append(QVariant::fromValue(TaskAssignee(email, name)));
    root->setProperty("people", people);
    // 2 updates, a checklist of 4 with 1 done, no attachments.
    root->setProperty("task", QVariant::fromValue(taskOf(
        5, {{"updates_count", 2},
            {"checklist", QJsonArray{QJsonObject{{"id", 1}, {"title", "a"}, {"is_done", true}},
                                     QJsonObject{{"id", 2}, {"title", "b"}}, QJsonObject{{"id", 3}, {"title", "c"}},
                                     QJsonObject{{"id", 4}, {"title", "d"}}}}})));
    // The same three tasks as in shares(), so the bar must agree with statusShares and
    // statusSharesText.
    root->setProperty("tasks", QVariantList{QVariant::fromValue(taskOf(1)),
                                            QVariant::fromValue(taskOf(2, {{"status", "doing"}, {"done_at", "2026-03-01T10:00:00Z"}})),
                                            QVariant::fromValue(taskOf(3, {{"status", "stuck"}}))});

    QQuickItem *pill = itemNamed(root, "pill");
    QCOMPARE(itemNamed(pill, "pillCaption")->property("text").toString(), QStringLiteral("Done"));
    const AppColors palette = scene.facade().c();
    // The caption for done takes the palette's success colour.
    QCOMPARE(itemNamed(pill, "pillCaption")->property("color").value<QColor>(), palette.success);
    // The pill is exactly its caption's width plus 16.
    QCOMPARE(pill->implicitWidth(), itemNamed(pill, "pillCaption")->implicitWidth() + 16);

    QQuickItem *fullNone = itemNamed(root, "fullNone");
    // With no priority, the full label shows a dash and hides its flag.
    QVERIFY(textsIn(fullNone).contains(QStringLiteral("—")));
    QVERIFY(!itemNamed(fullNone, "priorityFlag")->isVisible());
    QQuickItem *compactNone = itemNamed(root, "compactNone");
    // A compact label with no priority is hidden and takes no width, so it leaves no gap in a row.
    QVERIFY(!compactNone->isVisible());
    QCOMPARE(compactNone->implicitWidth(), 0.0);
    QQuickItem *urgent = itemNamed(root, "urgent");
    QCOMPARE(itemNamed(urgent, "priorityCaption")->property("color").value<QColor>(), palette.danger);

    QQuickItem *stack = itemNamed(root, "stack");
    // Five people at most 3 gives 3 photos and "+2", matching the first stackLayout row.
    QCOMPARE(itemsNamed(stack, "stackPhoto").size(), 3);
    QCOMPARE(itemNamed(stack, "stackExtraText")->property("text").toString(), QStringLiteral("+2"));
    // A person with an empty name is listed by email.
    QCOMPARE(TaskText::assigneeNames(people), QStringLiteral("Ann, Bob, Cem, dan@acme.az, Eve"));

    QQuickItem *meta = itemNamed(root, "meta");
    QStringList counts;
    for (QQuickItem *count : itemsNamed(meta, "metaCount"))
        counts.append(count->property("text").toString());
    // The counts are the 2 updates and the checklist as done/total, 1/4. No attachment count
    // appears because the task has none.
    QCOMPARE(counts, (QStringList{"2", "1/4"}));

    QQuickItem *bar = itemNamed(root, "bar");
    const QList<QQuickItem *> segments = itemsNamed(bar, "statusSegment");
    QCOMPARE(segments.size(), 3);
    // A bar 150 wide shared by three statuses of one task each gives 150 / 3 = 50 per segment.
    for (QQuickItem *segment : segments)
        QCOMPARE(segment->width(), 50.0);
    QCOMPARE(bar->property("summary").toString(), QStringLiteral("Not started: 1 · Stuck: 1 · Done: 1"));
    // Emptying the list removes every segment, shows the empty track and clears the summary.
    root->setProperty("tasks", QVariantList{});
    QVERIFY(itemsNamed(bar, "statusSegment").isEmpty());
    QVERIFY(itemNamed(bar, "emptyTrack")->isVisible());
    QCOMPARE(bar->property("summary").toString(), QString());
    // On failure the collected warning text is printed.
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void TaskFormatTest::pillTintFollowsThePalette()
{
    QuickScene scene;
    QVERIFY(scene.isExposed());
    QQuickItem *pill = scene.load("StatusPill { status: \"todo\" }");
    QVERIFY(pill);
    // A grey caption on a grey tint, stronger in the dark palette than in the light one.
    for (const bool dark : {true, false}) {
        // The theme changes through the provider container. QTRY_COMPARE processes events until
        // the facade's palette reports the new mode, and then until the caption's colour follows.
        scene.container().read(themeModeProvider)->set(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QTRY_COMPARE(scene.facade().c().isDark, dark);
        const AppColors palette = scene.facade().c();
        QTRY_COMPARE(itemNamed(pill, "pillCaption")->property("color").value<QColor>(), palette.textSecondary);
        const QColor tint = itemNamed(pill, "pillTint")->property("color").value<QColor>();
        // Only the RGB bits are compared, because the tint carries its own alpha on top of the
        // tertiary text colour.
        QCOMPARE(tint.rgb() & 0xffffff, palette.textTertiary.rgb() & 0xffffff);
        // Alpha is kept in 8 bits: 0.14 × 255 = 35.7 is stored as 36, which reads back as about
        // 0.141, hence the 0.01 tolerance.
        QVERIFY2(qAbs(tint.alphaF() - (dark ? 0.2 : 0.14)) < 0.01, qPrintable(QString::number(tint.alphaF())));
    }
}

// A GUI application is needed, since several slots create a QuickScene.
QTEST_MAIN(TaskFormatTest)
#include "tst_task_format.moc"
