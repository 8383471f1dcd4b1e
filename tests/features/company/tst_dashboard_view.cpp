/*
 * Checks the text, tone and value fields that the static helpers of DashboardView derive from
 * domain insights, megabyte counts, unpaid counts and invoices. Each case is built by the local
 * insight and disk helpers around one fixed moment, now, and every helper call receives that same
 * moment, so day counts never depend on the machine clock. Each data-driven slot pairs a _data
 * table with a slot that fetches one row and compares one helper's output. The time zone is set
 * once before any slot runs, so every date is read in the same zone.
 */
#include "features/company/DashboardView.h"
#include "support/ModelFixture.h"

#include <QJsonObject>
#include <QtTest>

using namespace vexlo;

// Lets DomainInsight serve as a QTest column type, which the attention and card tables need to
// carry whole insights in their rows.
Q_DECLARE_METATYPE(vexlo::DomainInsight)

namespace {

// The reference moment for every case: insight places entitled_until this many days away from it,
// and the view helpers are given the same value, so "5 days left" comes straight from an offset of
// 5.
const QDateTime now = QDateTime(QDate(2026, 6, 10), QTime(9, 0));

// A domain `days` days from its end (none below -1000), with an email limit (none below 0).
DomainInsight insight(qint64 days, qint64 limit = -1, std::optional<int> mailboxes = std::nullopt,
                      std::optional<ServiceUsage> usage = std::nullopt, const QString &name = "acme.az")
{
    // The "business" plan is fixed here because domainCardBars expects it back in the card's plan
    // field for every row.
    QJsonObject object{{"domain", name}, {"plan", "business"}, {"corvane_service_id", 3}};
    // Offsets of -1000 or less leave entitled_until out, so the domain has no end. The disk-only
    // tr row uses -1000 and the "no end" card row uses -5000 for this.
    if (days > -1000)
        object.insert("entitled_until", now.addDays(days).toString(Qt::ISODate));
    // A negative limit leaves email_limit out, which is the case the card shows as "unlimited"
    // mailboxes.
    if (limit >= 0)
        object.insert("email_limit", limit);
    // The third and fourth fields of the insight are left empty and zero; only the parsed domain
    // and the optional usage vary between cases.
    DomainInsight made{CompanyDomain::parse(object), usage, std::nullopt, 0};
    // Only the number of mailboxes matters here, so that many copies of one mailbox parsed from an
    // empty object are stored. For example, insight(100, 10, 9, ...) gives the card 9 of 10
    // mailboxes.
    if (mailboxes)
        made.mailboxes = QList<CorvaneMailbox>(*mailboxes, CorvaneMailbox::parse({}));
    return made;
}

// Builds usage from megabyte figures. With no limit, disk_limit_mb is left out, which gives the
// "unlimited" disk case. The suspended flag is what makes the attention text read "Suspended".
ServiceUsage disk(qint64 used, std::optional<qint64> limit, bool suspended = false)
{
    QJsonObject object{{"disk_used_mb", used}, {"suspended", suspended}};
    if (limit)
        object.insert("disk_limit_mb", *limit);
    return ServiceUsage::parse(object);
}

// Dereferences the optional result of languageFromCode, so callers may pass only codes it knows;
// the tables use en, ru, az and tr.
L language(const QString &code) { return lookupL(*languageFromCode(code)); }

} // namespace

// What the dashboard writes of its data: attention reasons, domain cards, the unpaid card and
// invoice rows, in the four languages where counts are involved.
class DashboardViewTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before any slot, so dates that are written without a zone offset, and the day
    // boundaries around now, resolve the same way on every machine.
    void initTestCase() { test::useLocalTimeZone("Asia/Baku"); }
    void attentionReason_data();
    void attentionReason();
    void atMostThreeAttentionRows();
    void megabytes_data();
    void megabytes();
    void domainCardBars_data();
    void domainCardBars();
    void domainCardDays_data();
    void domainCardDays();
    void unpaidCard_data();
    void unpaidCard();
    void invoiceRows_data();
    void invoiceRows();
};

// Each row encodes a precedence of reasons. Suspension wins over expiry, and days left win over
// full mailboxes. Full mailboxes only speak at 40 days from the end. A disk at 950 of 1000 MB gets
// its own text, even on a domain with no end date.
void DashboardViewTest::attentionReason_data()
{
    QTest::addColumn<DomainInsight>("domain");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("suspended and expired: suspended") << insight(-3, -1, std::nullopt, disk(1, 10, true)) << "en"
                                                      << "acme.az · Suspended";
    QTest::newRow("expired") << insight(-1) << "en" << "acme.az · Expired";
    QTest::newRow("5 days left and mailboxes full: the days") << insight(5, 5, 5) << "en" << "acme.az · 5 days left";
    QTest::newRow("one day left") << insight(1) << "en" << "acme.az · 1 day left";
    QTest::newRow("ends today") << insight(0) << "en" << "acme.az · 0 days left";
    QTest::newRow("ru: 2 days") << insight(2) << "ru" << "acme.az · осталось 2 дня";
    QTest::newRow("ru: 1 day") << insight(1) << "ru" << "acme.az · остался 1 день";
    QTest::newRow("ru: 5 days") << insight(5) << "ru" << "acme.az · осталось 5 дней";
    QTest::newRow("az") << insight(3) << "az" << "acme.az · 3 gün qalıb";
    QTest::newRow("mailboxes full only") << insight(40, 5, 5) << "en"
                                         << "acme.az · The package mailbox limit is reached. Upgrade the package at Corvane.";
    QTest::newRow("disk nearly full only: its own text") << insight(40, -1, std::nullopt, disk(950, 1000)) << "en"
                                                         << "acme.az · Disk almost full";
    QTest::newRow("disk nearly full, tr") << insight(-1000, -1, std::nullopt, disk(950, 1000)) << "tr"
                                          << "acme.az · Disk neredeyse dolu";
}

void DashboardViewTest::attentionReason()
{
    QFETCH(DomainInsight, domain);
    QFETCH(QString, language);
    QFETCH(QString, text);
    // Checked first so that every row describes a domain the dashboard would really list, not just
    // a string that attentionText happens to produce.
    QVERIFY(domain.needsAttention(now));
    QCOMPARE(DashboardView::attentionText(domain, ::language(language), now), text);
}

// Five domains at 0 to 4 days plus one calm domain at 300 days must give exactly three rows, d0,
// d1 and d2. The calm domain is not counted, and the rows past three are dropped.
void DashboardViewTest::atMostThreeAttentionRows()
{
    DashboardData data;
    for (int i = 0; i < 5; ++i)
        data.domains.append(insight(i, -1, std::nullopt, std::nullopt, QStringLiteral("d%1.az").arg(i)));
    // Inserting at index 1 places calm.az between d0 and d1, so the expected rows only match if it
    // is left out rather than taking one of the three places.
    data.domains.insert(1, insight(300, -1, std::nullopt, std::nullopt, "calm.az"));
    const QVariantList rows = DashboardView::attentionRows(data, LEn(), now);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).toMap().value("text").toString(), "d0.az · 0 days left");
    QCOMPARE(rows.at(1).toMap().value("text").toString(), "d1.az · 1 day left");
    QCOMPARE(rows.at(2).toMap().value("text").toString(), "d2.az · 2 days left");
}

// Values under 1024 stay in MB, so 1023 is still "1023 MB". From 1024 up the value is divided by
// 1024 and shown with at most one decimal, with a trailing zero dropped. For example, 1536 gives
// 1.5, 2048 gives 2, and 1100/1024 = 1.074 gives 1.1.
void DashboardViewTest::megabytes_data()
{
    QTest::addColumn<qint64>("mb");
    QTest::addColumn<QString>("text");
    QTest::newRow("512") << qint64(512) << "512 MB";
    QTest::newRow("1000") << qint64(1000) << "1000 MB";
    QTest::newRow("1023") << qint64(1023) << "1023 MB";
    QTest::newRow("1024") << qint64(1024) << "1 GB";
    QTest::newRow("1536") << qint64(1536) << "1.5 GB";
    QTest::newRow("2048") << qint64(2048) << "2 GB";
    QTest::newRow("1100") << qint64(1100) << "1.1 GB";
}

void DashboardViewTest::megabytes()
{
    QFETCH(qint64, mb);
    QFETCH(QString, text);
    QCOMPARE(DashboardView::megabytes(mb), text);
}

// mailRatio is used mailboxes over the limit. At 9/10 = 0.9 the tone is warning; 10/10 = 1.0 gives
// danger and mailFull; 1/10 = 0.1 stays accent. The disk tone turns to warning at 950/1000 = 95%,
// while 900/1024 ≈ 88% stays accent. Without a limit the ratio is 0 and the text says unlimited.
void DashboardViewTest::domainCardBars_data()
{
    QTest::addColumn<DomainInsight>("domain");
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("diskTone");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<double>("mailRatio");
    QTest::addColumn<QString>("mailTone");
    QTest::addColumn<bool>("mailFull");
    QTest::newRow("900 of 1 GB, 9 of 10 mailboxes") << insight(100, 10, 9, disk(900, 1024)) << "900 MB / 1 GB" << "accent"
                                                    << "9 / 10" << 0.9 << "warning" << false;
    QTest::newRow("2.5 of 10 GB, 10 of 10 mailboxes") << insight(100, 10, 10, disk(2560, 10240)) << "2.5 GB / 10 GB"
                                                      << "accent" << "10 / 10" << 1.0 << "danger" << true;
    QTest::newRow("no disk limit, no mailbox limit") << insight(100, -1, 3, disk(700, std::nullopt))
                                                     << "700 MB / unlimited" << "accent" << "3 / unlimited" << 0.0
                                                     << "accent" << false;
    QTest::newRow("disk 95% full") << insight(100, 10, 1, disk(950, 1000)) << "950 MB / 1000 MB" << "warning" << "1 / 10"
                                   << 0.1 << "accent" << false;
    // With neither usage nor mailboxes, both bars show an em dash and a zero ratio, even though a
    // mailbox limit of 10 is set.
    QTest::newRow("nothing loaded") << insight(100, 10) << "—" << "accent" << "—" << 0.0 << "accent" << false;
}

void DashboardViewTest::domainCardBars()
{
    QFETCH(DomainInsight, domain);
    QFETCH(QString, disk);
    QFETCH(QString, diskTone);
    QFETCH(QString, mail);
    QFETCH(double, mailRatio);
    QFETCH(QString, mailTone);
    QFETCH(bool, mailFull);
    const QVariantMap card = DashboardView::domainCard(domain, LEn(), now);
    QCOMPARE(card.value("diskValue").toString(), disk);
    QCOMPARE(card.value("diskTone").toString(), diskTone);
    QCOMPARE(card.value("mailValue").toString(), mail);
    QCOMPARE(card.value("mailRatio").toDouble(), mailRatio);
    QCOMPARE(card.value("mailTone").toString(), mailTone);
    QCOMPARE(card.value("mailFull").toBool(), mailFull);
    QCOMPARE(card.value("plan").toString(), "business");
}

// The warning band ends at 10 days inclusive: 10 days is warning and 11 days is tertiary. Any
// negative offset reads "Expired" in danger. A domain with no end gives an empty text and an empty
// tone.
void DashboardViewTest::domainCardDays_data()
{
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tone");
    QTest::newRow("expired: red") << qint64(-2) << "Expired" << "danger";
    QTest::newRow("10 days: warning") << qint64(10) << "10 days left" << "warning";
    QTest::newRow("11 days: quiet") << qint64(11) << "11 days left" << "tertiary";
    QTest::newRow("no end: nothing") << qint64(-5000) << "" << "";
}

void DashboardViewTest::domainCardDays()
{
    QFETCH(qint64, days);
    QFETCH(QString, text);
    QFETCH(QString, tone);
    const QVariantMap card = DashboardView::domainCard(insight(days), LEn(), now);
    QCOMPARE(card.value("daysText").toString(), text);
    QCOMPARE(card.value("daysTone").toString(), tone);
}

// A count of 1 gives a title with no number in both en and ru. The ru rows 1, 3, 5 and 21 each
// pick a count form, and 21 uses the same noun form as 1 but keeps the number.
void DashboardViewTest::unpaidCard_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("en one") << 1 << "en" << "Unpaid invoice";
    QTest::newRow("en three") << 3 << "en" << "3 unpaid invoices";
    QTest::newRow("ru one") << 1 << "ru" << "Неоплаченный счёт";
    QTest::newRow("ru three") << 3 << "ru" << "3 неоплаченных счёта";
    QTest::newRow("ru five") << 5 << "ru" << "5 неоплаченных счетов";
    QTest::newRow("ru twenty-one") << 21 << "ru" << "21 неоплаченный счёт";
    QTest::newRow("az two") << 2 << "az" << "2 ödənilməmiş faktura";
}

void DashboardViewTest::unpaidCard()
{
    QFETCH(int, count);
    QFETCH(QString, language);
    QFETCH(QString, title);
    QCOMPARE(DashboardView::unpaidTitle(count, ::language(language)), title);
}

// The title uses the summary unless it is only whitespace, then "Invoice #" with the number, then
// the id. Whether the total is a whole number decides the format: 100 gives "100", but 9.999 is
// not whole, so it gets two decimals and rounds to "10.00". The subtitle is "time · status", or
// the status alone when there is no date.
void DashboardViewTest::invoiceRows_data()
{
    QTest::addColumn<QJsonObject>("invoice");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("amount");
    QTest::newRow("unpaid with summary") << QJsonObject{{"id", 1}, {"status", "unpaid"}, {"total", 100.5}, {"summary", "Hosting"}, {"date", "2026-06-10T08:00:00"}}
                                         << "Hosting" << "unpaid" << "08:00 · Unpaid" << "100.50 ₼";
    QTest::newRow("blank summary: the number") << QJsonObject{{"id", 2}, {"status", "paid"}, {"total", 100}, {"summary", "  "}, {"number", "INV-9"}}
                                               << "Invoice #INV-9" << "paid" << "Paid" << "100 ₼";
    QTest::newRow("no number: the id") << QJsonObject{{"id", 3}, {"status", "cancelled"}, {"total", 9.999}}
                                       << "Invoice #3" << "cancelled" << "Cancelled" << "10.00 ₼";
    // Regression: a refunded invoice without a date began its subtitle with " · ".
    QTest::newRow("refunded without a date: the status alone") << QJsonObject{{"id", 4}, {"status", "refunded"}, {"total", 1}}
                                                              << "Invoice #4" << "other" << "Other" << "1 ₼";
}

void DashboardViewTest::invoiceRows()
{
    QFETCH(QJsonObject, invoice);
    QFETCH(QString, title);
    QFETCH(QString, status);
    QFETCH(QString, subtitle);
    QFETCH(QString, amount);
    // The first row's date is shown only as its time of day, 08:00. The unknown "refunded" status
    // maps to the "other" key and label.
    const QVariantMap row = DashboardView::invoiceRow(CorvaneInvoice::parse(invoice), LEn(), now);
    QCOMPARE(row.value("title").toString(), title);
    QCOMPARE(row.value("status").toString(), status);
    QCOMPARE(row.value("subtitle").toString(), subtitle);
    QCOMPARE(row.value("amount").toString(), amount);
}

// Runs the tests under a QCoreApplication, with no GUI objects.
QTEST_GUILESS_MAIN(DashboardViewTest)
#include "tst_dashboard_view.moc"
