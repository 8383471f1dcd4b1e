/*
 * Checks, without any UI, the pure functions behind one session row: the relative age text, the
 * icon chosen from a device description, and the row built from one JSON record. Every check
 * measures against the same fixed fake clock. The local zone is set once before the tests, so time
 * text without an offset is read in that zone.
 */
#include "features/settings/SessionRow.h"
#include "support/ModelFixture.h"
#include "support/TestPlatform.h"

#include <QJsonDocument>
#include <QTest>

using namespace vexlo;

namespace {

// The tests' clock: Sunday 8 March 2026, 09:30 in Berlin (08:30 UTC).
QDateTime now() { return test::FakeClock().current; }

// The moment that many seconds before the fake clock's now, as ISO text in UTC. A negative count
// gives a moment in the future, as the "the future" row uses.
QString isoBefore(qint64 seconds) { return now().addSecs(-seconds).toOffsetFromUtc(0).toString(Qt::ISODate); }

// Text that is not valid JSON gives an empty object, which SessionRow::of would read as a record
// with no fields.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }

} // namespace

class SessionRowsTest : public QObject {
    Q_OBJECT
private slots:
    // Set before any parsing, because times without an offset are read as local time.
    void initTestCase() { test::useLocalTimeZone("Europe/Berlin"); }
    void ago_data();
    void ago();
    void deviceIcon_data();
    void deviceIcon();
    void row_data();
    void row();
};

void SessionRowsTest::ago_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QString>("expected");

    // The rows pin the boundaries. Under 60 s reads as just now, under an hour counts minutes,
    // under a day counts hours, and from a day on days stay the unit. The Russian rows check the
    // count forms: 21 takes the form of 1, while 2 and 22 share another. A future moment reads as
    // just now, and text that is no time gives an empty string.
    const qint64 minute = 60, hour = 3600, day = 86400;
    QTest::newRow("59 min 59 s") << "en" << isoBefore(59 * minute + 59) << "59 min ago";
    QTest::newRow("59 s") << "en" << isoBefore(59) << "just now";
    QTest::newRow("60 min, en") << "en" << isoBefore(hour) << "1 hour ago";
    QTest::newRow("60 min, ru") << "ru" << isoBefore(hour) << "1 час назад";
    QTest::newRow("23 h 59 min") << "en" << isoBefore(23 * hour + 59 * minute) << "23 hours ago";
    QTest::newRow("24 h") << "en" << isoBefore(day) << "1 day ago";
    QTest::newRow("ru 2 days") << "ru" << isoBefore(2 * day) << "2 дня назад";
    QTest::newRow("ru 5 days") << "ru" << isoBefore(5 * day) << "5 дней назад";
    QTest::newRow("ru 21 days") << "ru" << isoBefore(21 * day) << "21 день назад";
    QTest::newRow("ru 22 days") << "ru" << isoBefore(22 * day) << "22 дня назад";
    QTest::newRow("400 days: days stay the unit") << "en" << isoBefore(400 * day) << "400 days ago";
    QTest::newRow("az minutes") << "az" << isoBefore(5 * minute) << "5 dəq əvvəl";
    QTest::newRow("tr hours") << "tr" << isoBefore(3 * hour) << "3 saat önce";
    QTest::newRow("the future") << "en" << isoBefore(-2 * hour) << "just now";
    QTest::newRow("unreadable text") << "en" << "yesterday-ish" << "";
    QTest::newRow("empty text") << "en" << "" << "";
    // Read as local time, 08:30 is one hour before the clock's 09:30. With +04:00, 11:00 is 07:30
    // UTC, one hour before 08:30 UTC. 06:30Z with microseconds is two hours before.
    QTest::newRow("without an offset: local time") << "en" << "2026-03-08T08:30:00" << "1 hour ago";
    QTest::newRow("with an offset") << "en" << "2026-03-08T11:00:00+04:00" << "1 hour ago";
    QTest::newRow("microseconds and Z") << "en" << "2026-03-08T06:30:00.000000Z" << "2 hours ago";
}

void SessionRowsTest::ago()
{
    QFETCH(QString, language);
    QFETCH(QString, iso);
    QFETCH(QString, expected);

    // languageFromCode's result is dereferenced, so every row's code must be one it knows.
    QCOMPARE(SessionRow::ago(iso, lookupL(*languageFromCode(language)), now()), expected);
}

void SessionRowsTest::deviceIcon_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("icon");

    // Matching ignores case, as the capitals row shows. A description with both a phone word and a
    // tablet word gives the phone icon, and an empty description gives the computer.
    QTest::newRow("iPhone") << "iPhone 15 · Vexlo" << "smartphone";
    QTest::newRow("Mobile: contains mobil") << "Mobile Safari" << "smartphone";
    QTest::newRow("Android and Tablet: the phone wins") << "Android Tablet" << "smartphone";
    QTest::newRow("iPad in capitals") << "IPAD Pro" << "tablet";
    QTest::newRow("tablet") << "Lenovo tablet" << "tablet";
    QTest::newRow("a desktop") << "Mac · K7Q2ZD" << "computer";
    QTest::newRow("empty") << "" << "computer";
}

void SessionRowsTest::deviceIcon()
{
    QFETCH(QString, description);
    QFETCH(QString, icon);

    QCOMPARE(SessionRow::iconName(SessionRow::deviceIcon(description)), icon);
}

void SessionRowsTest::row_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("current");

    // Five minutes before now, so both full rows end in 5 min ago.
    const QByteArray fiveMinutes = isoBefore(300).toUtf8();
    QTest::newRow("the current device")
        << R"({"id": 7, "device": "Mac · K7Q2ZD", "ip": "10.0.0.4", "is_current": true, "last_used_at": ")" + fiveMinutes + R"("})"
        << "7" << "Mac · K7Q2ZD" << "This device · 10.0.0.4 · 5 min ago" << "computer" << true;
    QTest::newRow("another device, numeric id")
        << R"({"id": 1024, "device": "iPhone 15", "ip": "85.132.1.9", "is_current": false, "last_used_at": ")" + fiveMinutes + R"("})"
        << "1024" << "iPhone 15" << "85.132.1.9 · 5 min ago" << "smartphone" << false;
    // These rows pin how a record is read. is_current counts only as a JSON true. A missing device
    // falls back to name, an empty device stays empty, and a null one becomes Unknown device. A
    // numeric id or device becomes text. An empty ip is left out of the subtitle, while an
    // unreadable time still leaves its trailing separator.
    QTest::newRow("\"true\" as text is not current")
        << QByteArray(R"({"id": "s1", "device": "iPad", "is_current": "true"})") << "s1" << "iPad" << "" << "tablet" << false;
    QTest::newRow("no device: the name, a computer")
        << QByteArray(R"({"id": "s2", "name": "iPhone of Ann"})") << "s2" << "iPhone of Ann" << "" << "computer" << false;
    QTest::newRow("an empty device stays empty")
        << QByteArray(R"({"id": "s3", "device": "", "name": "Work laptop"})") << "s3" << "" << "" << "computer" << false;
    QTest::newRow("a null device falls back")
        << QByteArray(R"({"id": "s4", "device": null})") << "s4" << "Unknown device" << "" << "computer" << false;
    QTest::newRow("unreadable time: an empty last part")
        << QByteArray(R"({"id": "s5", "device": "Linux", "ip": "10.1.1.1", "last_used_at": "soon"})")
        << "s5" << "Linux" << "10.1.1.1 · " << "computer" << false;
    QTest::newRow("empty ip left out, a number device as text")
        << QByteArray(R"({"id": "s6", "device": 42, "ip": "", "is_current": true})") << "s6" << "42" << "This device" << "computer" << true;
}

void SessionRowsTest::row()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, id);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, icon);
    QFETCH(bool, current);

    // English strings and the fixed now keep every expected text stable.
    const SessionRow row = SessionRow::of(json(record.constData()), LEn(), now());

    QCOMPARE(row.id, id);
    QCOMPARE(row.title, title);
    QCOMPARE(row.subtitle, subtitle);
    QCOMPARE(SessionRow::iconName(row.icon), icon);
    QCOMPARE(row.current, current);
}

// No QML is involved, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(SessionRowsTest)
#include "tst_session_rows.moc"
