/*
 * Checks the short date shown in a message list row and the heading of a group of rows, in four
 * languages. Each case is written once and expanded by addRows into one row per language. The rows
 * are compared against a fixed "now", with local time set to Berlin in initTestCase before any
 * data function runs. A last test passes a FakeClock instead of a time and moves it a day forward.
 */
#include "features/mail/ListDates.h"
#include "l10n/L.h"
#include "support/ModelFixture.h"
#include "support/TestPlatform.h"

#include <QTest>

#include <optional>

using namespace vexlo;

// QFETCH and the test columns can only carry this type once it is registered as a metatype.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

// The result is in the process's local zone, which initTestCase sets to Berlin, so the same fields
// mean Berlin wall-clock time.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// The clock of the tests: Sunday 8 March 2026, 09:30 in Berlin.
QDateTime defaultNow() { return test::FakeClock().current; }

// Holds one expected string per language, in the order en, az, tr, ru that addRows reads them.
struct Expected {
    const char *en;
    const char *az;
    const char *tr;
    const char *ru;
};

} // namespace

class ListDatesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listDate_data();
    void listDate();
    void groupLabel_data();
    void groupLabel();
    void readsTheClock();

private:
    void addRows(const char *name, const QDateTime &now, const std::optional<QDateTime> &date,
                 const Expected &expected);
};

// This runs before every data function, so day boundaries and local() all follow Berlin, including
// its switch to summer time.
void ListDatesTest::initTestCase() { test::useLocalTimeZone("Europe/Berlin"); }

// Each case becomes four rows named "code: name", each carrying the language code and that
// language's expected text.
void ListDatesTest::addRows(const char *name, const QDateTime &now,
                            const std::optional<QDateTime> &date, const Expected &expected)
{
    const struct {
        Language language;
        const char *text;
    } languages[] = {{Language::en, expected.en}, {Language::az, expected.az},
                     {Language::tr, expected.tr}, {Language::ru, expected.ru}};
    for (const auto &entry : languages) {
        QTest::addRow("%s: %s", qPrintable(languageCode(entry.language)), name)
            << languageCode(entry.language) << now << date << QString::fromUtf8(entry.text);
    }
}

void ListDatesTest::listDate_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<std::optional<QDateTime>>("date");
    QTest::addColumn<QString>("expected");

    const QDateTime now = defaultNow();
    addRows("no date", now, std::nullopt, {"", "", "", ""});
    addRows("earlier today", now, local(2026, 3, 8, 8, 5), {"08:05", "08:05", "08:05", "08:05"});
    // 23:30 UTC on 7 March is 00:30 in Berlin on 8 March (UTC+1 before summer time), so it counts
    // as today and is shown in local time.
    addRows("today after midnight, sent in UTC", now,
            QDateTime(QDate(2026, 3, 7), QTime(23, 30), Qt::UTC), {"00:30", "00:30", "00:30", "00:30"});
    // The message is under ten hours old, yet it shows as "Yesterday", so the comparison is by
    // calendar day, not by elapsed hours.
    addRows("23:50 yesterday", now, local(2026, 3, 7, 23, 50), {"Yesterday", "Dünən", "Dün", "Вчера"});
    addRows("earlier this year", now, local(2026, 1, 15, 10, 0),
            {"Jan 15", "15 yan", "15 Oca", "15 янв."});
    // Exactly one year earlier falls outside this year, so the full numeric date is shown in each
    // locale's order.
    addRows("same day last year", now, local(2025, 3, 8, 9, 0),
            {"3/8/2025", "08.03.2025", "08.03.2025", "08.03.2025"});
    addRows("last year", now, local(2025, 12, 31, 18, 0),
            {"12/31/2025", "31.12.2025", "31.12.2025", "31.12.2025"});
    // 24 hours before 00:30 on 30 March is still 28 March: the day before is yesterday anyway.
    addRows("the day summer time began, seen after midnight", local(2026, 3, 30, 0, 30),
            local(2026, 3, 29, 1, 0), {"Yesterday", "Dünən", "Dün", "Вчера"});
    // The previous calendar day still counts as yesterday across a year boundary.
    addRows("New Year's Eve seen on New Year's Day", local(2027, 1, 1, 0, 10),
            local(2026, 12, 31, 22, 0), {"Yesterday", "Dünən", "Dün", "Вчера"});
}

void ListDatesTest::listDate()
{
    QFETCH(QString, language);
    QFETCH(QDateTime, now);
    QFETCH(std::optional<QDateTime>, date);
    QFETCH(QString, expected);
    // languageFromCode is dereferenced without a check; each code comes from addRows, which only
    // adds the four languages above.
    QCOMPARE(formatListDate(date, lookupL(*languageFromCode(language)), now), expected);
}

void ListDatesTest::groupLabel_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<std::optional<QDateTime>>("date");
    QTest::addColumn<QString>("expected");

    const QDateTime now = defaultNow();
    addRows("no date", now, std::nullopt, {"", "", "", ""});
    // Midnight at the start of today gets the "Today" heading, where a list row would show the
    // time instead.
    addRows("earlier today", now, local(2026, 3, 8, 0, 0), {"Today", "Bu gün", "Bugün", "Сегодня"});
    addRows("23:50 yesterday", now, local(2026, 3, 7, 23, 50), {"Yesterday", "Dünən", "Dün", "Вчера"});
    addRows("earlier this year", now, local(2026, 1, 15, 10, 0),
            {"January 15", "15 yanvar", "15 Ocak", "15 января"});
    addRows("last year", now, local(2025, 12, 31, 18, 0),
            {"December 31, 2025", "31 dekabr 2025", "31 Aralık 2025", "31 декабря 2025 г."});
    addRows("the day summer time began, seen after midnight", local(2026, 3, 30, 0, 30),
            local(2026, 3, 29, 1, 0), {"Yesterday", "Dünən", "Dün", "Вчера"});
}

void ListDatesTest::groupLabel()
{
    QFETCH(QString, language);
    QFETCH(QDateTime, now);
    QFETCH(std::optional<QDateTime>, date);
    QFETCH(QString, expected);
    QCOMPARE(formatGroupLabel(date, lookupL(*languageFromCode(language)), now), expected);
}

// The overloads that take a clock read its current time: 08:05 is today at the fixed clock, and
// after 24 hours the same message becomes yesterday in both formats.
void ListDatesTest::readsTheClock()
{
    test::FakeClock clock;
    const std::optional<QDateTime> date = local(2026, 3, 8, 8, 5);
    QCOMPARE(formatListDate(date, LEn(), clock), QStringLiteral("08:05"));
    QCOMPARE(formatGroupLabel(date, LEn(), clock), QStringLiteral("Today"));
    clock.advance(24 * 3600 * 1000);
    QCOMPARE(formatListDate(date, LEn(), clock), QStringLiteral("Yesterday"));
    QCOMPARE(formatGroupLabel(date, LEn(), clock), QStringLiteral("Yesterday"));
}

// The appless main creates no application object, since these checks use only date and text
// functions.
QTEST_APPLESS_MAIN(ListDatesTest)
#include "tst_list_dates.moc"
