/*
 * Tests the wording and the failure flag of the schedule chip. It first calls the static
 * ScheduleChipText functions with a fixed clock, then loads the QML ScheduleChip item in a scene.
 * The scheduled() helper builds a parsed ScheduledMessage with a given status and an optional send
 * time. The warning log installed once per run must stay empty while the chip loads.
 */
#include "features/scheduled/ScheduleChipText.h"
#include "core/api/models/ScheduledMessage.h"
#include "support/QuickScene.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>

using namespace vexlo;

namespace {

ScheduledMessage scheduled(const QString &status, const QDateTime &sendAt)
{
    QJsonObject object{{"id", 3}, {"draft_uid", 30}, {"status", status}};
    // An invalid time leaves send_at out of the record, which yields a message without a send
    // time.
    if (sendAt.isValid())
        object.insert("send_at", sendAt.toString(Qt::ISODate));
    return ScheduledMessage::parse(object);
}

} // namespace

class ScheduleChipTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::WarningLog::install(); }
    void text_data();
    void text();
    void chipLoads_data();
    void chipLoads();
};

void ScheduleChipTest::text_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hasTime");
    QTest::addColumn<bool>("timeOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    QTest::newRow("failed with a time") << "failed" << true << false << "Not sent" << true;
    // With timeOnly set, a failed or sending message shows its time instead of the status label
    // and is not flagged failed. The failed flag is set only for a failed status without timeOnly.
    QTest::newRow("failed with a time, time only") << "failed" << true << true << "Today 18:00" << false;
    QTest::newRow("failed without a time") << "failed" << false << false << "Not sent" << true;
    QTest::newRow("sending") << "sending" << true << false << "Sending…" << false;
    QTest::newRow("sending, time only") << "sending" << true << true << "Today 18:00" << false;
    QTest::newRow("pending without a time") << "pending" << false << false << "Scheduled" << false;
    QTest::newRow("pending") << "pending" << true << false << "Today 18:00" << false;
}

void ScheduleChipTest::text()
{
    QFETCH(QString, status);
    QFETCH(bool, hasTime);
    QFETCH(bool, timeOnly);
    // A fixed 9:30 clock; the send time is 18:00 on the same day, hence Today 18:00.
    const QDateTime now(QDate(2026, 3, 8), QTime(9, 30));
    const ScheduledMessage message = scheduled(status, hasTime ? QDateTime(now.date(), QTime(18, 0)) : QDateTime());
    // A missing send time becomes an empty QVariant, the form textAt takes for no time.
    const QVariant sendAt = message.sendAt() ? QVariant(*message.sendAt()) : QVariant();
    QTEST(ScheduleChipText::textAt(LEn(), message.status(), sendAt, timeOnly, now), "text");
    QTEST(ScheduleChipText::failed(status, timeOnly), "failed");
}

void ScheduleChipTest::chipLoads_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hasTime");
    QTest::addColumn<QString>("text");
    QTest::newRow("failed") << "failed" << true << "Not sent";
    QTest::newRow("pending without a time") << "pending" << false << "Scheduled";
}

void ScheduleChipTest::chipLoads()
{
    QFETCH(QString, status);
    QFETCH(bool, hasTime);
    test::QuickScene scene;
    QVERIFY(scene.isExposed());
    // Cleared after the scene is up, so only warnings raised while loading and driving the chip
    // are checked.
    test::WarningLog::clear();
    QQuickItem *chip = scene.load("ScheduleChip { }");
    QVERIFY(chip);
    // Both rows used here have texts that do not contain the time, so the real clock's value
    // cannot change the expected text.
    const QDateTime later = QDateTime::currentDateTime().addDays(3);
    chip->setProperty("message", QVariant::fromValue(scheduled(status, hasTime ? later : QDateTime())));
    QTEST(chip->property("text").toString(), "text");
    QCOMPARE(chip->property("failed").toBool(), status == "failed");
    // A width above 40 shows the chip laid out its text.
    QVERIFY(chip->implicitWidth() > 40);
    QVERIFY2(test::WarningLog::messages().isEmpty(), test::WarningLog::text().constData());
}

QTEST_MAIN(ScheduleChipTest)
#include "tst_schedule_chip.moc"
