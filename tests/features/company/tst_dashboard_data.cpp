/*
 * Checks the values DashboardData and DomainInsight derive from parsed domains, usage, mailboxes
 * and invoices, plus the money formatting, with no network involved. Helpers build the parsed
 * objects from small JSON objects. Date tests parse their times as local time after initTestCase
 * sets Berlin's zone, so day counts cross the daylight saving changes. Each data row is one case,
 * and an invalid QVariant means the value is expected to be absent.
 */
#include "features/company/DashboardData.h"
#include "features/company/Money.h"
#include "support/ModelFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace vexlo;

namespace {

// A domain of the company session; `until` empty leaves out the entitlement's end, a limit
// below 0 leaves out the email limit.
CompanyDomain domain(const QString &name, const QString &until = {}, qint64 limit = -1, qint64 staff = 0)
{
    // staff_count is always set. The entitlement end and the email limit are set only when given,
    // so domain("c.az") has no limit.
    QJsonObject object{{"domain", name}, {"staff_count", staff}};
    if (!until.isEmpty())
        object.insert("entitled_until", until);
    if (limit >= 0)
        object.insert("email_limit", limit);
    return CompanyDomain::parse(object);
}

// Builds count mailboxes parsed from an empty object; only their number matters.
QList<CorvaneMailbox> boxes(int count) { return QList<CorvaneMailbox>(count, CorvaneMailbox::parse({})); }

ServiceUsage usage(qint64 used, qint64 limit, bool suspended = false)
{
    return ServiceUsage::parse(QJsonObject{{"disk_used_mb", used}, {"disk_limit_mb", limit}, {"suspended", suspended}});
}

// Text without an offset is read as local time, here Berlin; a trailing Z makes it UTC.
QDateTime local(const QString &text) { return QDateTime::fromString(text, Qt::ISODate); }

} // namespace

// The dashboard's derived values, computed in the local time of a zone with daylight saving.
class DashboardDataTest : public QObject {
    Q_OBJECT
private slots:
    // The zone is set once before every test, so all local() times and daysLeft counts use Berlin
    // time.
    void initTestCase() { test::useLocalTimeZone("Europe/Berlin"); }
    void daysLeftAndAttention_data();
    void daysLeftAndAttention();
    void mailboxesAgainstLimit_data();
    void mailboxesAgainstLimit();
    void diskAndSuspension_data();
    void diskAndSuspension();
    void totals();
    void noDomains();
    void unpaidInvoices();
    void money_data();
    void money();
};

void DashboardDataTest::daysLeftAndAttention_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("until");
    QTest::addColumn<QVariant>("days");
    QTest::addColumn<bool>("attention");
    // Days count calendar dates, not 24-hour spans: 23:30 against 00:15 on the same date gives 0,
    // and 23:59 the day before gives -1.
    QTest::newRow("ends today, late in the day") << "2026-06-10T23:30:00" << "2026-06-10T00:15:00" << QVariant(0) << true;
    QTest::newRow("ended yesterday") << "2026-06-10T09:00:00" << "2026-06-09T23:59:00" << QVariant(-1) << true;
    // Attention starts at 10 days or fewer, while 11 days needs none; an end already passed always
    // needs it.
    QTest::newRow("10 days away") << "2026-06-10T09:00:00" << "2026-06-20T08:00:00" << QVariant(10) << true;
    QTest::newRow("11 days away") << "2026-06-10T09:00:00" << "2026-06-21T00:00:00" << QVariant(11) << false;
    // From 1 January 2025 to 10 June 2026 is 365 + 160 = 525 days, hence -525.
    QTest::newRow("long expired") << "2026-06-10T09:00:00" << "2025-01-01T00:00:00" << QVariant(-525) << true;
    QTest::newRow("no end date") << "2026-06-10T09:00:00" << "" << QVariant() << false;
    // The night of 29 March 2026 has 23 hours in Berlin: still two whole calendar days.
    QTest::newRow("across the spring change") << "2026-03-28T12:00:00" << "2026-03-30T00:00:00" << QVariant(2) << true;
    // The autumn night has 25 hours, yet the span still counts as two calendar days.
    QTest::newRow("across the autumn change") << "2026-10-24T12:00:00" << "2026-10-26T00:00:00" << QVariant(2) << true;
    // An end sent in UTC that falls on the next local day.
    QTest::newRow("end in UTC, next local day") << "2026-06-10T09:00:00" << "2026-06-20T23:00:00Z" << QVariant(11) << false;
}

void DashboardDataTest::daysLeftAndAttention()
{
    QFETCH(QString, now);
    QFETCH(QString, until);
    QFETCH(QVariant, days);
    QFETCH(bool, attention);
    // With no usage and no mailboxes, only the end date can call for attention.
    const DomainInsight insight{domain("acme.az", until), std::nullopt, std::nullopt, 0};
    // An end given in UTC, such as 23:00Z on 20 June, is 01:00 on 21 June in Berlin summer time
    // and so counts 11 days.
    const std::optional<qint64> left = insight.daysLeft(local(now));
    QCOMPARE(left.has_value(), days.isValid());
    if (left)
        QCOMPARE(*left, days.toLongLong());
    QCOMPARE(insight.needsAttention(local(now)), attention);
}

void DashboardDataTest::mailboxesAgainstLimit_data()
{
    QTest::addColumn<qint64>("limit"); // below 0: no limit
    QTest::addColumn<int>("count");    // below 0: mailboxes not loaded
    QTest::addColumn<bool>("full");
    QTest::addColumn<QVariant>("ratio");
    QTest::newRow("5 of 5") << qint64(5) << 5 << true << QVariant(1.0);
    QTest::newRow("4 of 5") << qint64(5) << 4 << false << QVariant(0.8);
    // The ratio is capped at 1.0 once the count passes the limit, while full already holds when
    // the count equals the limit.
    QTest::newRow("6 of 5, clamped") << qint64(5) << 6 << true << QVariant(1.0);
    // With a limit of 0, an empty list already counts as full, yet no ratio is given.
    QTest::newRow("limit 0, none loaded empty") << qint64(0) << 0 << true << QVariant();
    QTest::newRow("no limit") << qint64(-1) << 3 << false << QVariant();
    // Without a loaded list, the domain is not full and has no ratio.
    QTest::newRow("mailboxes not loaded") << qint64(5) << -1 << false << QVariant();
}

void DashboardDataTest::mailboxesAgainstLimit()
{
    QFETCH(qint64, limit);
    QFETCH(int, count);
    QFETCH(bool, full);
    QFETCH(QVariant, ratio);
    DomainInsight insight{domain("acme.az", {}, limit), std::nullopt, std::nullopt, 0};
    if (count >= 0)
        insight.mailboxes = boxes(count);
    QCOMPARE(insight.mailFull(), full);
    // With no end date and no usage, attention here comes from a full domain alone.
    QCOMPARE(insight.needsAttention(QDateTime::currentDateTime()), full);
    QCOMPARE(insight.mailRatio().has_value(), ratio.isValid());
    if (ratio.isValid())
        QCOMPARE(*insight.mailRatio(), ratio.toDouble());
}

void DashboardDataTest::diskAndSuspension_data()
{
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<bool>("nearlyFull");
    QTest::addColumn<bool>("attention");
    // Nearly full begins at 90%: 900 of 1000 qualifies and 899 does not, and a limit of 0 never
    // does.
    QTest::newRow("900 of 1000") << qint64(900) << qint64(1000) << false << true << true;
    QTest::newRow("899 of 1000") << qint64(899) << qint64(1000) << false << false << false;
    QTest::newRow("no disk limit") << qint64(5000) << qint64(0) << false << false << false;
    // Suspension alone calls for attention, even with an empty disk.
    QTest::newRow("suspended, disk empty") << qint64(0) << qint64(1000) << true << false << true;
}

void DashboardDataTest::diskAndSuspension()
{
    QFETCH(qint64, used);
    QFETCH(qint64, limit);
    QFETCH(bool, suspended);
    QFETCH(bool, nearlyFull);
    QFETCH(bool, attention);
    const DomainInsight insight{domain("acme.az"), usage(used, limit, suspended), std::nullopt, 0};
    QCOMPARE(insight.diskNearlyFull(), nearlyFull);
    QCOMPARE(insight.needsAttention(QDateTime::currentDateTime()), attention);
}

// Domains without loaded mailboxes add their staff counts; one unlimited domain makes the
// limit total unknown.
void DashboardDataTest::totals()
{
    DashboardData data;
    data.domains = {
        DomainInsight{domain("a.az", {}, 10), std::nullopt, boxes(4), 7},
        DomainInsight{domain("b.az", {}, 5), std::nullopt, std::nullopt, 3},
    };
    // a.az has 4 loaded mailboxes, and b.az has none loaded so it falls back to its 3 staff,
    // giving 7; the limits add to 10 + 5 = 15.
    QCOMPARE(data.mailboxTotal(), qint64(7));
    QCOMPARE(data.mailboxLimitTotal(), std::optional<qint64>(15));
    // c.az has no email limit, so the limit total becomes absent, while its 2 mailboxes raise the
    // total to 9.
    data.domains.append(DomainInsight{domain("c.az"), std::nullopt, boxes(2), 0});
    QCOMPARE(data.mailboxTotal(), qint64(9));
    QVERIFY(!data.mailboxLimitTotal());
}

void DashboardDataTest::noDomains()
{
    const DashboardData data;
    QCOMPARE(data.mailboxTotal(), qint64(0));
    // With no domains, the limit total is 0 rather than absent.
    QCOMPARE(data.mailboxLimitTotal(), std::optional<qint64>(0));
    QVERIFY(data.needsAttention(QDateTime::currentDateTime()).isEmpty());
}

void DashboardDataTest::unpaidInvoices()
{
    DashboardData data;
    const auto invoice = [](qint64 id, const QString &status, double total) {
        return CorvaneInvoice::parse(QJsonObject{{"id", id}, {"status", status}, {"total", total}});
    };
    // Only the status "unpaid" in exactly that case counts, so "Unpaid" is left out, and the list
    // keeps its order.
    data.invoices = {invoice(1, "paid", 50), invoice(2, "unpaid", 0.1), invoice(3, "Unpaid", 9),
                     invoice(4, "unpaid", 0.2), invoice(5, "cancelled", 7)};
    const QList<CorvaneInvoice> unpaid = data.unpaid();
    QCOMPARE(unpaid.size(), 2);
    QCOMPARE(unpaid.at(0).id(), qint64(2));
    QCOMPARE(unpaid.at(1).id(), qint64(4));
    // 0.1 + 0.2 sums to a binary fraction just above 0.3, which money still prints as 0.30.
    QCOMPARE(vexlo::money(data.unpaidTotal()), QStringLiteral("0.30"));
}

void DashboardDataTest::money_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("whole hundred") << 100.0 << "100";
    QTest::newRow("half") << 12.5 << "12.50";
    // Whole amounts print without decimals, while 9.999 rounds to 10 yet keeps two decimals
    // because it was not whole.
    QTest::newRow("rounds up to a whole number, keeps decimals") << 9.999 << "10.00";
    QTest::newRow("binary fraction sum") << 0.1 + 0.2 << "0.30";
    QTest::newRow("large, no grouping") << 1234567.25 << "1234567.25";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -3.5 << "-3.50";
    // NaN prints as 0, like zero.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0";
}

void DashboardDataTest::money()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(vexlo::money(amount), text);
}

QTEST_GUILESS_MAIN(DashboardDataTest)
#include "tst_dashboard_data.moc"
