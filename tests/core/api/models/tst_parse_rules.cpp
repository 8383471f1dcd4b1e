/*
 * Table-driven tests of the parse:: rules that read single JSON values into model fields:
 * integers, dates, plain and trimmed text, flags, numbers and lists of objects. Each row holds
 * JSON text that the fixture's jsonValue turns into a value. The test compares the rule's result
 * with the expected one, where an invalid QVariant or QDateTime stands for no result. Rules that
 * reject a value of the wrong type are expected to throw parse::ModelTypeError instead of
 * returning none. Date results depend on the local time zone, so initTestCase pins the zone before
 * any row runs.
 */
#include "core/api/models/ParseRules.h"
#include "support/ModelFixture.h"

#include <QtTest>

#include <limits>

using namespace vexlo;
using vexlo::test::jsonObject;
using vexlo::test::jsonValue;

namespace {

// An element model for the object-list rule: keeps the "id" of each parsed object.
struct Probe {
    // Reads "id" as text; an object without "id" gives an empty string, since QJsonValue::toString
    // of an undefined value is empty.
    static Probe parse(const QJsonObject &object) { return {object.value(u"id").toString()}; }
    QString id;
};

// Maps an empty optional to an invalid QVariant and a value to a qint64 variant, so integer rows
// can use an invalid QVariant for none.
QVariant orInvalid(const std::optional<qint64> &value) { return value ? QVariant(*value) : QVariant(); }

} // namespace

class ParseRulesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void integer_data();
    void integer();
    void date_data();
    void date();
    void trimmedText_data();
    void trimmedText();
    void textForm_data();
    void textForm();
    void optionalText_data();
    void optionalText();
    void flags_data();
    void flags();
    void numberOrNone_data();
    void numberOrNone();
    void objectList_data();
    void objectList();
    void requireObject();
};

void ParseRulesTest::initTestCase()
{
    // Baku is four hours ahead of UTC all year: a date read as UTC instead of local time, or
    // the other way round, is off by four hours.
    test::useLocalTimeZone("Asia/Baku");
    // Confirms the zone switch took effect before any date row relies on it; otherwise the date
    // rows would fail for a reason unrelated to parsing.
    QCOMPARE(QDateTime(QDate(2024, 3, 8), QTime(10, 0), Qt::LocalTime).offsetFromUtc(), 4 * 3600);
}

// Rows cover JSON numbers, numeric text and every other JSON type; "none" marks rows where no
// integer is expected.
void ParseRulesTest::integer_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("expected");
    const QVariant none;
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();

    QTest::newRow("integer") << QByteArray("412") << QVariant(412);
    QTest::newRow("negative integer") << QByteArray("-7") << QVariant(-7);
    // The largest qint64 written as a JSON number must come back exactly, not as a rounded double.
    QTest::newRow("largest integer") << QByteArray("9223372036854775807") << QVariant(max);
    QTest::newRow("whole real") << QByteArray("412.0") << QVariant(412);
    QTest::newRow("real in exponent form") << QByteArray("1e3") << QVariant(1000);
    // Reals are truncated toward zero, so 3.9 gives 3 and -3.9 gives -3, not -4.
    QTest::newRow("real truncated toward zero") << QByteArray("3.9") << QVariant(3);
    QTest::newRow("negative real truncated toward zero") << QByteArray("-3.9") << QVariant(-3);
    // 1e300 is far outside the qint64 range, so no value is expected rather than a clamped or
    // wrapped one.
    QTest::newRow("real beyond 64 bits") << QByteArray("1e300") << none;

    // Text is read as an integer after trimming surrounding white space, allowing one optional
    // sign, leading zeros and a 0x or 0X hex prefix.
    QTest::newRow("text") << QByteArray("\"412\"") << QVariant(412);
    QTest::newRow("text with surrounding white space") << QByteArray("\" \\t412\\n \"") << QVariant(412);
    QTest::newRow("text with plus sign") << QByteArray("\"+5\"") << QVariant(5);
    QTest::newRow("text with minus sign and blanks") << QByteArray("\" -7 \"") << QVariant(-7);
    QTest::newRow("text with leading zeros") << QByteArray("\"007\"") << QVariant(7);
    // Hex needs the prefix: "0x1F" gives 31 and "-0x10" gives -16, while "1F" below gives none.
    QTest::newRow("hex text") << QByteArray("\"0x1F\"") << QVariant(31);
    QTest::newRow("hex text, capital X and small digits") << QByteArray("\"0X1f\"") << QVariant(31);
    QTest::newRow("negative hex text") << QByteArray("\"-0x10\"") << QVariant(-16);
    QTest::newRow("text of the largest integer") << QByteArray("\"9223372036854775807\"") << QVariant(max);
    // The smallest qint64 is reachable from text even though its magnitude, 9223372036854775808,
    // is one more than the largest positive value.
    QTest::newRow("text of the smallest integer") << QByteArray("\"-9223372036854775808\"") << QVariant(min);

    // One past the largest qint64 gives none rather than wrapping to a negative number.
    QTest::newRow("text beyond 64 bits") << QByteArray("\"9223372036854775808\"") << none;
    QTest::newRow("hex text without digits") << QByteArray("\"0x\"") << none;
    QTest::newRow("hex text with a bad digit") << QByteArray("\"0x1G\"") << none;
    QTest::newRow("hex digits without 0x") << QByteArray("\"1F\"") << none;
    // Anything beyond a sign, an optional prefix and digits gives none: a fraction, an inner
    // blank, a blank after the sign, a lone sign or two signs.
    QTest::newRow("text of a real") << QByteArray("\"12.5\"") << none;
    QTest::newRow("text with a blank inside") << QByteArray("\"4 12\"") << none;
    QTest::newRow("text with a blank after the sign") << QByteArray("\"- 5\"") << none;
    QTest::newRow("text of a sign alone") << QByteArray("\"-\"") << none;
    QTest::newRow("text of two signs") << QByteArray("\"+-5\"") << none;
    QTest::newRow("text that is no number") << QByteArray("\"abc\"") << none;
    QTest::newRow("empty text") << QByteArray("\"\"") << none;
    // Only ASCII digits count; digits of another script give none.
    QTest::newRow("text of Arabic-Indic digits") << QByteArray("\"\u0661\u0662\"") << none;
    QTest::newRow("flag") << QByteArray("true") << none;
    QTest::newRow("null") << QByteArray("null") << none;
    // The rows use an empty QByteArray for an absent value, here and in the tables below.
    QTest::newRow("absent") << QByteArray() << none;
    QTest::newRow("list") << QByteArray("[1]") << none;
    QTest::newRow("object") << QByteArray("{\"v\": 1}") << none;
}

void ParseRulesTest::integer()
{
    QFETCH(QByteArray, json);
    QFETCH(QVariant, expected);
    // Expected int values are converted to qint64 so both sides of QCOMPARE hold the same variant
    // type; an invalid expected value stays invalid to match orInvalid's empty result.
    QCOMPARE(orInvalid(parse::integer(jsonValue(json))), expected.isValid() ? QVariant(expected.toLongLong()) : expected);
}

// Rows list the accepted ISO 8601 forms with the UTC instant each must give, then the forms that
// must give none. Every input without a zone is read in the UTC+4 zone set by initTestCase.
void ParseRulesTest::date_data()
{
    QTest::addColumn<QByteArray>("json");
    // The instant expected, in UTC; an invalid value stands for none.
    QTest::addColumn<QDateTime>("expected");
    // Builds the expected instant in UTC; seconds and milliseconds default to 0.
    const auto utc = [](int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    const QDateTime none;

    QTest::newRow("Z designator") << QByteArray("\"2024-03-08T10:00:00Z\"") << utc(2024, 3, 8, 10, 0);
    QTest::newRow("positive offset") << QByteArray("\"2024-03-08T10:00:00+02:00\"") << utc(2024, 3, 8, 8, 0);
    // An offset of -05:30 means the clock is behind UTC, so 10:00 becomes 15:30 UTC.
    QTest::newRow("negative offset with minutes") << QByteArray("\"2024-03-08T10:00:00-05:30\"") << utc(2024, 3, 8, 15, 30);
    QTest::newRow("offset without colon") << QByteArray("\"2024-03-08T10:00:00+0200\"") << utc(2024, 3, 8, 8, 0);
    QTest::newRow("offset of hours only") << QByteArray("\"2024-03-08T10:00:00+02\"") << utc(2024, 3, 8, 8, 0);
    // 01:00 at +05:00 is 20:00 UTC on the previous day, so the date changes too.
    QTest::newRow("offset moving the day back") << QByteArray("\"2024-03-08T01:00:00+05:00\"") << utc(2024, 3, 7, 20, 0);
    // No zone means local time: 10:00 at UTC+4 is 06:00 UTC.
    QTest::newRow("no zone is local time") << QByteArray("\"2024-03-08T10:00:00\"") << utc(2024, 3, 8, 6, 0);
    QTest::newRow("blank for T, no zone") << QByteArray("\"2024-03-08 10:00:00\"") << utc(2024, 3, 8, 6, 0);
    QTest::newRow("blank for T with Z") << QByteArray("\"2024-03-08 10:00:00Z\"") << utc(2024, 3, 8, 10, 0);
    // A blank may separate the time from the offset; 10:00 at +0100 is 09:00 UTC.
    QTest::newRow("blank for T, blank before the offset") << QByteArray("\"2024-03-08 10:00:00 +0100\"") << utc(2024, 3, 8, 9, 0);
    QTest::newRow("without seconds") << QByteArray("\"2024-03-08 10:15\"") << utc(2024, 3, 8, 6, 15);
    QTest::newRow("milliseconds") << QByteArray("\"2024-03-08T10:00:00.250Z\"") << utc(2024, 3, 8, 10, 0, 0, 250);
    // Only whole milliseconds are expected: .123456 s gives 123 ms.
    QTest::newRow("microseconds") << QByteArray("\"2024-03-08T10:00:00.123456Z\"") << utc(2024, 3, 8, 10, 0, 0, 123);
    // A date alone is local midnight: 00:00 on 8 March at UTC+4 is 20:00 UTC on 7 March.
    QTest::newRow("date only is local midnight") << QByteArray("\"2024-03-08\"") << utc(2024, 3, 7, 20, 0);
    // The compact form without dashes or colons is accepted as well.
    QTest::newRow("basic format") << QByteArray("\"20240308T100000Z\"") << utc(2024, 3, 8, 10, 0);
    QTest::newRow("surrounding blanks") << QByteArray("\" 2024-03-08T10:00:00Z \"") << utc(2024, 3, 8, 10, 0);
    QTest::newRow("leap day") << QByteArray("\"2024-02-29T00:00:00Z\"") << utc(2024, 2, 29, 0, 0);

    QTest::newRow("empty text") << QByteArray("\"\"") << none;
    QTest::newRow("blank text") << QByteArray("\"   \"") << none;
    QTest::newRow("number") << QByteArray("1709892000") << none;
    QTest::newRow("flag") << QByteArray("true") << none;
    QTest::newRow("null") << QByteArray("null") << none;
    QTest::newRow("absent") << QByteArray() << none;
    QTest::newRow("words") << QByteArray("\"yesterday\"") << none;
    // Impossible calendar dates give none; 2024 is a leap year and 2023 is not, so only 2024-02-29
    // above is accepted.
    QTest::newRow("month 13") << QByteArray("\"2024-13-01\"") << none;
    QTest::newRow("30 February") << QByteArray("\"2024-02-30\"") << none;
    QTest::newRow("29 February of a common year") << QByteArray("\"2023-02-29\"") << none;
    QTest::newRow("hour 25") << QByteArray("\"2024-03-08T25:00:00Z\"") << none;
    QTest::newRow("T without a time") << QByteArray("\"2024-03-08T\"") << none;
    // Offset minutes must be below 60.
    QTest::newRow("offset minutes 60") << QByteArray("\"2024-03-08T10:00:00+02:60\"") << none;
    // Text after a complete date and zone makes the whole value none rather than being ignored.
    QTest::newRow("text after the zone") << QByteArray("\"2024-03-08T10:00:00Zjunk\"") << none;
    QTest::newRow("two-digit year") << QByteArray("\"24-03-08\"") << none;
    QTest::newRow("slashes") << QByteArray("\"2024/03/08\"") << none;
}

void ParseRulesTest::date()
{
    QFETCH(QByteArray, json);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> parsed = parse::date(jsonValue(json));
    // Presence is checked first, so a missing result fails as a mismatch and the empty optional is
    // never dereferenced.
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (!parsed)
        return;
    // Every parsed date is expected in local time, whatever zone the text named. Converting to UTC
    // then compares only the instant.
    QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
    QCOMPARE(parsed->toUTC(), expected);
}

// trimmedText gives text with its blanks removed and treats text that is empty after trimming, or
// any non-text value, as none.
void ParseRulesTest::trimmedText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("blanks around") << QByteArray("\"  a b \\n\"") << QVariant(QStringLiteral("a b"));
    QTest::newRow("blank text") << QByteArray("\" \\t \"") << QVariant();
    QTest::newRow("empty text") << QByteArray("\"\"") << QVariant();
    // A number is not turned into text here, unlike textForm.
    QTest::newRow("number") << QByteArray("5") << QVariant();
    QTest::newRow("null") << QByteArray("null") << QVariant();
    QTest::newRow("absent") << QByteArray() << QVariant();
}

void ParseRulesTest::trimmedText()
{
    QFETCH(QByteArray, json);
    QFETCH(QVariant, expected);
    const std::optional<QString> text = parse::trimmedText(jsonValue(json));
    QCOMPARE(text ? QVariant(*text) : QVariant(), expected);
}

// textForm writes numbers and flags as text, keeps text exactly as given, and falls back to the
// caller's default only for null or absent.
void ParseRulesTest::textForm_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << QByteArray("12") << QStringLiteral("12");
    QTest::newRow("negative integer") << QByteArray("-3") << QStringLiteral("-3");
    QTest::newRow("real") << QByteArray("12.5") << QStringLiteral("12.5");
    QTest::newRow("small real") << QByteArray("0.1") << QStringLiteral("0.1");
    // A whole real is written without a fraction, so 412.0 gives "412".
    QTest::newRow("whole real") << QByteArray("412.0") << QStringLiteral("412");
    // A large integer must stay in plain digits rather than exponent form.
    QTest::newRow("large integer stays in digits") << QByteArray("1000000000000000") << QStringLiteral("1000000000000000");
    QTest::newRow("true") << QByteArray("true") << QStringLiteral("true");
    QTest::newRow("false") << QByteArray("false") << QStringLiteral("false");
    QTest::newRow("text unchanged, blanks kept") << QByteArray("\"  a \"") << QStringLiteral("  a ");
    QTest::newRow("null gives the default") << QByteArray("null") << QStringLiteral("fallback");
    QTest::newRow("absent gives the default") << QByteArray() << QStringLiteral("fallback");
}

void ParseRulesTest::textForm()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    QCOMPARE(parse::textForm(jsonValue(json), QStringLiteral("fallback")), expected);
}

// optionalText keeps text exactly as given, treats null or absent as none, and throws for any
// other type.
void ParseRulesTest::optionalText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("text not trimmed") << QByteArray("\" a \"") << false << QVariant(QStringLiteral(" a "));
    // Unlike trimmedText, an empty string is a value here, not none.
    QTest::newRow("empty text") << QByteArray("\"\"") << false << QVariant(QString(""));
    QTest::newRow("null") << QByteArray("null") << false << QVariant();
    QTest::newRow("absent") << QByteArray() << false << QVariant();
    QTest::newRow("number fails") << QByteArray("5") << true << QVariant();
    QTest::newRow("flag fails") << QByteArray("false") << true << QVariant();
    QTest::newRow("list fails") << QByteArray("[\"a\"]") << true << QVariant();
    QTest::newRow("object fails") << QByteArray("{}") << true << QVariant();
}

void ParseRulesTest::optionalText()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, fails);
    QFETCH(QVariant, expected);
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, parse::optionalText(jsonValue(json)));
        return;
    }
    const std::optional<QString> text = parse::optionalText(jsonValue(json));
    QCOMPARE(text ? QVariant(*text) : QVariant(), expected);
}

// trueFlag is true only for JSON true; notFalseFlag is false only for JSON false. Text such as
// "true", numbers, null and absent therefore give false for one rule and true for the other.
void ParseRulesTest::flags_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("trueFlag");
    QTest::addColumn<bool>("notFalseFlag");
    QTest::newRow("true") << QByteArray("true") << true << true;
    QTest::newRow("false") << QByteArray("false") << false << false;
    QTest::newRow("text true") << QByteArray("\"true\"") << false << true;
    QTest::newRow("text false") << QByteArray("\"false\"") << false << true;
    QTest::newRow("one") << QByteArray("1") << false << true;
    QTest::newRow("zero") << QByteArray("0") << false << true;
    QTest::newRow("null") << QByteArray("null") << false << true;
    QTest::newRow("absent") << QByteArray() << false << true;
}

void ParseRulesTest::flags()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, trueFlag);
    QFETCH(bool, notFalseFlag);
    QCOMPARE(parse::trueFlag(jsonValue(json)), trueFlag);
    QCOMPARE(parse::notFalseFlag(jsonValue(json)), notFalseFlag);
}

// numberOrNone accepts only JSON numbers, as doubles, so the integer 12 is expected as 12.0.
void ParseRulesTest::numberOrNone_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("integer") << QByteArray("12") << QVariant(12.0);
    QTest::newRow("real") << QByteArray("12.5") << QVariant(12.5);
    // Unlike integer, numeric text is not read here and gives none.
    QTest::newRow("text of a number") << QByteArray("\"12\"") << QVariant();
    QTest::newRow("flag") << QByteArray("true") << QVariant();
    QTest::newRow("null") << QByteArray("null") << QVariant();
    QTest::newRow("absent") << QByteArray() << QVariant();
}

void ParseRulesTest::numberOrNone()
{
    QFETCH(QByteArray, json);
    QFETCH(QVariant, expected);
    const std::optional<double> number = parse::numberOrNone(jsonValue(json));
    QCOMPARE(number ? QVariant(*number) : QVariant(), expected);
}

// objectList parses each object element with the element model's parse, in list order, and skips
// elements of other types. The value itself must be a list, null or absent; any other type throws.
void ParseRulesTest::objectList_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("ids");
    // Only the objects a and b survive; the number, text, null and nested list are dropped without
    // an error.
    QTest::newRow("objects in order, other elements skipped")
        << QByteArray("[{\"id\": \"a\"}, 5, \"x\", null, [], {\"id\": \"b\"}]") << false
        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("empty list") << QByteArray("[]") << false << QStringList();
    QTest::newRow("null") << QByteArray("null") << false << QStringList();
    QTest::newRow("absent") << QByteArray() << false << QStringList();
    QTest::newRow("text fails") << QByteArray("\"x\"") << true << QStringList();
    // A single object is not wrapped into a one-element list; it throws like any other non-list
    // value.
    QTest::newRow("object fails") << QByteArray("{\"id\": \"a\"}") << true << QStringList();
    QTest::newRow("number fails") << QByteArray("0") << true << QStringList();
}

void ParseRulesTest::objectList()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, fails);
    QFETCH(QStringList, ids);
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, parse::objectList<Probe>(jsonValue(json)));
        return;
    }
    QStringList parsed;
    for (const Probe &probe : parse::objectList<Probe>(jsonValue(json)))
        parsed.append(probe.id);
    QCOMPARE(parsed, ids);
}

// requireObject returns an object value unchanged and throws for every other type, including null.
void ParseRulesTest::requireObject()
{
    QCOMPARE(parse::requireObject(jsonValue("{\"a\": 1}")), jsonObject("{\"a\": 1}"));
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, parse::requireObject(jsonValue("[]")));
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, parse::requireObject(jsonValue("null")));
    // A model type error is a response-shape error, which callers turn into "unexpected".
    QVERIFY_THROWS_EXCEPTION(ResponseShapeError, parse::requireObject(jsonValue("\"x\"")));
}

QTEST_GUILESS_MAIN(ParseRulesTest)
#include "tst_parse_rules.moc"
