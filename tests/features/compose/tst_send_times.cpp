/*
 * Checks how SendTimes formats scheduled send times. Each isoWithOffset row names a time zone,
 * which the test sets through TZ for one call and then restores, and it expects the offset that
 * applies on the given date. The chip rows format a schedule label against a fixed "now" on the
 * last day of a year, so the today, tomorrow, same-year and other-year cases can all be reached.
 */
#include "features/compose/SendTimes.h"

#include <QtTest>

using namespace vexlo;

class SendTimesTest : public QObject {
    Q_OBJECT
private slots:
    void isoWithOffset_data();
    void isoWithOffset();
    void chip_data();
    void chip();
};

void SendTimesTest::isoWithOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("iso");
    // Built under the process's current zone; isoWithOffset rebuilds it after TZ changes so that
    // the wall-clock 09:00 is kept.
    const QDateTime nineLocal(QDate(2025, 3, 5), QTime(9, 0), Qt::LocalTime);
    QTest::newRow("UTC+4") << QByteArray("Asia/Baku") << nineLocal << "2025-03-05T09:00:00+04:00";
    QTest::newRow("UTC-3:30") << QByteArray("America/St_Johns") << nineLocal << "2025-03-05T09:00:00-03:30";
    // Seconds are kept and milliseconds dropped: 05:00:07.900 UTC is written as 09:00:07 at
    // +04:00.
    QTest::newRow("UTC value shown in local time")
        << QByteArray("Asia/Baku") << QDateTime(QDate(2025, 3, 5), QTime(5, 0, 7, 900), Qt::UTC)
        << "2025-03-05T09:00:07+04:00";
    // Berlin is at +02:00 in July and +01:00 in January, so the offset must come from the given
    // date.
    QTest::newRow("offset of that date, not of today")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2025, 7, 1), QTime(9, 0), Qt::LocalTime)
        << "2025-07-01T09:00:00+02:00";
    QTest::newRow("winter in the same zone")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::LocalTime)
        << "2025-01-01T09:00:00+01:00";
}

void SendTimesTest::isoWithOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, time);
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", zone);
    // tzset makes the C library read TZ again, so local-time conversions use the row's zone.
    tzset();
    // Local times of the data rows were made before the zone changed: rebuild them in it.
    const QDateTime given = time.timeSpec() == Qt::LocalTime ? QDateTime(time.date(), time.time(), Qt::LocalTime) : time;
    const QString iso = SendTimes::isoWithOffset(given);
    // Restored before the comparison, because a failing QTEST returns from the slot and would
    // leave the row's zone set for later rows.
    qputenv("TZ", before);
    tzset();
    QTEST(iso, "iso");
}

void SendTimesTest::chip_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");
    const QDate today(2026, 12, 31);
    QTest::newRow("later today") << QDateTime(today, QTime(18, 0)) << "Today 18:00";
    // "Tomorrow" is recognised across the year boundary.
    QTest::newRow("tomorrow in the next year") << QDateTime(today.addDays(1), QTime(9, 0)) << "Tomorrow 09:00";
    QTest::newRow("this year") << QDateTime(QDate(2026, 3, 8), QTime(14, 5)) << "Mar 8, 14:05";
    // The year is shown only when it differs from the year of now.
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

QTEST_GUILESS_MAIN(SendTimesTest)
#include "tst_send_times.moc"
