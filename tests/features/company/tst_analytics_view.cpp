/*
 * Checks the pure helpers of the company analytics view, which turn a parsed CompanyAnalytics
 * answer into captions, key-figure tiles, day and hour bars, coverage lines and member rows. Each
 * data-driven slot pairs a _data table with a test that fetches its columns by name, so names and
 * types must match between the two. The builders in the anonymous namespace produce JSON the
 * parser accepts, and every expectation is an exact string or fraction, so a change in wording,
 * rounding or scaling shows up here in each language tested.
 */
#include "features/company/AnalyticsView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace vexlo;

// Hours of today with mail: (hour, received, sent).
using Busy = QList<std::tuple<int, qint64, qint64>>;
// Registers Busy with the meta-type system so QTest can hold it as a column type; addColumn<Busy>
// needs this declaration.
Q_DECLARE_METATYPE(Busy)

namespace {

// Dereferences the result of languageFromCode directly, so the tables below pass only the codes
// "en", "tr" and "ru".
L language(const QString &code) { return lookupL(*languageFromCode(code)); }

// A received/sent pair under the keys the parser reads; it is reused for days, hours, totals and
// member counts.
QJsonObject inOut(qint64 received, qint64 sent) { return QJsonObject{{"received", received}, {"sent", sent}}; }

// `days` days of the series ending on 2026-03-08, each with one received and one sent mail.
QJsonArray series(int days)
{
    QJsonArray list;
    const QDate last(2026, 3, 8);
    for (int i = 0; i < days; ++i) {
        QJsonObject day = inOut(1, 1);
        // Dates are counted back from the last day: with days = 3, i - days + 1 runs -2, -1, 0, so
        // the final entry is the last day.
        day.insert("date", last.addDays(i - days + 1).toString(Qt::ISODate));
        list.append(day);
    }
    return list;
}

// Today's hours from totals given as {hour: {received, sent}}.
QList<InOut> hours(const Busy &busy)
{
    QJsonArray list;
    for (const auto &[hour, received, sent] : busy) {
        QJsonObject entry = inOut(received, sent);
        entry.insert("hour", hour);
        list.append(entry);
    }
    // Going through CompanyAnalytics::parse means the hour helpers see today's hours exactly as
    // the parser produces them from the JSON.
    return CompanyAnalytics::parse(QJsonObject{{"hours", list}}).hours();
}

// A row without the key gives an empty string, so a missing caption compares as "".
QStringList texts(const QVariantList &rows, const char *key)
{
    QStringList found;
    for (const QVariant &row : rows)
        found.append(row.toMap().value(key).toString());
    return found;
}

} // namespace

// The figures, captions, chart bars and member rows of the company analytics.
class AnalyticsViewTest : public QObject {
    Q_OBJECT
private slots:
    void comparisonCaption_data();
    void comparisonCaption();
    void dailyAverage_data();
    void dailyAverage();
    void keyFiguresOfAnAnswer();
    void keyFigureColumns_data();
    void keyFigureColumns();
    void dayLabels_data();
    void dayLabels();
    void dayBarsShareTheBusiestCount();
    void hourChart_data();
    void hourChart();
    void coverage_data();
    void coverage();
    void memberRows_data();
    void memberRows();
};

void AnalyticsViewTest::comparisonCaption_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<qint64>("today");
    QTest::addColumn<QVariant>("yesterday");
    QTest::addColumn<QString>("caption");
    // The caption carries the size of the difference and an arrow for its direction: 5 against 8
    // gives 3 with a down arrow; with no figure for yesterday the caption is empty.
    QTest::newRow("5 vs 8: down 3") << "en" << qint64(5) << QVariant(qint64(8)) << "↓ 3 vs yesterday";
    QTest::newRow("8 vs 5: up 3") << "en" << qint64(8) << QVariant(qint64(5)) << "↑ 3 vs yesterday";
    QTest::newRow("equal") << "en" << qint64(4) << QVariant(qint64(4)) << "same as yesterday";
    QTest::newRow("no yesterday: nothing") << "en" << qint64(4) << QVariant() << "";
    QTest::newRow("tr puts the number last") << "tr" << qint64(8) << QVariant(qint64(5)) << "↑ düne göre 3";
    QTest::newRow("ru equal") << "ru" << qint64(0) << QVariant(qint64(0)) << "как вчера";
}

void AnalyticsViewTest::comparisonCaption()
{
    QFETCH(QString, lang);
    QFETCH(qint64, today);
    QFETCH(QVariant, yesterday);
    QFETCH(QString, caption);
    // An invalid QVariant in the row becomes std::nullopt, the case with no figure for yesterday.
    const std::optional<qint64> before = yesterday.isValid() ? std::optional<qint64>(yesterday.toLongLong()) : std::nullopt;
    QCOMPARE(analyticsview::comparison(today, before, language(lang)), caption);
}

void AnalyticsViewTest::dailyAverage_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QString>("caption");
    QTest::newRow("10 in 7 days: 1") << qint64(10) << qint64(7) << "1 a day on average";
    QTest::newRow("11 in 7 days: 2") << qint64(11) << qint64(7) << "2 a day on average";
    // Averages round half up: 7 / 2 = 3.5 gives 4, 11 / 7 ≈ 1.57 gives 2, 17 / 14 ≈ 1.21 gives 1;
    // a 0-day period shows a dash instead.
    QTest::newRow("a half goes up: 7 in 2 days") << qint64(7) << qint64(2) << "4 a day on average";
    QTest::newRow("just under a half goes down: 17 in 14 days") << qint64(17) << qint64(14) << "1 a day on average";
    QTest::newRow("nothing") << qint64(0) << qint64(30) << "0 a day on average";
    QTest::newRow("a period of 0 days: no division") << qint64(12) << qint64(0) << "— a day on average";
}

void AnalyticsViewTest::dailyAverage()
{
    QFETCH(qint64, total);
    QFETCH(qint64, days);
    QFETCH(QString, caption);
    QCOMPARE(analyticsview::averageCaption(total, days, LEn()), caption);
    // The numeric average has a value exactly when the period has at least one day, the same case
    // in which the caption shows a number.
    QCOMPARE(analyticsview::dailyAverage(total, days).has_value(), days > 0);
}

// The five tiles in order, their values grouped the language's way and the period counted in
// the plural of the language.
void AnalyticsViewTest::keyFiguresOfAnAnswer()
{
    // A one-day period whose totals equal today's, so each average caption repeats the period
    // count: 12480 against 12000 gives up 480, 7 against 9 gives down 2. The average caption
    // prints 12480 without grouping while the tile value is grouped.
    const CompanyAnalytics analytics = CompanyAnalytics::parse(QJsonObject{
        {"days", 1},
        {"totals", QJsonObject{{"today", inOut(12480, 7)}, {"yesterday", inOut(12000, 9)},
                               {"period", inOut(12480, 7)}, {"unread", 3}}}});
    const QVariantList en = analyticsview::kpis(analytics, LEn());
    QCOMPARE(texts(en, "label"), QStringList({"Received today", "Sent today", "Received in 1 day", "Sent in 1 day", "Unread"}));
    QCOMPARE(texts(en, "value"), QStringList({"12,480", "7", "12,480", "7", "3"}));
    QCOMPARE(texts(en, "caption"), QStringList({"↑ 480 vs yesterday", "↓ 2 vs yesterday", "12480 a day on average",
                                                "7 a day on average", "right now, all mailboxes"}));
    // Only the first two tiles are checked for the accent: the first has it, the second does not.
    QCOMPARE(en.first().toMap().value("accent").toBool(), true);
    QCOMPARE(en.at(1).toMap().value("accent").toBool(), false);

    const QVariantList ru = analyticsview::kpis(analytics, LRu());
    // Russian groups thousands with a no-break space, U+00A0, not a plain space.
    QCOMPARE(ru.first().toMap().value("value").toString(), QString("12") + QChar(0x00A0) + "480");
    QCOMPARE(ru.at(2).toMap().value("label").toString(), "Получено за 1 дн.");
    QCOMPARE(LEn().analyticsDays(30), "30 days");
    QCOMPARE(LEn().analyticsDays(1), "1 day");
    QCOMPARE(LAz().analyticsSentIn(14), "14 gündə göndərilən");
}

void AnalyticsViewTest::keyFigureColumns_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    // The thresholds traced by these rows: 900 and wider gives five columns, 560 to 899 gives
    // three, below 560 gives two.
    QTest::newRow("900: five") << 900.0 << 5;
    QTest::newRow("899: three") << 899.0 << 3;
    QTest::newRow("560: three") << 560.0 << 3;
    QTest::newRow("559: two") << 559.0 << 2;
}

void AnalyticsViewTest::keyFigureColumns()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QCOMPARE(analyticsview::kpiColumns(width), columns);
}

void AnalyticsViewTest::dayLabels_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<int>>("labelled");
    QTest::newRow("7 days: every day") << 7 << QList<int>{0, 1, 2, 3, 4, 5, 6};
    // Labels are spaced back from the last bar, so the last day is always labelled: ten days at
    // every second bar gives 9, 7, 5, 3, 1, and thirty days at every third gives 29 down to 2.
    QTest::newRow("10 days: every second from the last") << 10 << QList<int>{1, 3, 5, 7, 9};
    QTest::newRow("14 days: every second") << 14 << QList<int>{1, 3, 5, 7, 9, 11, 13};
    QTest::newRow("30 days: every third from the last")
        << 30 << QList<int>{2, 5, 8, 11, 14, 17, 20, 23, 26, 29};
    QTest::newRow("no days: nothing") << 0 << QList<int>{};
}

void AnalyticsViewTest::dayLabels()
{
    QFETCH(int, days);
    QFETCH(QList<int>, labelled);
    const CompanyAnalytics analytics = CompanyAnalytics::parse(QJsonObject{{"series", series(days)}});
    const QVariantList bars = analyticsview::dayBars(analytics.series(), LEn());
    // There is one bar per day, labelled or not.
    QCOMPARE(bars.size(), days);
    QList<int> shown;
    for (int i = 0; i < bars.size(); ++i) {
        if (!bars.at(i).toMap().value("label").toString().isEmpty())
            shown.append(i);
    }
    QCOMPARE(shown, labelled);
    if (days > 0) {
        QCOMPARE(bars.last().toMap().value("label").toString(), "Mar 8");
        // Every generated day has one received and one sent mail, so the first bar's tooltip is
        // its date in the en-US "MMM d" form followed by ": 1 / 1".
        QCOMPARE(bars.first().toMap().value("tooltip").toString(),
                 QLocale(QLocale::English, QLocale::UnitedStates)
                         .toString(QDate(2026, 3, 8).addDays(1 - days), QStringLiteral("MMM d"))
                     + ": 1 / 1");
    }
}

// A day's two bars are shares of the period's busiest count; a day without mail keeps a sliver.
void AnalyticsViewTest::dayBarsShareTheBusiestCount()
{
    // The busiest single count across both days is 8, so 8 gives 1.0, 2 gives 0.25 and 4 gives
    // 0.5, while 0 is drawn at thinnestBar rather than at nothing.
    QJsonArray days{QJsonObject{{"date", "2026-03-07"}, {"received", 8}, {"sent", 2}},
                    QJsonObject{{"date", "2026-03-08"}, {"received", 0}, {"sent", 4}}};
    const QVariantList bars =
        analyticsview::dayBars(CompanyAnalytics::parse(QJsonObject{{"series", days}}).series(), LRu());
    QCOMPARE(bars.at(0).toMap().value("received").toDouble(), 1.0);
    QCOMPARE(bars.at(0).toMap().value("sent").toDouble(), 0.25);
    QCOMPARE(bars.at(1).toMap().value("received").toDouble(), analyticsview::thinnestBar);
    QCOMPARE(bars.at(1).toMap().value("sent").toDouble(), 0.5);
    QCOMPARE(bars.at(1).toMap().value("tooltip").toString(), "8 мар.: 0 / 4");
}

void AnalyticsViewTest::hourChart_data()
{
    QTest::addColumn<Busy>("busy");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<double>>("fractions"); // of the hours 0, 9, 14 and 23
    // With no mail, every hour is drawn at the 0.012 sliver and the caption says no mail has
    // arrived yet.
    QTest::newRow("all zero: slivers")
        << Busy{} << "No mail yet today."
        << QList<double>{0.012, 0.012, 0.012, 0.012};
    // An hour's bar uses received plus sent: 9 and 14 both total 4 and reach 1.0, while 23 totals
    // 1 and gets 0.25; of the tied hours the caption names 9.
    QTest::newRow("a tie names the earlier hour")
        << Busy{{9, 3, 1}, {14, 2, 2}, {23, 1, 0}} << "Busiest hour: 09:00–10:00"
        << QList<double>{0.012, 1.0, 1.0, 0.25};
    // The hour after 23 is written as 00:00, and hour 0 with a total of 1 against 4 gets 0.25.
    QTest::newRow("busiest at 23 ends at midnight")
        << Busy{{0, 1, 0}, {23, 2, 2}} << "Busiest hour: 23:00–00:00"
        << QList<double>{0.25, 0.012, 0.012, 1.0};
}

void AnalyticsViewTest::hourChart()
{
    QFETCH(Busy, busy);
    QFETCH(QString, caption);
    QFETCH(QList<double>, fractions);
    const QList<InOut> today = hours(busy);
    QCOMPARE(analyticsview::hourCaption(today, LEn()), caption);
    const QVariantList bars = analyticsview::hourBars(today);
    QCOMPARE(bars.size(), 24);
    const QList<int> checked{0, 9, 14, 23};
    for (int i = 0; i < checked.size(); ++i)
        QCOMPARE(bars.at(checked.at(i)).toMap().value("fraction").toDouble(), fractions.at(i));
    // Hour 7 has no entry in any row, so its tooltip shows 0 / 0.
    QCOMPARE(bars.at(7).toMap().value("tooltip").toString(), "07:00 — 0 / 0");
}

void AnalyticsViewTest::coverage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<qint64>("counted");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("banner");
    // The banner counts the mailboxes left out, total minus counted, and is empty when none are
    // missing; English and Russian switch word forms between one and several.
    QTest::newRow("all counted: no warning") << "en" << qint64(5) << qint64(5) << "5 of 5 mailboxes counted" << "";
    QTest::newRow("3 of 5")
        << "en" << qint64(3) << qint64(5) << "3 of 5 mailboxes counted"
        << "2 mailboxes have no numbers: they have not signed in to Vexlo yet or their password changed.";
    QTest::newRow("one missing of one")
        << "en" << qint64(0) << qint64(1) << "0 of 1 mailbox counted"
        << "1 mailbox has no numbers: it has not signed in to Vexlo yet or its password changed.";
    QTest::newRow("ru one missing")
        << "ru" << qint64(20) << qint64(21) << "Учтено ящиков: 20 из 21"
        << "Нет данных по 1 ящику: он ещё не входил в Vexlo или сменил пароль.";
    QTest::newRow("ru three missing")
        << "ru" << qint64(0) << qint64(3) << "Учтено ящиков: 0 из 3"
        << "Нет данных по 3 ящикам: они ещё не входили в Vexlo или сменили пароль.";
}

void AnalyticsViewTest::coverage()
{
    QFETCH(QString, lang);
    QFETCH(qint64, counted);
    QFETCH(qint64, total);
    QFETCH(QString, status);
    QFETCH(QString, banner);
    const L l = language(lang);
    const QJsonObject coverage{{"counted", counted}, {"total", total}};
    QCOMPARE(analyticsview::statusLine(CompanyAnalytics::parse(QJsonObject{{"coverage", coverage}}), l), status);
    QCOMPARE(analyticsview::missingBanner(counted, total, l), banner);
    // The time of the count follows the line.
    const QDateTime at(QDate(2026, 3, 8), QTime(14, 5));
    // With generated_at present, the status line gains the time of the count as hours and minutes,
    // built here from analyticsAsOf so the expectation follows the translation.
    const CompanyAnalytics stamped =
        CompanyAnalytics::parse(QJsonObject{{"coverage", coverage}, {"generated_at", at.toString(Qt::ISODate)}});
    QCOMPARE(analyticsview::statusLine(stamped, l), status + l.analyticsAsOf("14:05"));
}

void AnalyticsViewTest::memberRows_data()
{
    QTest::addColumn<QJsonObject>("member");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<QString>("unread");
    QTest::addColumn<QString>("lastActivity");
    // The padded name and position check trimming; of the two activity times the sent one is
    // later, so it is the one shown.
    const QJsonObject counts{{"today", inOut(3, 1)}, {"period", inOut(30, 10)}};
    QJsonObject ok = counts;
    ok.insert("email", "ann@acme.az");
    ok.insert("name", " Ann Lee ");
    ok.insert("position", " Sales ");
    ok.insert("unread", 4);
    ok.insert("last_received_at", QDateTime(QDate(2026, 3, 7), QTime(16, 20)).toString(Qt::ISODate));
    ok.insert("last_sent_at", QDateTime(QDate(2026, 3, 8), QTime(9, 5)).toString(Qt::ISODate));
    QTest::newRow("counted: address and position, the later activity")
        << ok << "Ann Lee" << "ann@acme.az · Sales" << true << "4" << "Mar 8 09:05";
    // A blank name falls back to the part of the address before the at sign, a blank position
    // leaves only the address in the subtitle, and missing unread and times show a dash.
    QJsonObject bare{{"email", "bob@acme.az"}, {"name", "  "}, {"position", " "}, {"status", "ok"}};
    QTest::newRow("no name, no position, nothing known")
        << bare << "bob" << "bob@acme.az" << true << "—" << "—";
    // Each of these statuses makes the member uncounted and replaces the subtitle with the status
    // text.
    const QList<std::pair<const char *, const char *>> statuses{
        {"not_in_vexlo", "Not in Vexlo yet"},
        {"auth_failed", "Password changed — must sign in again"},
        {"unavailable", "Mail server did not respond"}};
    for (const auto &[status, text] : statuses) {
        QJsonObject member = ok;
        member.insert("status", status);
        QTest::newRow(status) << member << "Ann Lee" << text << false << "4" << "Mar 8 09:05";
    }
    // A status outside that list also leaves the member uncounted, but the subtitle keeps the
    // address and position.
    QJsonObject other = ok;
    other.insert("status", "paused");
    QTest::newRow("another status: not counted, the address shows")
        << other << "Ann Lee" << "ann@acme.az · Sales" << false << "4" << "Mar 8 09:05";
}

void AnalyticsViewTest::memberRows()
{
    QFETCH(QJsonObject, member);
    QFETCH(QString, label);
    QFETCH(QString, subtitle);
    QFETCH(bool, counted);
    QFETCH(QString, unread);
    QFETCH(QString, lastActivity);
    // The row is built from MemberStats::parse, so trimming and fallbacks are tested through the
    // same parsing the app uses.
    const QVariantMap row = analyticsview::memberRow(MemberStats::parse(member), LEn());
    QCOMPARE(row.value("label").toString(), label);
    QCOMPARE(row.value("subtitle").toString(), subtitle);
    QCOMPARE(row.value("counted").toBool(), counted);
    QCOMPARE(row.value("unread").toString(), unread);
    QCOMPARE(row.value("lastActivity").toString(), lastActivity);
}

// QTEST_MAIN creates the application object Qt Test picks for this build, rather than the GUI-less
// one.
QTEST_MAIN(AnalyticsViewTest)
#include "tst_analytics_view.moc"
