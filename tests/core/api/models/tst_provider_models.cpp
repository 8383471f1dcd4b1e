/*
 * Tests for the provider models CorvaneInvoice, InvoiceItem, CorvanePackage, PackagePrice and
 * ServiceUsage, and for the amount rule they share. Each test builds a JSON object, runs the
 * model's static parse and checks derived getters: amounts, dates, status flags, prices by period,
 * limits, disk label and disk ratio. Amounts are also checked under every interface locale, since
 * a decimal comma must not change how "12.50" is read. cleanup resets the default locale to C
 * after each test so no locale leaks into the next. The last test reads the same getters from
 * JavaScript through a QQmlEngine to show they are exposed as properties.
 */
#include "core/api/models/AmountRule.h"
#include "core/api/models/CorvaneInvoice.h"
#include "core/api/models/CorvanePackage.h"
#include "core/api/models/ParseRules.h"
#include "core/api/models/ServiceUsage.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QtTest>

using namespace vexlo;

namespace {

// Parses text into an object; text that is not a JSON object yields an empty object from
// QJsonDocument::object.
QJsonObject json(const QByteArray &text) { return QJsonDocument::fromJson(text).object(); }

// The interface languages, whose number formats differ: az, ru and tr write a decimal comma.
const QStringList interfaceLocales{QStringLiteral("en"), QStringLiteral("az"),
                                   QStringLiteral("ru"), QStringLiteral("tr")};

// Formats a price as "id:amount" and a missing price as an empty string, the form the
// monthlyAndYearly rows compare against.
QString priceText(const std::optional<PackagePrice> &price)
{
    return price ? QStringLiteral("%1:%2").arg(price->id()).arg(price->amount()) : QString();
}

} // namespace

class ProviderModelsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void amountRule_data();
    void amountRule();
    void amountsOfEveryModelInEveryLanguage_data();
    void amountsOfEveryModelInEveryLanguage();
    void invoiceLineAmount_data();
    void invoiceLineAmount();
    void invoiceTotalsAndNumber();
    void paidDate_data();
    void paidDate();
    void invoiceStatus_data();
    void invoiceStatus();
    void invoiceValuesOfTheWrongTypeFail_data();
    void invoiceValuesOfTheWrongTypeFail();
    void mailboxLimit_data();
    void mailboxLimit();
    void monthlyAndYearly_data();
    void monthlyAndYearly();
    void packageTitleAndLimits();
    void diskLabel_data();
    void diskLabel();
    void diskRatio_data();
    void diskRatio();
    void usageWithAUserOfTheWrongTypeFails();
    void screensReadProviderModelsThroughProperties();
};

// QLocale::setDefault is process-wide, so the locale set by a row must be undone before the next
// test reads numbers.
void ProviderModelsTest::cleanup() { QLocale::setDefault(QLocale::c()); }

// One set of rows per interface locale, each named "locale: case". Amounts must be read with a dot
// in every locale, and anything unreadable, non-finite or not a number or text gives 0.
void ProviderModelsTest::amountRule_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("expected");
    for (const QString &locale : interfaceLocales) {
        // Names each row after its locale and case and streams the locale first, leaving the value
        // and expected amount for the caller.
        const auto row = [&locale](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", qPrintable(locale), name) << locale;
        };
        row("number") << QJsonValue(12.5) << 12.5;
        row("whole number") << QJsonValue(40) << 40.0;
        row("text with a dot") << QJsonValue("12.50") << 12.5;
        row("text with blanks") << QJsonValue(" 12.50 ") << 12.5;
        row("negative text") << QJsonValue("-3.25") << -3.25;
        row("whole text") << QJsonValue("7") << 7.0;
        // A comma is neither a decimal point nor a group separator for this rule, so "12,50" and
        // "1,250.00" both give 0 in every locale.
        row("decimal comma is no number, not 1250") << QJsonValue("12,50") << 0.0;
        row("grouped thousands are no number") << QJsonValue("1,250.00") << 0.0;
        row("word") << QJsonValue("free") << 0.0;
        row("empty text") << QJsonValue("") << 0.0;
        // Text that reads as NaN or infinity gives 0, so amounts stay finite.
        row("NaN text") << QJsonValue("nan") << 0.0;
        row("infinite text") << QJsonValue("inf") << 0.0;
        row("flag") << QJsonValue(true) << 0.0;
        row("object") << QJsonValue(QJsonObject{{"value", 3}}) << 0.0;
        row("null") << QJsonValue(QJsonValue::Null) << 0.0;
        row("absent") << QJsonValue(QJsonValue::Undefined) << 0.0;
    }
}

void ProviderModelsTest::amountRule()
{
    QFETCH(QString, locale);
    QFETCH(QJsonValue, value);
    QFETCH(double, expected);
    // The default locale is set per row; cleanup restores C afterwards.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(parse::amount(value), expected);
}

void ProviderModelsTest::amountsOfEveryModelInEveryLanguage_data()
{
    QTest::addColumn<QString>("locale");
    for (const QString &locale : interfaceLocales)
        QTest::newRow(qPrintable(locale)) << locale;
}

void ProviderModelsTest::amountsOfEveryModelInEveryLanguage()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // Confirms the locale under test really writes a comma; otherwise the row would prove nothing
    // about comma locales.
    if (locale != QLatin1String("en")) // the case the C-locale read guards against
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));

    // An invoice total and two lines, one using total_amount and one using amount, all given as
    // dotted text.
    const CorvaneInvoice invoice = CorvaneInvoice::parse(json(R"({"total": "12.50",
        "items": [{"total_amount": "7.25"}, {"amount": "5.25"}]})"));
    QCOMPARE(invoice.total(), 12.5);
    QCOMPARE(invoice.items().at(0).amount(), 7.25);
    QCOMPARE(invoice.items().at(1).amount(), 5.25);

    const CorvanePackage package = CorvanePackage::parse(json(R"({"limits": {"disk": 2500},
        "prices": [{"id": 1, "period": "month", "time": 1, "amount": "9.90"},
                   {"id": 2, "period": "year", "time": 1, "amount": " 99.00 "}]})"));
    QCOMPARE(package.monthly()->amount(), 9.9);
    QCOMPARE(package.yearly()->amount(), 99.0);
    // The disk label must also use a dot in every locale: 2500 gives "2.4", never "2,4".
    QCOMPARE(package.diskLabel(), "2.4");
}

// A line's amount comes from total_amount whenever that key holds anything but null. Only a null
// or missing total_amount falls back to amount, so the unreadable "n/a" gives 0 rather than 12.
void ProviderModelsTest::invoiceLineAmount_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("amount");
    QTest::newRow("only amount as the number 12") << QByteArray(R"({"amount": 12})") << 12.0;
    QTest::newRow("neither key") << QByteArray(R"({"description": "Hosting"})") << 0.0;
    QTest::newRow("total_amount wins") << QByteArray(R"({"total_amount": 7, "amount": 12})")
                                       << 7.0;
    QTest::newRow("total_amount as text") << QByteArray(R"({"total_amount": "7.5"})") << 7.5;
    QTest::newRow("null total_amount falls back")
        << QByteArray(R"({"total_amount": null, "amount": "3"})") << 3.0;
    QTest::newRow("unreadable total_amount does not fall back")
        << QByteArray(R"({"total_amount": "n/a", "amount": 12})") << 0.0;
}

void ProviderModelsTest::invoiceLineAmount()
{
    QFETCH(QByteArray, line);
    QFETCH(double, amount);
    QCOMPARE(InvoiceItem::parse(json(line)).amount(), amount);
}

void ProviderModelsTest::invoiceTotalsAndNumber()
{
    // An id given as the text "31" reads as 31. A missing total gives 0, while a missing number or
    // subtotal gives none and missing items give an empty list.
    const CorvaneInvoice bare = CorvaneInvoice::parse(json(R"({"id": "31"})"));
    QCOMPARE(bare.id(), 31);
    QCOMPARE(bare.total(), 0.0);
    QVERIFY(!bare.number());
    QVERIFY(!bare.subtotal());
    QVERIFY(bare.items().isEmpty());

    // A numeric due_date does not make parse throw.
    const CorvaneInvoice full = CorvaneInvoice::parse(json(R"({"total": "118.00",
        "subtotal": "100.00", "tax": 18, "number": 1042, "summary": "Hosting",
        "items": [{"description": "Plan", "amount": 100}, "tax line"], "due_date": 5})"));
    QCOMPARE(full.total(), 118.0);
    QVERIFY(!full.subtotal()); // a text is not a number here
    QCOMPARE(full.tax(), 18.0);
    // A numeric invoice number is turned into the text "1042".
    QCOMPARE(full.number(), "1042");
    QCOMPARE(full.summary(), "Hosting");
    // The "tax line" text element is skipped, leaving only the object line.
    QCOMPARE(full.items().size(), 1);
    QCOMPARE(full.items().at(0).description(), "Plan");
}

// Paid dates before 1970, including the year-one and all-zero placeholders, count as no payment
// date. 2 January 1970, a date alone, is kept at local midnight.
void ProviderModelsTest::paidDate_data()
{
    QTest::addColumn<QJsonValue>("paidDate");
    QTest::addColumn<QDateTime>("expected"); // invalid for none
    QTest::newRow("a real payment") << QJsonValue("2025-03-01T10:00:00Z")
                                    << QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate);
    QTest::newRow("early 1970 is kept") << QJsonValue("1970-01-02")
                                        << QDateTime(QDate(1970, 1, 2), QTime(0, 0));
    QTest::newRow("year before 1970") << QJsonValue("1969-12-31") << QDateTime();
    QTest::newRow("year one placeholder") << QJsonValue("0001-01-01 00:00:00") << QDateTime();
    QTest::newRow("zero placeholder") << QJsonValue("0000-00-00 00:00:00") << QDateTime();
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QDateTime();
}

void ProviderModelsTest::paidDate()
{
    QFETCH(QJsonValue, paidDate);
    QFETCH(QDateTime, expected);
    // Only paid_date varies between rows; the absent row leaves the key out of the object
    // altogether.
    QJsonObject object{{"status", "paid"}};
    if (!paidDate.isUndefined())
        object.insert("paid_date", paidDate);
    const std::optional<QDateTime> parsed = CorvaneInvoice::parse(object).paidDate();
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (parsed)
        QCOMPARE(*parsed, expected);
}

// The flags string holds paid, unpaid and cancelled as 0/1 digits. Status matching is exact and
// case-sensitive, so "refunded" and "Paid" set no flag.
void ProviderModelsTest::invoiceStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("flags"); // paid, unpaid, cancelled
    QTest::newRow("paid") << "paid" << "100";
    QTest::newRow("unpaid") << "unpaid" << "010";
    QTest::newRow("cancelled") << "cancelled" << "001";
    QTest::newRow("refunded") << "refunded" << "000";
    QTest::newRow("Paid in capitals") << "Paid" << "000";
}

void ProviderModelsTest::invoiceStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, flags);
    const CorvaneInvoice invoice = CorvaneInvoice::parse({{"status", status}});
    // Joining the three bools as digits lets one QCOMPARE check all flags at once; "100" means
    // paid only.
    const QString actual = QString::number(invoice.isPaid()) + QString::number(invoice.isUnpaid())
        + QString::number(invoice.isCancelled());
    QCOMPARE(actual, flags);
}

// A wrong JSON type for these keys makes the whole invoice parse throw, unlike amounts, which fall
// back to 0.
void ProviderModelsTest::invoiceValuesOfTheWrongTypeFail_data()
{
    QTest::addColumn<QByteArray>("invoice");
    QTest::newRow("items as a text") << QByteArray(R"({"items": "none"})");
    QTest::newRow("summary as a number") << QByteArray(R"({"summary": 5})");
    QTest::newRow("payment method as an object") << QByteArray(R"({"payment_method": {}})");
}

void ProviderModelsTest::invoiceValuesOfTheWrongTypeFail()
{
    QFETCH(QByteArray, invoice);
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, CorvaneInvoice::parse(json(invoice)));
}

// The email limit is read only from a whole number or from text of plain digits. Padded, signed,
// worded, real or empty text gives none, and so does text too long for 64 bits; the table writes
// none as -1.
void ProviderModelsTest::mailboxLimit_data()
{
    QTest::addColumn<QJsonValue>("email");
    QTest::addColumn<qint64>("limit"); // -1 for none
    QTest::newRow("text 25") << QJsonValue("25") << qint64(25);
    QTest::newRow("number 25") << QJsonValue(25) << qint64(25);
    QTest::newRow("unlimited") << QJsonValue("unlimited") << qint64(-1);
    QTest::newRow("digits and words") << QJsonValue("25 boxes") << qint64(-1);
    QTest::newRow("padded digits") << QJsonValue(" 25") << qint64(-1);
    QTest::newRow("negative") << QJsonValue("-1") << qint64(-1);
    QTest::newRow("real") << QJsonValue(2.5) << qint64(-1);
    QTest::newRow("empty text") << QJsonValue("") << qint64(-1);
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << qint64(-1);
    QTest::newRow("too many digits") << QJsonValue("99999999999999999999") << qint64(-1);
}

void ProviderModelsTest::mailboxLimit()
{
    QFETCH(QJsonValue, email);
    QFETCH(qint64, limit);
    QJsonObject limits;
    if (!email.isUndefined())
        limits.insert("email", email);
    const CorvanePackage package = CorvanePackage::parse({{"limits", limits}});
    QCOMPARE(package.emailLimit().value_or(-1), limit);
}

// A price becomes the monthly or yearly price only when period is exactly "month" or "year" and
// time is 1, given as a number or as text. A missing time disqualifies it, and a later qualifying
// price replaces an earlier one.
void ProviderModelsTest::monthlyAndYearly_data()
{
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<QString>("monthly"); // "id:amount", empty for none
    QTest::addColumn<QString>("yearly");
    QTest::newRow("only month price covers 3 months")
        << QByteArray(R"([{"id": 1, "period": "month", "time": 3, "amount": 27}])") << ""
        << "";
    QTest::newRow("month and year")
        << QByteArray(R"([{"id": 1, "period": "month", "time": 1, "amount": 10},
                         {"id": 2, "period": "year", "time": 1, "amount": 100}])")
        << "1:10" << "2:100";
    QTest::newRow("the last qualifying price wins")
        << QByteArray(R"([{"id": 1, "period": "month", "time": 1, "amount": 10},
                         {"id": 3, "period": "month", "time": 3, "amount": 27},
                         {"id": 4, "period": "month", "time": 1, "amount": 9}])")
        << "4:9" << "";
    // The year price qualifies because the text "1" is read as 1; the month price lacks time, so
    // there is no monthly price.
    QTest::newRow("time as text, time absent")
        << QByteArray(R"([{"id": 5, "period": "year", "time": "1", "amount": 90},
                         {"id": 6, "period": "month", "amount": 8}])")
        << "" << "5:90";
    QTest::newRow("other periods and elements dropped")
        << QByteArray(R"([{"id": 7, "period": "quarter", "time": 1}, "month", 3,
                         {"id": 8, "period": "Month", "time": 1}])")
        << "" << "";
    // Null prices give neither price rather than throwing.
    QTest::newRow("null prices") << QByteArray("null") << "" << "";
}

void ProviderModelsTest::monthlyAndYearly()
{
    QFETCH(QByteArray, prices);
    QFETCH(QString, monthly);
    QFETCH(QString, yearly);
    // Rows supply only the prices array, spliced into a package object as raw JSON text.
    const CorvanePackage package =
        CorvanePackage::parse(json(R"({"id": 1, "prices": )" + prices + "}"));
    QCOMPARE(priceText(package.monthly()), monthly);
    QCOMPARE(priceText(package.yearly()), yearly);
}

void ProviderModelsTest::packageTitleAndLimits()
{
    // The title falls back to name when title is missing or null, a numeric name gives its digits,
    // and an empty object gives an empty title.
    QCOMPARE(CorvanePackage::parse(json(R"({"title": "Pro", "name": "pro-2"})")).title(), "Pro");
    QCOMPARE(CorvanePackage::parse(json(R"({"name": "pro-2"})")).title(), "pro-2");
    QCOMPARE(CorvanePackage::parse(json(R"({"title": null, "name": 2})")).title(), "2");
    QCOMPARE(CorvanePackage::parse({}).title(), "");

    const CorvanePackage odd = CorvanePackage::parse(json(R"({"limits": [1], "category_id": "4",
        "popular": "true"})"));
    // Limits given as a list yield no disk or email limit instead of throwing.
    QVERIFY(!odd.diskMb());
    QVERIFY(!odd.emailLimit());
    // The text "4" is read as category 4, while only JSON true makes a package popular, not the
    // text "true".
    QCOMPARE(odd.categoryId(), 4);
    QVERIFY(!odd.popular());

    // Prices must be a list or null; an object makes parse throw.
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError,
                             CorvanePackage::parse(json(R"({"prices": {"month": 10}})")));
}

// Labels are compared as text without a trailing ".0": 1024 gives "1" and 1536 gives "1.5". A
// zero, negative or missing disk limit gives an empty label, and the text "10240" reads like the
// number.
void ProviderModelsTest::diskLabel_data()
{
    QTest::addColumn<QJsonValue>("disk");
    QTest::addColumn<QString>("label");
    QTest::newRow("500") << QJsonValue(500) << "0.5";
    QTest::newRow("1024") << QJsonValue(1024) << "1";
    QTest::newRow("1536") << QJsonValue(1536) << "1.5";
    QTest::newRow("2048") << QJsonValue(2048) << "2";
    QTest::newRow("2500") << QJsonValue(2500) << "2.4";
    QTest::newRow("5120") << QJsonValue(5120) << "5";
    QTest::newRow("10240") << QJsonValue(10240) << "10";
    QTest::newRow("25600") << QJsonValue(25600) << "25";
    QTest::newRow("51200") << QJsonValue(51200) << "50";
    QTest::newRow("100000") << QJsonValue(100000) << "100";
    QTest::newRow("0") << QJsonValue(0) << "";
    QTest::newRow("no limit") << QJsonValue(QJsonValue::Undefined) << "";
    QTest::newRow("negative") << QJsonValue(-1024) << "";
    QTest::newRow("as text") << QJsonValue("10240") << "10";
}

void ProviderModelsTest::diskLabel()
{
    QFETCH(QJsonValue, disk);
    QFETCH(QString, label);
    QJsonObject limits;
    if (!disk.isUndefined())
        limits.insert("disk", disk);
    QCOMPARE(CorvanePackage::parse({{"limits", limits}}).diskLabel(), label);
}

// The ratio is used divided by limit, capped at 1, so 1500 of 1000 gives 1.0. Missing usage counts
// as 0, a text limit is read, and a zero, negative or missing limit gives none; the table writes
// none as -1.
void ProviderModelsTest::diskRatio_data()
{
    QTest::addColumn<QByteArray>("usage");
    QTest::addColumn<double>("ratio"); // -1 for none
    QTest::newRow("used above the limit") << QByteArray(R"({"disk_used_mb": 1500,
                                                            "disk_limit_mb": 1000})")
                                          << 1.0;
    QTest::newRow("a quarter") << QByteArray(R"({"disk_used_mb": 250, "disk_limit_mb": "1000"})")
                               << 0.25;
    QTest::newRow("nothing used") << QByteArray(R"({"disk_limit_mb": 1000})") << 0.0;
    QTest::newRow("limit of 0") << QByteArray(R"({"disk_used_mb": 10, "disk_limit_mb": 0})")
                                << -1.0;
    QTest::newRow("negative limit") << QByteArray(R"({"disk_used_mb": 10, "disk_limit_mb": -5})")
                                    << -1.0;
    QTest::newRow("no limit") << QByteArray(R"({"disk_used_mb": 10})") << -1.0;
}

void ProviderModelsTest::diskRatio()
{
    QFETCH(QByteArray, usage);
    QFETCH(double, ratio);
    QCOMPARE(ServiceUsage::parse(json(usage)).diskRatio().value_or(-1), ratio);
}

// A text user parses fine alongside the flag and usage values, while a numeric user throws
// ModelTypeError.
void ProviderModelsTest::usageWithAUserOfTheWrongTypeFails()
{
    const ServiceUsage usage = ServiceUsage::parse(json(R"({"user": "firm", "suspended": true,
        "bandwidth_used_mb": 3})"));
    QVERIFY(usage.suspended());
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, ServiceUsage::parse(json(R"({"user": 7})")));
}

// The JavaScript function reads each getter as a property and joins the results with "|", so one
// string comparison checks them all. Empty optionals are expected to show up as undefined in
// script.
void ProviderModelsTest::screensReadProviderModelsThroughProperties()
{
    QQmlEngine engine;
    const QJSValue read = engine.evaluate(QStringLiteral(
        "(function (p, i, u) { return [p.diskLabel, p.monthly.amount, p.yearly === undefined, "
        "p.emailLimit === undefined, i.items[0].amount, i.isUnpaid, i.subtotal === undefined, "
        "u.diskRatio].join('|'); })"));
    const CorvanePackage package = CorvanePackage::parse(json(R"({"limits": {"disk": 1536},
        "prices": [{"period": "month", "time": 1, "amount": "4.5"}]})"));
    const CorvaneInvoice invoice = CorvaneInvoice::parse(json(R"({"status": "unpaid",
        "items": [{"amount": "2.5"}]})"));
    const ServiceUsage usage = ServiceUsage::parse(json(R"({"disk_used_mb": 1,
        "disk_limit_mb": 4})"));
    // toScriptValue wraps each model so the script reads its properties.
    const QJSValue result = read.call({engine.toScriptValue(package),
                                       engine.toScriptValue(invoice), engine.toScriptValue(usage)});
    // Disk 1536 gives "1.5", the monthly amount is 4.5, there is no yearly price or email limit,
    // the line amount is 2.5, the invoice is unpaid with no subtotal, and 1 of 4 gives 0.25.
    QCOMPARE(result.toString(), "1.5|4.5|true|true|2.5|true|true|0.25");
}

QTEST_MAIN(ProviderModelsTest)
#include "tst_provider_models.moc"
