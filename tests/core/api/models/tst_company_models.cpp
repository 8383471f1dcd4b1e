/*
 * Tests the company models: CompanyMember and the CompanyMembers list with its mailbox state, the
 * InOut received/sent pair, CompanyAnalytics with its hour slots, dated series, totals and
 * per-member MemberStats, and PersonLoad. Each model is built from JSON through the local json
 * helper and the model's parse, mostly in data-driven slot pairs. These show which values are read
 * leniently (numeric text, reals cut to whole numbers, unreadable values giving 0 or no value),
 * which entries are silently dropped, and which wrong types make parse throw
 * parse::ModelTypeError. The last slot passes parsed models to a QQmlEngine and reads them through
 * one script function.
 */
#include "core/api/models/CompanyAnalytics.h"
#include "core/api/models/CompanyMembers.h"
#include "core/api/models/ParseRules.h"
#include "core/api/models/PersonLoad.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QtTest>

using namespace vexlo;

namespace {

// QJsonDocument::object() returns an empty object for invalid text or a non-object document, so
// each row's JSON must be valid for its test to mean anything.
QJsonObject json(const QByteArray &text) { return QJsonDocument::fromJson(text).object(); }

// Parses an ISO 8601 timestamp with its written Z or offset, for comparing instants in the
// expectations.
QDateTime utc(const char *text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); }

// "received/sent" of each slot that is not 0/0, as "hour=received/sent".
QString busyHours(const CompanyAnalytics &analytics)
{
    QStringList busy;
    // The index into hours() is the hour itself. For example, slot 0 with 2 received and slot 23
    // with 3 sent give "0=2/0 23=0/3", and when every slot is zero the result is empty.
    for (qsizetype hour = 0; hour < analytics.hours().size(); ++hour) {
        const InOut &slot = analytics.hours().at(hour);
        if (slot.received() != 0 || slot.sent() != 0)
            busy << QStringLiteral("%1=%2/%3").arg(hour).arg(slot.received()).arg(slot.sent());
    }
    return busy.join(QLatin1Char(' '));
}

} // namespace

// QtTest runs each private slot as a test, and a slot named X_data feeds rows to X.
class CompanyModelsTest : public QObject {
    Q_OBJECT
private slots:
    void memberMailboxAndSizes_data();
    void memberMailboxAndSizes();
    void memberLabel_data();
    void memberLabel();
    void memberValuesOfTheWrongTypeFail_data();
    void memberValuesOfTheWrongTypeFail();
    void membersState_data();
    void membersState();
    void inOutFromAnyValue_data();
    void inOutFromAnyValue();
    void hours_data();
    void hours();
    void seriesKeepsGoodDaysInOrderAsWritten();
    void totals_data();
    void totals();
    void analyticsDefaultsAndCoverage();
    void analyticsListsOfTheWrongTypeFail_data();
    void analyticsListsOfTheWrongTypeFail();
    void lastActivity_data();
    void lastActivity();
    void memberStatsStatus_data();
    void memberStatsStatus();
    void personLoad();
    void screensReadAnalyticsThroughProperties();
};

void CompanyModelsTest::memberMailboxAndSizes_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QVariant>("hasMailbox"); // invalid for no information
    QTest::addColumn<QVariant>("usedMb");
    QTest::addColumn<qint64>("sessions");
    // hasMailbox and usedMb are optional and are filled only by a JSON boolean or number, so
    // "true", 1 and "12" all leave them empty. sessions is a plain count that accepts numeric text
    // with surrounding spaces (" 3 " gives 3) and falls back to 0.
    QTest::newRow("has mailbox true") << QByteArray(R"({"has_mailbox": true, "used_mb": 12})")
                                      << QVariant(true) << QVariant(12.0) << qint64(0);
    QTest::newRow("has mailbox false") << QByteArray(R"({"has_mailbox": false, "used_mb": 0.5})")
                                       << QVariant(false) << QVariant(0.5) << qint64(0);
    QTest::newRow("text true is no information, text 12 no size")
        << QByteArray(R"({"has_mailbox": "true", "used_mb": "12"})") << QVariant() << QVariant()
        << qint64(0);
    QTest::newRow("1 is no information") << QByteArray(R"({"has_mailbox": 1})") << QVariant()
                                         << QVariant() << qint64(0);
    QTest::newRow("absent") << QByteArray("{}") << QVariant() << QVariant() << qint64(0);
    QTest::newRow("sessions as numeric text")
        << QByteArray(R"({"sessions": " 3 "})") << QVariant() << QVariant() << qint64(3);
    QTest::newRow("sessions unreadable") << QByteArray(R"({"sessions": "many"})") << QVariant()
                                         << QVariant() << qint64(0);
}

void CompanyModelsTest::memberMailboxAndSizes()
{
    QFETCH(QByteArray, member);
    QFETCH(QVariant, hasMailbox);
    QFETCH(QVariant, usedMb);
    QFETCH(qint64, sessions);
    const CompanyMember parsed = CompanyMember::parse(json(member));
    QCOMPARE(parsed.hasMailbox().has_value(), hasMailbox.isValid());
    if (hasMailbox.isValid())
        QCOMPARE(*parsed.hasMailbox(), hasMailbox.toBool());
    QCOMPARE(parsed.usedMb().has_value(), usedMb.isValid());
    if (usedMb.isValid())
        QCOMPARE(*parsed.usedMb(), usedMb.toDouble());
    QCOMPARE(parsed.sessions(), sessions);
}

void CompanyModelsTest::memberLabel_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QString>("label");
    QTest::newRow("trimmed name") << QByteArray(R"({"email": "ann@firm.az", "name": " Ann "})")
                                  << "Ann";
    QTest::newRow("blank name gives the local part")
        << QByteArray(R"({"email": "ann@firm.az", "name": "  "})") << "ann";
    QTest::newRow("no name gives the local part") << QByteArray(R"({"email": "ann@firm.az"})")
                                                  << "ann";
    QTest::newRow("address without at sign") << QByteArray(R"({"email": "postmaster"})")
                                             << "postmaster";
    QTest::newRow("before the first at sign") << QByteArray(R"({"email": "a@b@firm.az"})") << "a";
}

void CompanyModelsTest::memberLabel()
{
    QFETCH(QByteArray, member);
    QFETCH(QString, label);
    QCOMPARE(CompanyMember::parse(json(member)).label(), label);
}

void CompanyModelsTest::memberValuesOfTheWrongTypeFail_data()
{
    QTest::addColumn<QByteArray>("member");
    // Text fields must be JSON strings even when the value looks usable, such as a phone written
    // as a number, or parse throws.
    QTest::newRow("phone as a number") << QByteArray(R"({"email": "a@b", "phone": 994501234567})");
    QTest::newRow("name as a number") << QByteArray(R"({"email": "a@b", "name": 7})");
    QTest::newRow("position as a list") << QByteArray(R"({"email": "a@b", "position": []})");
}

void CompanyModelsTest::memberValuesOfTheWrongTypeFail()
{
    QFETCH(QByteArray, member);
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, CompanyMember::parse(json(member)));
}

void CompanyModelsTest::membersState_data()
{
    QTest::addColumn<QString>("mailboxes");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("ownerSessionNeeded");
    QTest::addColumn<bool>("linked");
    // The state text is matched exactly. Among these rows only "ok" makes mailboxes known, only
    // "owner_session" asks for the owner session and only "not_linked" clears linked, so
    // "unavailable" and the capitalised "OK" both give linked with nothing known.
    QTest::newRow("ok") << "ok" << true << false << true;
    QTest::newRow("owner_session") << "owner_session" << false << true << true;
    QTest::newRow("not_linked") << "not_linked" << false << false << false;
    QTest::newRow("unavailable") << "unavailable" << false << false << true;
    QTest::newRow("OK in capitals") << "OK" << false << false << true;
}

void CompanyModelsTest::membersState()
{
    QFETCH(QString, mailboxes);
    QFETCH(bool, known);
    QFETCH(bool, ownerSessionNeeded);
    QFETCH(bool, linked);
    // The member list, the state text and the mailbox count 4 are passed to the constructor and
    // expected back unchanged.
    const CompanyMembers members({CompanyMember::parse(json(R"({"email": "a@b"})"))}, mailboxes, 4);
    QCOMPARE(members.mailboxesKnown(), known);
    QCOMPARE(members.ownerSessionNeeded(), ownerSessionNeeded);
    QCOMPARE(members.linked(), linked);
    QCOMPARE(members.members().size(), 1);
    QCOMPARE(members.mailboxCount(), 4);
}

void CompanyModelsTest::inOutFromAnyValue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("sent");
    // InOut::parse takes any JSON value. In an object, counts may be numeric text or reals cut to
    // whole numbers ("7" gives 7, 2.9 gives 2), and unreadable counts such as "x" or true give 0.
    // A number, a list or an absent value gives 0/0 without an error.
    QTest::newRow("object") << QJsonValue(json(R"({"received": 5, "sent": 2})")) << qint64(5)
                            << qint64(2);
    QTest::newRow("numeric texts and reals")
        << QJsonValue(json(R"({"received": "7", "sent": 2.9})")) << qint64(7) << qint64(2);
    QTest::newRow("unreadable counts") << QJsonValue(json(R"({"received": "x", "sent": true})"))
                                       << qint64(0) << qint64(0);
    QTest::newRow("a number") << QJsonValue(12) << qint64(0) << qint64(0);
    QTest::newRow("a list") << QJsonValue(QJsonArray{1, 2}) << qint64(0) << qint64(0);
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << qint64(0) << qint64(0);
}

void CompanyModelsTest::inOutFromAnyValue()
{
    QFETCH(QJsonValue, value);
    QFETCH(qint64, received);
    QFETCH(qint64, sent);
    const InOut counts = InOut::parse(value);
    QCOMPARE(counts.received(), received);
    QCOMPARE(counts.sent(), sent);
}

void CompanyModelsTest::hours_data()
{
    QTest::addColumn<QByteArray>("analytics");
    QTest::addColumn<QString>("busy");
    QTest::newRow("no hours: 24 zero slots") << QByteArray("{}") << "";
    // A missing or null hours list gives 24 zero slots, while hours given as a text throws in
    // analyticsListsOfTheWrongTypeFail.
    QTest::newRow("null hours") << QByteArray(R"({"hours": null})") << "";
    // Only hours 0 to 23 fill a slot; 24 and -1 are dropped without an error.
    QTest::newRow("hour 24 and -1 ignored")
        << QByteArray(R"({"hours": [{"hour": 24, "received": 1}, {"hour": -1, "sent": 1},
                                    {"hour": 0, "received": 2}, {"hour": 23, "sent": 3}]})")
        << "0=2/0 23=0/3";
    // A second entry for the same hour replaces the whole slot instead of adding to it: 4/4
    // followed by 1 received gives 1/0, not 5/4.
    QTest::newRow("two for hour 9: the later wins")
        << QByteArray(R"({"hours": [{"hour": 9, "received": 4, "sent": 4},
                                    {"hour": 9, "received": 1}]})")
        << "9=1/0";
    // An hour written as the text "10" is accepted. An entry without an hour and entries that are
    // not objects are skipped.
    QTest::newRow("hour as text, without hour, not an object")
        << QByteArray(R"({"hours": [{"hour": "10", "sent": 6}, {"received": 8}, 5, "x"]})")
        << "10=0/6";
}

void CompanyModelsTest::hours()
{
    QFETCH(QByteArray, analytics);
    QFETCH(QString, busy);
    const CompanyAnalytics parsed = CompanyAnalytics::parse(json(analytics));
    // Every row, including the empty ones, is expected to give exactly 24 slots.
    QCOMPARE(parsed.hours().size(), 24);
    QCOMPARE(busyHours(parsed), busy);
}

void CompanyModelsTest::seriesKeepsGoodDaysInOrderAsWritten()
{
    const CompanyAnalytics analytics = CompanyAnalytics::parse(json(R"({
        "generated_at": "2025-03-08T23:30:00Z",
        "series": [
            {"date": "2025-03-06", "received": 3, "sent": 1},
            {"date": "6 March", "received": 9},
            {"received": 9},
            {"date": "2025-03-08T23:30:00Z", "received": 5, "sent": 2},
            7,
            {"date": "2025-03-07 10:00:00", "sent": 4}
        ]})"));
    const QList<CompanyAnalytics::Day> &series = analytics.series();
    // Of six entries three survive: "6 March", the entry without a date and the bare 7 are
    // dropped. The rest keep their written order (6th, 8th, 7th) instead of being sorted.
    QCOMPARE(series.size(), 3);
    // A date without a time is expected as local midnight of that day.
    QCOMPARE(series.at(0).first, QDateTime(QDate(2025, 3, 6), QTime(0, 0)));
    QCOMPARE(series.at(0).second.received(), 3);
    // A day the server wrote in UTC stays that day whatever the local zone.
    QCOMPARE(series.at(1).first.timeSpec(), Qt::UTC);
    // 23:30 UTC would fall on the 9th in any zone an hour or more ahead of UTC, so this date holds
    // only because the UTC spec is kept.
    QCOMPARE(series.at(1).first.date(), QDate(2025, 3, 8));
    QCOMPARE(series.at(1).second.sent(), 2);
    // A space-separated time without an offset is read as local time.
    QCOMPARE(series.at(2).first, QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
    QCOMPARE(series.at(2).second.sent(), 4);
    // The time of the count is an instant, shown in local time.
    QCOMPARE(analytics.generatedAt()->timeSpec(), Qt::LocalTime);
    // QDateTime equality compares instants, so the local value is expected to equal the UTC
    // instant from utc().
    QCOMPARE(*analytics.generatedAt(), utc("2025-03-08T23:30:00Z"));
}

void CompanyModelsTest::totals_data()
{
    QTest::addColumn<QByteArray>("analytics");
    QTest::addColumn<QString>("today");     // "received/sent"
    QTest::addColumn<QString>("yesterday"); // "received/sent", empty for none
    QTest::addColumn<qint64>("unread");
    // today always exists and defaults to 0/0. yesterday is optional: it is empty when absent or
    // null, but an empty object gives 0/0. unread accepts numeric text, and totals that are not an
    // object leave every value at its default without an error.
    QTest::newRow("without yesterday") << QByteArray(R"({"totals": {"unread": 3}})") << "0/0"
                                       << "" << qint64(3);
    QTest::newRow("yesterday null") << QByteArray(R"({"totals": {"yesterday": null}})") << "0/0"
                                    << "" << qint64(0);
    QTest::newRow("yesterday empty object")
        << QByteArray(R"({"totals": {"yesterday": {}}})") << "0/0" << "0/0" << qint64(0);
    QTest::newRow("all given")
        << QByteArray(R"({"totals": {"today": {"received": 4, "sent": 1},
                                      "yesterday": {"received": 2, "sent": 6}, "unread": "9"}})")
        << "4/1" << "2/6" << qint64(9);
    QTest::newRow("totals not an object") << QByteArray(R"({"totals": [1]})") << "0/0" << ""
                                          << qint64(0);
}

void CompanyModelsTest::totals()
{
    QFETCH(QByteArray, analytics);
    QFETCH(QString, today);
    QFETCH(QString, yesterday);
    QFETCH(qint64, unread);
    const auto text = [](const InOut &counts) {
        return QStringLiteral("%1/%2").arg(counts.received()).arg(counts.sent());
    };
    const CompanyAnalytics parsed = CompanyAnalytics::parse(json(analytics));
    QCOMPARE(text(parsed.today()), today);
    QCOMPARE(parsed.yesterday() ? text(*parsed.yesterday()) : QString(), yesterday);
    QCOMPARE(parsed.unread(), unread);
}

void CompanyModelsTest::analyticsDefaultsAndCoverage()
{
    const CompanyAnalytics empty = CompanyAnalytics::parse({});
    // Without days, the period is expected to default to 7. Below, days written as the text "30"
    // reads as 30.
    QCOMPARE(empty.days(), 7);
    QVERIFY(!empty.generatedAt());
    QCOMPARE(empty.period().received(), 0);
    QVERIFY(empty.series().isEmpty());
    QVERIFY(empty.members().isEmpty());
    QCOMPARE(empty.countedMembers(), 0);
    QCOMPARE(empty.totalMembers(), 0);

    const CompanyAnalytics full = CompanyAnalytics::parse(json(R"({"days": "30",
        "domain": "firm.az", "coverage": {"counted": 3, "total": 5},
        "members": [{"email": "a@firm.az"}, "b@firm.az", {"email": "c@firm.az"}]})"));
    QCOMPARE(full.days(), 30);
    QCOMPARE(full.countedMembers(), 3);
    QCOMPARE(full.totalMembers(), 5);
    QCOMPARE(full.members().size(), 2);
    QCOMPARE(full.members().at(1).email(), "c@firm.az");
}

void CompanyModelsTest::analyticsListsOfTheWrongTypeFail_data()
{
    QTest::addColumn<QByteArray>("analytics");
    // A list of the wrong type throws, even though non-object entries inside a list are dropped. A
    // member name given as a number throws, as it does for CompanyMember.
    QTest::newRow("series as an object") << QByteArray(R"({"series": {}})");
    QTest::newRow("hours as a text") << QByteArray(R"({"hours": "none"})");
    QTest::newRow("members as a number") << QByteArray(R"({"members": 3})");
    QTest::newRow("a member name as a number") << QByteArray(R"({"members": [{"name": 1}]})");
}

void CompanyModelsTest::analyticsListsOfTheWrongTypeFail()
{
    QFETCH(QByteArray, analytics);
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, CompanyAnalytics::parse(json(analytics)));
}

void CompanyModelsTest::lastActivity_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QDateTime>("expected"); // invalid for none
    QTest::newRow("only last sent") << QByteArray(R"({"last_sent_at": "2025-03-01T10:00:00Z"})")
                                    << utc("2025-03-01T10:00:00Z");
    QTest::newRow("only last received")
        << QByteArray(R"({"last_received_at": "2025-03-01T10:00:00Z"})")
        << utc("2025-03-01T10:00:00Z");
    QTest::newRow("sent later") << QByteArray(R"({"last_received_at": "2025-03-01T10:00:00Z",
                                                 "last_sent_at": "2025-03-02T09:00:00Z"})")
                                << utc("2025-03-02T09:00:00Z");
    // The later of the two times is chosen as instants across zones: 12:00 at +04:00 is 08:00 UTC,
    // which is later than 07:30 UTC. The result equals 08:00 UTC as an instant.
    QTest::newRow("received later, across zones")
        << QByteArray(R"({"last_received_at": "2025-03-02T12:00:00+04:00",
                         "last_sent_at": "2025-03-02T07:30:00Z"})")
        << utc("2025-03-02T08:00:00Z");
    // An unreadable time is ignored instead of failing, so the other time is used alone.
    QTest::newRow("unreadable sent leaves received")
        << QByteArray(R"({"last_received_at": "2025-03-01T10:00:00Z", "last_sent_at": "never"})")
        << utc("2025-03-01T10:00:00Z");
    QTest::newRow("neither") << QByteArray("{}") << QDateTime();
}

void CompanyModelsTest::lastActivity()
{
    QFETCH(QByteArray, member);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> last = MemberStats::parse(json(member)).lastActivityAt();
    // With neither time readable the optional is empty, which the row marks with an invalid
    // QDateTime.
    QCOMPARE(last.has_value(), expected.isValid());
    if (last)
        QCOMPARE(*last, expected);
}

void CompanyModelsTest::memberStatsStatus_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("counted");
    // A missing or null status reads as "ok" and the member is counted. Any other text is kept as
    // written, an empty one included, and the member is not counted.
    QTest::newRow("absent is ok") << QByteArray("{}") << "ok" << true;
    QTest::newRow("null is ok") << QByteArray(R"({"status": null})") << "ok" << true;
    QTest::newRow("auth_failed") << QByteArray(R"({"status": "auth_failed"})") << "auth_failed"
                                 << false;
    QTest::newRow("empty text is not ok") << QByteArray(R"({"status": ""})") << "" << false;
}

void CompanyModelsTest::memberStatsStatus()
{
    QFETCH(QByteArray, member);
    QFETCH(QString, status);
    QFETCH(bool, counted);
    const MemberStats stats = MemberStats::parse(json(member));
    QCOMPARE(stats.status(), status);
    QCOMPARE(stats.counted(), counted);
}

void CompanyModelsTest::personLoad()
{
    // Email and name are optional and empty when absent. Counts accept numeric text and default to
    // 0, but an email given as a number throws.
    const PersonLoad nobody = PersonLoad::parse(json(R"({"open": 4, "overdue": "1"})"));
    QVERIFY(!nobody.email());
    QVERIFY(!nobody.name());
    QCOMPARE(nobody.open(), 4);
    QCOMPARE(nobody.overdue(), 1);
    QCOMPARE(nobody.done(), 0);
    QVERIFY_THROWS_EXCEPTION(parse::ModelTypeError, PersonLoad::parse(json(R"({"email": 5})")));
}

void CompanyModelsTest::screensReadAnalyticsThroughProperties()
{
    QQmlEngine engine;
    // The script function reads nested properties of both models and joins the results with "|",
    // so one comparison checks how each value reaches script.
    const QJSValue read = engine.evaluate(QStringLiteral(
        "(function (a, m) { return [a.hours.length, a.hours[9].received, a.series[0].counts.sent, "
        "a.members[0].today.received, a.members[0].unread === undefined, "
        "a.yesterday === undefined, m.members[0].label, m.members[0].hasMailbox === undefined, "
        "m.linked].join('|'); })"));
    const CompanyAnalytics analytics = CompanyAnalytics::parse(json(R"({
        "hours": [{"hour": 9, "received": 5}], "series": [{"date": "2025-03-01", "sent": 2}],
        "members": [{"email": "a@firm.az", "today": {"received": 3}}]})"));
    // The state text "not_linked" should reach script as linked false, and the mailbox count is 0.
    const CompanyMembers members({CompanyMember::parse(json(R"({"email": "ann@firm.az"})"))},
                                 "not_linked", 0);
    const QJSValue result =
        read.call({engine.toScriptValue(analytics), engine.toScriptValue(members)});
    // In order: 24 slots, 5 received at hour 9, 2 sent on the first series day, 3 received today
    // by the first member, then no member unread and no yesterday (both undefined), then the label
    // "ann" from before the at sign, no mailbox information (undefined), and linked false.
    QCOMPARE(result.toString(), "24|5|2|3|true|true|ann|true|false");
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included at the end
// for the slots to exist.
QTEST_MAIN(CompanyModelsTest)
#include "tst_company_models.moc"
