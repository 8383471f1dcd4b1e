/*
 * Drives the send-time picker in two ways: SendTimePickerModel built directly over a
 * ScriptedTarget and the scene's facade, and the QML SendTimePanel loaded into a fresh 480×720
 * QuickScene per test. The scene's fake clock sets "now" for presets and range checks.
 * ScriptedTarget records every submitted time and throws on demand, so tests can see whether a
 * submit went out and whether a refusal lands in problem() or error(). Panel tests find items by
 * objectName from the window's content item, click them, and finish by requiring an empty
 * WarningLog.
 */
#include "AppFacade.h"
#include "core/errors/ApiError.h"
#include "features/scheduled/SendTimePickerModel.h"
#include "support/Pictures.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace vexlo;

namespace {

// A submit action that records the times it was given and answers as the test says.
class ScriptedTarget : public SendTimeTarget {
public:
    // The time is recorded before answer runs, so a refused try is still counted. An exception
    // thrown by answer leaves through the returned task to whoever awaits it.
    QCoro::Task<QVariant> submitSendTime(QDateTime at) override
    {
        times.append(at);
        if (answer)
            answer(); // throws to refuse
        co_return QVariant(QStringLiteral("scheduled"));
    }

    QList<QDateTime> times;
    std::function<void()> answer;
};

// Builds a time in the process's local zone from calendar fields; seconds default to zero.
QDateTime local(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

// Collects each row's key in row order; a row without a key gives an empty string.
QStringList keysOf(const QVariantList &rows)
{
    QStringList keys;
    for (const QVariant &row : rows)
        keys.append(row.toMap().value(QStringLiteral("key")).toString());
    return keys;
}

// Returns the first row flagged selected. Failing that, it returns the custom key when the custom
// time is the choice, or an empty string when nothing is.
QString selectedKey(const SendTimePickerModel &model)
{
    for (const QVariant &row : model.rows()) {
        if (row.toMap().value(QStringLiteral("selected")).toBool())
            return row.toMap().value(QStringLiteral("key")).toString();
    }
    return model.customSelected() ? QStringLiteral("preset-custom") : QString();
}

} // namespace

// The send-time picker: its first choice, the check of a chosen time at the moment it is
// chosen and again at submit, how a refusal is shown, and the panel it opens in.
class SendTimePickerTest : public QObject {
    Q_OBJECT
private slots:
    // The warning log is installed once for the whole run and cleared in init, so each panel test
    // only sees its own warnings.
    void initTestCase() { test::WarningLog::install(); }
    void init();
    void cleanup();
    void initialChoice_data();
    void initialChoice();
    void customTimeIsCheckedAtOnceAndNeverSubmittedWhenPast();
    void presetRecheckedAtSubmit();
    void refusals_data();
    void refusals();
    void successFinishesWithResult();
    void panelKind_data();
    void panelKind();
    void panelSchedulesAndCloses();
    void dismissedDateDialogKeepsChoice();
    void timeWheelsTurnByTheMouseWheelOverThePanel();

private:
    std::unique_ptr<SendTimePickerModel> model(std::optional<QDateTime> current = std::nullopt);
    // Items of the open panel are looked up from the window's content item rather than from the
    // loaded root.
    QQuickItem *overlay() { return m_scene->view().contentItem(); }
    // A bare SendTimePanel over the scene, reachable as the root's `panel`.
    QQuickItem *loadPanel()
    {
        return m_scene->load(R"(
            Item {
                anchors.fill: parent
                property alias panel: sendLater
                SendTimePanel { id: sendLater }
            }
        )");
    }
    // Opens the root's panel for the scripted target; null when it does not open.
    QObject *openPanel(QQuickItem *root)
    {
        QObject *panel = root->property("panel").value<QObject *>();
        QMetaObject::invokeMethod(panel, "showFor", Q_ARG(QVariant, QVariant::fromValue<QObject *>(&m_target)),
                                  Q_ARG(QVariant, QVariant()));
        // qWaitFor gives up after its default five seconds, so a panel that never opens yields
        // null and the caller's QVERIFY fails.
        return QTest::qWaitFor([panel] { return panel->property("opened").toBool(); }) ? panel : nullptr;
    }

    std::unique_ptr<test::QuickScene> m_scene;
    ScriptedTarget m_target;
};

void SendTimePickerTest::init()
{
    // A new scene per test keeps panels and clock settings from carrying over between tests. The
    // exposure check ensures clicks and window grabs reach a shown window.
    m_scene = std::make_unique<test::QuickScene>(QSize(480, 720));
    QVERIFY(m_scene->isExposed());
    // The target is a member that outlives each scene, so its record and answer are reset by hand.
    m_target.times.clear();
    m_target.answer = nullptr;
    test::WarningLog::clear();
}

void SendTimePickerTest::cleanup()
{
    // The scene is destroyed before the next init builds another one.
    m_scene.reset();
}

std::unique_ptr<SendTimePickerModel> SendTimePickerTest::model(std::optional<QDateTime> current)
{
    // The setters run before componentComplete, in the order a QML engine applies properties, so a
    // given current time is already in place when componentComplete runs.
    auto picker = std::make_unique<SendTimePickerModel>();
    picker->setApp(&m_scene->facade());
    picker->setTarget(&m_target);
    if (current)
        picker->setCurrent(*current);
    picker->componentComplete();
    return picker;
}

void SendTimePickerTest::initialChoice_data()
{
    // Each row gives the clock, an optional current time (an invalid QVariant means none), the
    // expected row keys in order, and the selected key.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QVariant>("current");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("selected");

    // 8 March 2026 is a Sunday.
    QTest::newRow("Sunday morning, no current time: tomorrow morning, no Monday row")
        << local(2026, 3, 8, 9, 30) << QVariant()
        << QStringList{"preset-tomorrowMorning", "preset-tomorrowAfternoon", "preset-thisEvening"}
        << "preset-tomorrowMorning";
    // As in the preset rules, 17:00 is already too late for the evening row, and Monday morning is
    // next week's.
    QTest::newRow("Wednesday 17:00: no evening row")
        << local(2026, 3, 11, 17, 0) << QVariant()
        << QStringList{"preset-tomorrowMorning", "preset-tomorrowAfternoon", "preset-mondayMorning"}
        << "preset-tomorrowMorning";
    QTest::newRow("current time equal to a preset selects it")
        << local(2026, 3, 11, 10, 0) << QVariant(local(2026, 3, 16, 9, 0))
        << QStringList{"preset-tomorrowMorning", "preset-tomorrowAfternoon", "preset-mondayMorning",
                       "preset-thisEvening"}
        << "preset-mondayMorning";
    // 18:00 local converted to UTC is the same instant as the evening preset, so the match is by
    // moment, not by time spec.
    QTest::newRow("current time given in UTC is compared as the same moment")
        << local(2026, 3, 11, 10, 0) << QVariant(local(2026, 3, 11, 18, 0).toUTC())
        << QStringList{"preset-tomorrowMorning", "preset-tomorrowAfternoon", "preset-mondayMorning",
                       "preset-thisEvening"}
        << "preset-thisEvening";
    // 2 April 07:45 matches no preset, so the custom row is chosen; its text is checked below.
    QTest::newRow("current time equal to no preset: the custom row")
        << local(2026, 3, 11, 10, 0) << QVariant(local(2026, 4, 2, 7, 45))
        << QStringList{"preset-tomorrowMorning", "preset-tomorrowAfternoon", "preset-mondayMorning",
                       "preset-thisEvening"}
        << "preset-custom";
}

void SendTimePickerTest::initialChoice()
{
    QFETCH(QDateTime, now);
    QFETCH(QVariant, current);
    QFETCH(QStringList, keys);
    QFETCH(QString, selected);
    m_scene->platform().clock.current = now;

    // With no current time passed, the picker chooses its own first row.
    auto picker = model(current.isValid() ? std::optional(current.toDateTime()) : std::nullopt);
    QCOMPARE(keysOf(picker->rows()), keys);
    QCOMPARE(selectedKey(*picker), selected);
    QVERIFY(picker->canSubmit());
    // The custom text is filled exactly when the custom row is the choice.
    QCOMPARE(picker->customText().isEmpty(), selected != QLatin1String("preset-custom"));
    if (selected == QLatin1String("preset-custom"))
        QCOMPARE(picker->customText(), QStringLiteral("Thu, Apr 2 07:45"));
}

void SendTimePickerTest::customTimeIsCheckedAtOnceAndNeverSubmittedWhenPast()
{
    // Presets are fixed from this opening time. The clock is then moved on so the custom time is
    // checked against a later now.
    m_scene->platform().clock.current = local(2026, 3, 11, 10, 0, 0);
    auto picker = model();

    // 30 seconds ahead, to the minute: the dialogs give whole minutes.
    m_scene->platform().clock.current = local(2026, 3, 11, 10, 29, 30);
    // 10:30 is only 30 s after 10:29:30, under the 60 s minimum. The custom time stays the choice
    // but is flagged past, and submit neither goes busy nor reaches the target.
    picker->setCustom(QDate(2026, 3, 11), 10, 30);
    QVERIFY(picker->customSelected());
    QCOMPARE(picker->problem(), m_scene->facade().l().sendTimePast());
    picker->submit();
    QVERIFY(!picker->busy());
    QVERIFY(m_target.times.isEmpty());

    // More than a year ahead.
    picker->setCustom(QDate(2027, 3, 12), 10, 30);
    // From 11 March 2026 10:29:30, 12 March 2027 10:30 is 366 days and 30 s ahead, just over the
    // limit.
    QCOMPARE(picker->problem(), m_scene->facade().l().sendTimeTooFar());

    // A preset clears the problem; its time is the one submitted.
    picker->select(QStringLiteral("preset-tomorrowAfternoon"));
    QVERIFY(picker->problem().isEmpty());
    QVERIFY(!picker->customSelected());
    picker->submit();
    QTRY_COMPARE(m_target.times.size(), 1);
    // Tomorrow afternoon counts from the opening day, 11 March, so the submitted time is 12 March
    // 14:00.
    QCOMPARE(m_target.times.first(), local(2026, 3, 12, 14, 0));
}

void SendTimePickerTest::presetRecheckedAtSubmit()
{
    // Opened at 16:59 "This evening" is offered; confirmed at 17:59:30 it is too close.
    m_scene->platform().clock.current = local(2026, 3, 11, 16, 59);
    auto picker = model();
    picker->select(QStringLiteral("preset-thisEvening"));
    m_scene->platform().clock.current = local(2026, 3, 11, 17, 59, 30);
    // The presets stay those of the moment the picker opened.
    QVERIFY(keysOf(picker->rows()).contains(QStringLiteral("preset-thisEvening")));
    // Submit checks again against the moved clock: 18:00 is then only 30 s away, so it is reported
    // as past and nothing is sent.
    picker->submit();
    QCOMPARE(picker->problem(), m_scene->facade().l().sendTimePast());
    QVERIFY(m_target.times.isEmpty());
}

void SendTimePickerTest::refusals_data()
{
    QTest::addColumn<std::function<void()>>("answer");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("error");

    // Each row throws from the target. problem is the text under the rows and error is the banner;
    // a send_at field error goes under the rows and leaves the banner empty.
    QTest::newRow("send_at field error: under the rows")
        << std::function<void()>([] {
               throw ApiError(ApiErrorKind::validation, "The given data was invalid.", {}, 422,
                              {{"send_at", {"Too soon for the server."}}});
           })
        << "Too soon for the server." << "";
    QTest::newRow("another field error: the banner")
        << std::function<void()>([] {
               throw ApiError(ApiErrorKind::validation, "The subject is too long.", {}, 422,
                              {{"subject", {"Too long."}}});
           })
        << "" << "The subject is too long.";
    QTest::newRow("server error: the banner")
        << std::function<void()>([] { throw ApiError(ApiErrorKind::server, "Mail server is down.", {}, 500); })
        << "" << "Mail server is down.";
    QTest::newRow("not a service error: the unexpected text, never stuck busy")
        << std::function<void()>([] { throw std::runtime_error("data is not an object"); })
        << "" << "UNEXPECTED";
}

void SendTimePickerTest::refusals()
{
    QFETCH(std::function<void()>, answer);
    QFETCH(QString, problem);
    QFETCH(QString, error);
    // The facade exists only once init has built the scene, so the localized unexpected-error text
    // is fetched here and not in the data function.
    if (error == QLatin1String("UNEXPECTED"))
        error = m_scene->facade().l().errUnexpected();
    m_target.answer = answer;
    auto picker = model();
    QSignalSpy finished(picker.get(), &SendTimePickerModel::finished);

    // busy must drop back even for a plain std::runtime_error, and finished must not fire on any
    // refusal.
    picker->submit();
    QTRY_VERIFY(!picker->busy());
    QCOMPARE(picker->problem(), problem);
    QCOMPARE(picker->error(), error);
    QCOMPARE(finished.size(), 0);

    // The panel stays usable: the next try goes out.
    m_target.answer = nullptr;
    picker->submit();
    QTRY_COMPARE(finished.size(), 1);
    // Two times are recorded: the refused try was logged before it threw, then the retry went
    // through. The retry's success also clears the banner.
    QCOMPARE(m_target.times.size(), 2);
    QVERIFY(picker->error().isEmpty());
}

void SendTimePickerTest::successFinishesWithResult()
{
    auto picker = model();
    QSignalSpy finished(picker.get(), &SendTimePickerModel::finished);
    // With no current time given, the picker submits its first choice. Under the clock init
    // leaves, that is 9 March 09:00, and finished carries the value the target returned.
    picker->submit();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toString(), QStringLiteral("scheduled"));
    QCOMPARE(m_target.times, QList<QDateTime>{local(2026, 3, 9, 9, 0)});
}

void SendTimePickerTest::panelKind_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("kind");
    // 999 px gives a bottom sheet and 1000 px a dialog, so the layout switches between those two
    // widths.
    QTest::newRow("999: bottom sheet") << 999 << "adaptiveSheet";
    QTest::newRow("1000: dialog") << 1000 << "adaptiveDialog";
}

void SendTimePickerTest::panelKind()
{
    QFETCH(int, width);
    QFETCH(QString, kind);
    m_scene->view().resize(width, 760);
    QQuickItem *root = loadPanel();
    QVERIFY(root);
    QObject *panel = openPanel(root);
    QVERIFY(panel);
    QCOMPARE(panel->objectName(), kind);
    QQuickItem *handle = test::itemNamed(overlay(), QStringLiteral("dragHandle"));
    QVERIFY(handle);
    // Only the sheet shows its drag handle. The dialog keeps a fixed 440 px width, while the sheet
    // spans the window.
    QCOMPARE(handle->isVisible(), kind == QLatin1String("adaptiveSheet"));
    if (kind == QLatin1String("adaptiveDialog"))
        QCOMPARE(panel->property("width").toReal(), 440.0);
    else
        QCOMPARE(panel->property("width").toReal(), qreal(width));
    QTest::qWait(300); // the opening transition
    // mid(8) drops the eight letters of "adaptive", so the picture is send-time-sheet.png or
    // send-time-dialog.png.
    const QString picture = QStringLiteral("send-time-") + kind.mid(8).toLower() + QStringLiteral(".png");
    QVERIFY(test::savePicture(m_scene->view().grabWindow(), picture));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void SendTimePickerTest::panelSchedulesAndCloses()
{
    // The host counts results and dismissals separately, so the test can tell a scheduled close
    // from a dismissal.
    QQuickItem *root = m_scene->load(R"(
        Item {
            id: host
            anchors.fill: parent
            property alias panel: sendLater
            property var result: null
            property int dismissals: 0
            SendTimePanel {
                id: sendLater
                onFinished: (value) => host.result = value
                onDismissed: host.dismissals += 1
            }
        }
    )");
    QVERIFY(root);
    QObject *panel = openPanel(root);
    QVERIFY(panel);

    QQuickItem *afternoon = test::itemNamed(overlay(), QStringLiteral("preset-tomorrowAfternoon"));
    QVERIFY(afternoon);
    m_scene->click(afternoon);
    // The rows are made anew for the new choice.
    QTRY_VERIFY(test::itemNamed(test::itemNamed(overlay(), QStringLiteral("preset-tomorrowAfternoon")),
                                QStringLiteral("checkMark")));
    // Confirming submits the chosen preset; the result text is what ScriptedTarget returns.
    m_scene->click(test::itemNamed(overlay(), QStringLiteral("schedule-confirm")));

    QTRY_COMPARE(root->property("result").toString(), QStringLiteral("scheduled"));
    QCOMPARE(m_target.times.size(), 1);
    QCOMPARE(m_target.times.first().time(), QTime(14, 0));
    // The panel hides after finishing, and finishing does not count as a dismissal.
    QTRY_VERIFY(!panel->property("visible").toBool());
    QCOMPARE(root->property("dismissals").toInt(), 0);
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

void SendTimePickerTest::dismissedDateDialogKeepsChoice()
{
    QQuickItem *root = loadPanel();
    QVERIFY(root);
    QObject *panel = openPanel(root);
    QVERIFY(panel);
    m_scene->click(test::itemNamed(overlay(), QStringLiteral("preset-custom")));
    QQuickItem *cancel = nullptr;
    // Choosing custom opens the date dialog. Cancelling it must keep tomorrow morning checked and
    // leave custom unchecked.
    QTRY_VERIFY((cancel = test::itemNamed(overlay(), QStringLiteral("dateCancel"))) && cancel->isVisible());
    m_scene->click(cancel);
    QTRY_VERIFY(!test::itemNamed(overlay(), QStringLiteral("dateCancel"))
                || !test::itemNamed(overlay(), QStringLiteral("dateCancel"))->isVisible());
    QVERIFY(test::itemNamed(test::itemNamed(overlay(), QStringLiteral("preset-tomorrowMorning")),
                            QStringLiteral("checkMark")));
    QVERIFY(!test::itemNamed(test::itemNamed(overlay(), QStringLiteral("preset-custom")),
                             QStringLiteral("checkMark")));

    // Through both dialogs: the day and time picked become the custom time.
    QObject *dates = nullptr;
    // The date picker object outlives its closing, so the test waits until it is hidden and then
    // reuses it for the second opening.
    QTRY_VERIFY((dates = root->findChild<QObject *>(QStringLiteral("datePicker")))
                && !dates->property("visible").toBool());
    m_scene->click(test::itemNamed(overlay(), QStringLiteral("preset-custom")));
    QTRY_VERIFY(dates->property("opened").toBool());
    QQuickItem *day = nullptr;
    // The dialog opens on tomorrow, the day of the first preset; that day is picked.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // arg on ints adds no zero padding, so 5 March reads day-2026-3-5.
    const QString dayName = QStringLiteral("day-%1-%2-%3").arg(tomorrow.year()).arg(tomorrow.month()).arg(tomorrow.day());
    QTRY_VERIFY((day = test::itemNamed(overlay(), dayName)) && day->isVisible());
    m_scene->click(day);
    m_scene->click(test::itemNamed(overlay(), QStringLiteral("dateOk")));
    QQuickItem *ok = nullptr;
    // Confirming the day opens the time dialog, and its 09:00 default is accepted as it is.
    QTRY_VERIFY((ok = test::itemNamed(overlay(), QStringLiteral("timeOk"))) && ok->isVisible());
    m_scene->click(ok);
    QTRY_VERIFY(test::itemNamed(test::itemNamed(overlay(), QStringLiteral("preset-custom")),
                                QStringLiteral("checkMark")));
    auto *custom = test::itemNamed(overlay(), QStringLiteral("preset-custom"));
    // The custom row's text should contain the picked day number followed by 09:00.
    QVERIFY(test::textsIn(custom).join(QLatin1Char('|')).contains(QStringLiteral(" %1 09:00").arg(tomorrow.day())));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

// The time dialog opens over the panel, a popup over a popup: there each wheel still turns a
// value per notch of the mouse wheel, as the window receives the notches, and the time chosen
// is the one turned to.
void SendTimePickerTest::timeWheelsTurnByTheMouseWheelOverThePanel()
{
    QQuickItem *root = loadPanel();
    QVERIFY(root);
    QVERIFY(openPanel(root));
    m_scene->click(test::itemNamed(overlay(), QStringLiteral("preset-custom")));
    QQuickItem *dateOk = nullptr;
    QTRY_VERIFY((dateOk = test::itemNamed(overlay(), QStringLiteral("dateOk"))) && dateOk->isVisible());
    QObject *dates = root->findChild<QObject *>(QStringLiteral("datePicker"));
    QTRY_VERIFY(dates && dates->property("opened").toBool());
    m_scene->click(dateOk);
    QObject *times = root->findChild<QObject *>(QStringLiteral("timePicker"));
    QVERIFY(times);
    QTRY_VERIFY(times->property("opened").toBool());
    QQuickItem *hours = test::itemNamed(overlay(), QStringLiteral("hourWheel"));
    QQuickItem *minutes = test::itemNamed(overlay(), QStringLiteral("minuteWheel"));
    QVERIFY(hours && minutes);
    // The hour wheel starts at 9 and the minute wheel at 0, which is 09:00.
    QCOMPARE(hours->property("currentIndex").toInt(), 9);
    QCOMPARE(minutes->property("currentIndex").toInt(), 0);

    // Seven notches away from the user on the hours, seven towards the user on the minutes.
    for (int i = 0; i < 7; ++i)
        m_scene->turnWheel(hours, 120);
    // Each 120-unit notch away from the user moves the hour back by one, so seven notches take 9
    // to 2.
    QTRY_COMPARE(hours->property("currentIndex").toInt(), 2);
    for (int i = 0; i < 7; ++i)
        m_scene->turnWheel(minutes, -120);
    // Seven notches towards the user take the minutes from 0 to 7, and the hour wheel must not
    // move with them.
    QTRY_COMPARE(minutes->property("currentIndex").toInt(), 7);
    QCOMPARE(hours->property("currentIndex").toInt(), 2);

    m_scene->click(test::itemNamed(overlay(), QStringLiteral("timeOk")));
    QTRY_VERIFY(test::itemNamed(test::itemNamed(overlay(), QStringLiteral("preset-custom")),
                                QStringLiteral("checkMark")));
    const QStringList texts = test::textsIn(test::itemNamed(overlay(), QStringLiteral("preset-custom")));
    // Hour 2 and minute 7 show as 02:07 in the custom row.
    QVERIFY2(texts.join(QLatin1Char('|')).contains(QStringLiteral("02:07")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

QTEST_MAIN(SendTimePickerTest)
#include "tst_send_time_picker.moc"
