/*
 * Table tests for SendTimes, the helpers behind scheduling. They cover ISO strings carrying the
 * zone offset of the given date, and the chip, long and toast texts in several languages. They
 * also cover the presets offered at a moment with their default, the range check on a chosen time,
 * and the Azerbaijani locative suffix. Each helper takes now as an argument, so rows fix it
 * instead of reading a clock; only isoWithOffset changes the process zone through TZ, and it
 * restores it afterwards.
 */
#include "features/scheduled/SendTimes.h"

#include <QtTest>

using namespace vexlo;

// Lets QList<SchedulePreset> serve as a column type in presets_data.
Q_DECLARE_METATYPE(QList<vexlo::SchedulePreset>)

class SendTimesTest : public QObject {
    Q_OBJECT
private slots:
    void isoWithOffset_data();
    void isoWithOffset();
    void chip_data();
    void chip();
    void presets_data();
    void presets();
    void problem_data();
    void problem();
    void sendTime_data();
    void sendTime();
    void toast();
    void azSuffix_data();
    void azSuffix();
};

namespace {

QDateTime local(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

} // namespace

void SendTimesTest::isoWithOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("iso");
    const QDateTime nineLocal(QDate(2025, 3, 5), QTime(9, 0), Qt::LocalTime);
    // On 5 March, Baku is +04:00 and St John's is -03:30. The UTC row drops its 900 ms and turns
    // 05:00:07 into 09:00:07 local.
    QTest::newRow("UTC+4") << QByteArray("Asia/Baku") << nineLocal << "2025-03-05T09:00:00+04:00";
    QTest::newRow("UTC-3:30") << QByteArray("America/St_Johns") << nineLocal << "2025-03-05T09:00:00-03:30";
    QTest::newRow("UTC value shown in local time")
        << QByteArray("Asia/Baku") << QDateTime(QDate(2025, 3, 5), QTime(5, 0, 7, 900), Qt::UTC)
        << "2025-03-05T09:00:07+04:00";
    // Berlin is +02:00 in July and +01:00 in January, so the offset is the one in force on the
    // date being converted.
    QTest::newRow("offset of that date, not of today")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2025, 7, 1), QTime(9, 0), Qt::LocalTime)
        << "2025-07-01T09:00:00+02:00";
    QTest::newRow("winter in the same zone")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::LocalTime)
        << "2025-01-01T09:00:00+01:00";
    // On 30 March 2025 Berlin clocks jump from 02:00 to 03:00: 01:30 still has +01:00, and 03:30
    // already has +02:00.
    QTest::newRow("night of the change, before it")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2025, 3, 30), QTime(1, 30), Qt::LocalTime)
        << "2025-03-30T01:30:00+01:00";
    QTest::newRow("night of the change, after it")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2025, 3, 30), QTime(3, 30), Qt::LocalTime)
        << "2025-03-30T03:30:00+02:00";
    QTest::newRow("half-hour zone in summer")
        << QByteArray("America/St_Johns") << QDateTime(QDate(2025, 7, 1), QTime(9, 0), Qt::LocalTime)
        << "2025-07-01T09:00:00-02:30";
}

void SendTimesTest::isoWithOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, time);
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", zone);
    // tzset makes the C library reread TZ, so local-time conversion uses the row's zone. The old
    // value is restored before QTEST, so a failing row does not leave the zone changed.
    tzset();
    // Local times of the data rows were made before the zone changed: rebuild them in it.
    const QDateTime given = time.timeSpec() == Qt::LocalTime ? QDateTime(time.date(), time.time(), Qt::LocalTime) : time;
    const QString iso = SendTimes::isoWithOffset(given);
    qputenv("TZ", before);
    tzset();
    QTEST(iso, "iso");
}

void SendTimesTest::chip_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");
    const QDate today(2026, 12, 31);
    // now is 31 December 2026 10:00. The same day reads Today, and the next day reads Tomorrow
    // even in a new year. Other days of 2026 show month and day, and other years add the year.
    QTest::newRow("later today") << QDateTime(today, QTime(18, 0)) << "Today 18:00";
    QTest::newRow("tomorrow in the next year") << QDateTime(today.addDays(1), QTime(9, 0)) << "Tomorrow 09:00";
    QTest::newRow("this year") << QDateTime(QDate(2026, 3, 8), QTime(14, 5)) << "Mar 8, 14:05";
    QTest::newRow("another year") << QDateTime(QDate(2027, 1, 2), QTime(7, 30)) << "Jan 2, 2027, 07:30";
}

void SendTimesTest::chip()
{
    QFETCH(QDateTime, time);
    const QDateTime now(QDate(2026, 12, 31), QTime(10, 0));
    QTEST(SendTimes::formatScheduleChip(time, LEn(), now), "text");
    // Other languages name the day in their own words.
    if (QTest::currentDataTag() == QByteArray("later today"))
        QCOMPARE(SendTimes::formatScheduleChip(time, LRu(), now), QString("Сегодня 18:00"));
    if (QTest::currentDataTag() == QByteArray("another year"))
        QVERIFY(SendTimes::formatScheduleChip(time, LRu(), now).endsWith(QString::fromUtf8("2027\u202Fг., 07:30")));
}

void SendTimesTest::presets_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QList<SchedulePreset>>("presets");
    using K = SchedulePresetKind;
    // 8 March 2026 is a Sunday.
    QTest::newRow("Sunday morning: no Monday preset, this evening")
        << local(2026, 3, 8, 10, 0)
        << QList<SchedulePreset>{{K::tomorrowMorning, local(2026, 3, 9, 9, 0)},
                                 {K::tomorrowAfternoon, local(2026, 3, 9, 14, 0)},
                                 {K::thisEvening, local(2026, 3, 8, 18, 0)}};
    // On a Monday before 17:00, the Monday preset is a week ahead and the evening preset is still
    // offered.
    QTest::newRow("Monday 16:59: a week ahead, this evening")
        << local(2026, 3, 9, 16, 59)
        << QList<SchedulePreset>{{K::tomorrowMorning, local(2026, 3, 10, 9, 0)},
                                 {K::tomorrowAfternoon, local(2026, 3, 10, 14, 0)},
                                 {K::mondayMorning, local(2026, 3, 16, 9, 0)},
                                 {K::thisEvening, local(2026, 3, 9, 18, 0)}};
    // At 17:00 the evening preset is gone, and from Saturday the next Monday is two days ahead.
    QTest::newRow("Saturday 17:00: Monday two days ahead, no evening")
        << local(2026, 3, 14, 17, 0)
        << QList<SchedulePreset>{{K::tomorrowMorning, local(2026, 3, 15, 9, 0)},
                                 {K::tomorrowAfternoon, local(2026, 3, 15, 14, 0)},
                                 {K::mondayMorning, local(2026, 3, 16, 9, 0)}};
    // Late on 31 December every preset falls in 2027, with Monday being 4 January.
    QTest::newRow("31 December rolls into the next year")
        << local(2026, 12, 31, 20, 0)
        << QList<SchedulePreset>{{K::tomorrowMorning, local(2027, 1, 1, 9, 0)},
                                 {K::tomorrowAfternoon, local(2027, 1, 1, 14, 0)},
                                 {K::mondayMorning, local(2027, 1, 4, 9, 0)}};
}

void SendTimesTest::presets()
{
    QFETCH(QDateTime, now);
    QTEST(SendTimes::schedulePresets(now), "presets");
    // The default send time is the first preset of the same moment.
    QCOMPARE(SendTimes::defaultSendTime(now), SendTimes::schedulePresets(now).first().time);
}

void SendTimesTest::problem_data()
{
    QTest::addColumn<qint64>("aheadSecs");
    QTest::addColumn<QString>("text");
    // 366 days in seconds is 31,622,400. The rows accept times from 60 s ahead up to exactly this
    // far, both ends included.
    const qint64 year = 366LL * 24 * 3600;
    QTest::newRow("in the past") << qint64(-3600) << LEn().sendTimePast();
    QTest::newRow("59 s ahead") << qint64(59) << LEn().sendTimePast();
    QTest::newRow("60 s ahead") << qint64(60) << QString();
    QTest::newRow("366 days ahead") << year << QString();
    QTest::newRow("366 days and a second") << year + 1 << LEn().sendTimeTooFar();
}

void SendTimesTest::problem()
{
    QFETCH(qint64, aheadSecs);
    const QDateTime now = local(2026, 3, 8, 9, 30);
    const auto problem = SendTimes::sendTimeProblem(now.addSecs(aheadSecs), now);
    // An empty optional means no problem and compares as an empty string.
    QTEST(SendTimes::sendTimeProblemText(problem, LEn()).value_or(QString()), "text");
}

void SendTimesTest::sendTime_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("ruEnd");
    // Relative to 31 December 2026, a date in 2026 shows no year and one in 2027 does. The Russian
    // text ends with the abbreviated month and, for another year, the year followed by a narrow
    // no-break space.
    QTest::newRow("this year") << local(2026, 3, 9, 9, 0) << "Mon, Mar 9 09:00" << " 9 мар. 09:00";
    QTest::newRow("next year shows the year")
        << local(2027, 1, 1, 14, 5) << "Fri, Jan 1, 2027 14:05" << QString::fromUtf8(" 1 янв. 2027\u202Fг. 14:05");
}

void SendTimesTest::sendTime()
{
    QFETCH(QDateTime, time);
    const QDateTime now = local(2026, 12, 31, 10, 0);
    QTEST(SendTimes::formatSendTime(time, LEn(), now), "en");
    QFETCH(QString, ruEnd);
    const QString ru = SendTimes::formatSendTime(time, LRu(), now);
    QVERIFY2(ru.endsWith(ruEnd), qPrintable(ru));
    // Azerbaijani and Turkish put the day first and the weekday after it.
    QVERIFY(SendTimes::formatSendTime(time, LAz(), now).startsWith(QString::number(time.date().day()) + " "));
    QVERIFY(SendTimes::formatSendTime(time, LTr(), now).startsWith(QString::number(time.date().day()) + " "));
}

void SendTimesTest::toast()
{
    const QDateTime now = local(2026, 3, 8, 10, 0);
    const QDateTime at = local(2026, 3, 9, 18, 0);
    // The English toast wraps the long send-time format. Azerbaijani attaches the locative suffix
    // to the time, giving -də after 18:00.
    QCOMPARE(SendTimes::scheduledToastText(at, LEn(), now), QString("The message will be sent on Mon, Mar 9 18:00"));
    const QString az = SendTimes::scheduledToastText(at, LAz(), now);
    QVERIFY2(az.startsWith("Məktub 9 ") && az.endsWith(" 18:00-də göndəriləcək"), qPrintable(az));
    QVERIFY(SendTimes::scheduledToastText(at, LTr(), now).endsWith(" 18:00 tarihinde gönderilecek"));
    QVERIFY(SendTimes::scheduledToastText(at, LRu(), now).startsWith("Письмо будет отправлено "));
}

void SendTimesTest::azSuffix_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("suffix");
    // Rows follow the minutes when they are not zero and the hour otherwise: 14:30 goes by 30,
    // 18:00 by 18, and 20:00 by 20.
    QTest::newRow("09:00 by the hour") << QTime(9, 0) << "da";
    QTest::newRow("18:00 last digit 8") << QTime(18, 0) << "də";
    QTest::newRow("20:00 by tens") << QTime(20, 0) << "də";
    QTest::newRow("10:00 by tens") << QTime(10, 0) << "da";
    QTest::newRow("00:00") << QTime(0, 0) << "da";
    QTest::newRow("14:30 by the minute") << QTime(14, 30) << "da";
    QTest::newRow("14:50") << QTime(14, 50) << "də";
    QTest::newRow("09:15") << QTime(9, 15) << "də";
    QTest::newRow("10:46") << QTime(10, 46) << "da";
    QTest::newRow("07:09") << QTime(7, 9) << "da";
    QTest::newRow("16:00 last digit 6") << QTime(16, 0) << "da";
    QTest::newRow("23:00") << QTime(23, 0) << "də";
}

void SendTimesTest::azSuffix()
{
    QFETCH(QTime, time);
    // A fixed date is attached, so rows differ only in the time.
    QTEST(SendTimes::azLocativeSuffix(QDateTime(QDate(2026, 3, 8), time, Qt::LocalTime)), "suffix");
}

QTEST_GUILESS_MAIN(SendTimesTest)
#include "tst_send_times.moc"
