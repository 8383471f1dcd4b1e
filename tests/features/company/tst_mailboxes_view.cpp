/*
 * Checks the pure helpers that turn a company members answer into what the staff mailboxes page
 * shows: the mailbox count, whether the limit is full, the header, the state banner, whether the
 * domain counts as linked, each row's menu, usage and details texts, and the device-count wording
 * per language. Every test is data-driven: its _data function declares columns and rows, and the
 * test fetches them by name. Members are built from JSON through CompanyMember::parse, so the
 * parsing rules, such as a non-boolean has_mailbox, are exercised along with the helpers.
 */
#include "core/api/models/CompanyMember.h"
#include "core/api/models/CompanyMembers.h"
#include "features/company/MailboxesView.h"

#include <QJsonObject>
#include <QtTest>

using namespace vexlo;

namespace {

// Going through parse means rows check the same JSON reading that real answers get, not hand-set
// fields.
CompanyMember member(const QJsonObject &json) { return CompanyMember::parse(json); }

// Members with and without a mailbox: 3 with one, 2 without.
QList<CompanyMember> fiveMembers()
{
    QList<CompanyMember> members;
    // Indices 0, 1 and 2 get has_mailbox true and 3 and 4 get false, which is why the non-ok rows
    // in countAndLimit expect 3 boxes.
    for (int i = 0; i < 5; ++i)
        members.append(member({{"email", QStringLiteral("m%1@acme.az").arg(i)}, {"has_mailbox", i < 3}}));
    return members;
}

// Collects each entry's "value" key in menu order, so the comparisons check the order of entries
// as well as which ones are present.
QStringList menuValues(const QVariantList &menu)
{
    QStringList values;
    for (const QVariant &entry : menu)
        values.append(entry.toMap().value("value").toString());
    return values;
}

} // namespace

// Declares the metatype so that QTest::addColumn and QFETCH can carry an optional limit inside a
// QVariant.
Q_DECLARE_METATYPE(std::optional<qint64>)

// What the staff mailboxes page derives from a members answer: the count against the limit,
// the banners, each row's texts and its menu.
class MailboxesViewTest : public QObject {
    Q_OBJECT
private slots:
    void countAndLimit_data();
    void countAndLimit();
    void stateBanners_data();
    void stateBanners();
    void menuByMember_data();
    void menuByMember();
    void deviceCounts_data();
    void deviceCounts();
    void usageAndDetails_data();
    void usageAndDetails();
};

// In the rows, the "ok" state trusts the server's count (7, though only 3 rows have a mailbox),
// and every other state counts the rows with a mailbox. An absent limit is never full and gives
// the "· unlimited" header. The over-limit row uses owner_session with a server count of 0 and
// still gets 3 boxes from the rows.
void MailboxesViewTest::countAndLimit_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<qint64>("serverCount");
    QTest::addColumn<std::optional<qint64>>("limit");
    QTest::addColumn<qint64>("boxes");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("header");

    using Limit = std::optional<qint64>;
    QTest::newRow("ok: the server's count, not the rows'") << "ok" << qint64(7) << Limit(10) << qint64(7) << false
                                                           << "7 / 10 mailboxes";
    QTest::newRow("unavailable: rows with a mailbox") << "unavailable" << qint64(7) << Limit(10) << qint64(3) << false
                                                      << "3 / 10 mailboxes";
    QTest::newRow("not linked: rows with a mailbox") << "not_linked" << qint64(9) << Limit() << qint64(3) << false
                                                     << "3 mailboxes · unlimited";
    QTest::newRow("no limit is never full") << "ok" << qint64(500) << Limit() << qint64(500) << false
                                            << "500 mailboxes · unlimited";
    QTest::newRow("at the limit: full") << "ok" << qint64(5) << Limit(5) << qint64(5) << true << "5 / 5 mailboxes";
    QTest::newRow("over the limit: full") << "owner_session" << qint64(0) << Limit(2) << qint64(3) << true
                                          << "3 / 2 mailboxes";
    // Zero boxes against a limit of 0 counts as full, so full means reaching the limit, not
    // exceeding it.
    QTest::newRow("limit 0: full with none") << "ok" << qint64(0) << Limit(0) << qint64(0) << true << "0 / 0 mailboxes";
}

void MailboxesViewTest::countAndLimit()
{
    QFETCH(QString, state);
    QFETCH(qint64, serverCount);
    QFETCH(std::optional<qint64>, limit);
    QFETCH(qint64, boxes);
    QFETCH(bool, full);
    QFETCH(QString, header);
    // Wrapped in optional to match the helpers' signature, which also takes nullopt for "nothing
    // loaded yet".
    const std::optional<CompanyMembers> members = CompanyMembers(fiveMembers(), state, serverCount);

    QCOMPARE(mailboxesview::boxes(members), boxes);
    // full and header are given the expected box count, not the computed one, so a wrong count
    // fails only the first comparison.
    QCOMPARE(mailboxesview::full(boxes, limit), full);
    QCOMPARE(mailboxesview::header(boxes, limit, LEn()), header);
}

// Only not_linked makes linked false. An unknown state such as "foo" falls back to the same banner
// as unavailable, and "ok" shows none.
void MailboxesViewTest::stateBanners_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<bool>("linked");

    QTest::newRow("ok: none") << "ok" << "" << true;
    QTest::newRow("not linked")
        << "not_linked" << "This domain isn't linked to a Corvane service — mailboxes can't be created or deleted here." << false;
    QTest::newRow("owner session: its own only")
        << "owner_session"
        << "The main manager needs to sign in to Vexlo with their Corvane account once to list and create mailboxes." << true;
    QTest::newRow("unavailable")
        << "unavailable" << "Sign in again with your Corvane account to see mailbox sizes and create mailboxes." << true;
    QTest::newRow("unknown state")
        << "foo" << "Sign in again with your Corvane account to see mailbox sizes and create mailboxes." << true;
}

void MailboxesViewTest::stateBanners()
{
    QFETCH(QString, state);
    QFETCH(QString, banner);
    QFETCH(bool, linked);
    // An empty member list with a count of 0 is enough, because only the state feeds the banner
    // and the linked flag.
    const std::optional<CompanyMembers> members = CompanyMembers({}, state, 0);
    QCOMPARE(mailboxesview::stateBanner(members, LEn()), banner);
    QCOMPARE(mailboxesview::linked(members), linked);
    // Nothing loaded yet: linked, no banner, no mailboxes.
    QCOMPARE(mailboxesview::stateBanner(std::nullopt, LEn()), QString());
    QVERIFY(mailboxesview::linked(std::nullopt));
    QCOMPARE(mailboxesview::boxes(std::nullopt), 0);
}

void MailboxesViewTest::menuByMember_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<bool>("opens");

    // The base row has a mailbox and 3 sessions. Each variant changes one field: is_self,
    // has_mailbox false, has_mailbox as the string "yes", or zero sessions.
    const QJsonObject box{{"email", "ann@acme.az"}, {"has_mailbox", true}, {"sessions", 3}};
    QJsonObject self = box;
    self.insert("is_self", true);
    QJsonObject without = box;
    without.insert("has_mailbox", false);
    QJsonObject unknown = box;
    unknown.insert("has_mailbox", "yes");
    QJsonObject idle = box;
    idle.insert("sessions", 0);

    // The expected menus keep the order open, edit, password, signout, delete. Password appears
    // only when the domain is linked, sign-out only when sessions are above 0, and the manager's
    // own row gets edit alone. A non-boolean has_mailbox behaves like a mailbox.
    QTest::newRow("mailbox, linked, signed in") << box << true << QStringList{"open", "edit", "password", "signout", "delete"} << true;
    QTest::newRow("not linked: no password") << box << false << QStringList{"open", "edit", "signout", "delete"} << true;
    QTest::newRow("the manager's own row") << self << true << QStringList{"edit"} << false;
    QTest::newRow("no mailbox") << without << true << QStringList{"edit", "signout", "delete"} << false;
    QTest::newRow("mailbox unknown: opens, password when linked")
        << unknown << true << QStringList{"open", "edit", "password", "signout", "delete"} << true;
    QTest::newRow("never signed in: no sign-out") << idle << true << QStringList{"open", "edit", "password", "delete"} << true;
}

void MailboxesViewTest::menuByMember()
{
    QFETCH(QJsonObject, json);
    QFETCH(bool, linked);
    QFETCH(QStringList, menu);
    QFETCH(bool, opens);
    const QVariantList entries = mailboxesview::menu(member(json), linked, LEn());
    QCOMPARE(menuValues(entries), menu);
    QCOMPARE(mailboxesview::opens(member(json)), opens);
    // Every entry's danger flag must be true exactly for the delete entry and false for all
    // others.
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        QCOMPARE(map.value("danger").toBool(), map.value("value") == "delete");
    }
    // entries.first() relies on every row producing at least edit. The first label depends on
    // whether the row opens a mailbox.
    QCOMPARE(entries.first().toMap().value("label").toString(), opens ? "Open mailbox" : "Name and position");
}

void MailboxesViewTest::deviceCounts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");

    // English has a special text for 0 and uses the singular only for 1, so 21 is plural. The
    // Russian rows cover three plural forms: 1 and 21, then 3 and 22, then 5 and 11, where 11
    // checks the teens. The az and tr rows have a single form.
    QTest::newRow("en 0") << "en" << qint64(0) << "Never signed in to the app";
    QTest::newRow("en 1") << "en" << qint64(1) << "1 device";
    QTest::newRow("en 2") << "en" << qint64(2) << "2 devices";
    QTest::newRow("en 21") << "en" << qint64(21) << "21 devices";
    QTest::newRow("ru 1") << "ru" << qint64(1) << "1 устройство";
    QTest::newRow("ru 3") << "ru" << qint64(3) << "3 устройства";
    QTest::newRow("ru 5") << "ru" << qint64(5) << "5 устройств";
    QTest::newRow("ru 11") << "ru" << qint64(11) << "11 устройств";
    QTest::newRow("ru 21") << "ru" << qint64(21) << "21 устройство";
    QTest::newRow("ru 22") << "ru" << qint64(22) << "22 устройства";
    QTest::newRow("ru 0") << "ru" << qint64(0) << "Не входил(а) в приложение";
    QTest::newRow("az 5") << "az" << qint64(5) << "5 cihaz";
    QTest::newRow("tr 1") << "tr" << qint64(1) << "1 cihaz";
}

void MailboxesViewTest::deviceCounts()
{
    QFETCH(QString, language);
    QFETCH(qint64, count);
    QFETCH(QString, text);
    // The optional from languageFromCode is dereferenced, so every code in the rows must be one it
    // recognises.
    QCOMPARE(mailboxesview::sessions(count, lookupL(*languageFromCode(language))), text);
}

void MailboxesViewTest::usageAndDetails_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QString>("details");

    // Usage reads "used / quota MB", or "used MB" when there is no quota. A missing used_mb counts
    // as 0, and fractions round to whole MB (99.6 to 100, 1023.4 to 1023). Details joins the
    // trimmed position (or "No position set" when it is empty or missing), the usage and the
    // device text with " · ".
    QTest::newRow("used with a quota")
        << QJsonObject{{"has_mailbox", true}, {"used_mb", 100}, {"quota_mb", 1024}, {"position", " Sales "}, {"sessions", 2}}
        << "100 / 1024 MB" << "Sales · 100 / 1024 MB · 2 devices";
    QTest::newRow("no quota") << QJsonObject{{"has_mailbox", true}, {"used_mb", 100}} << "100 MB"
                              << "No position set · 100 MB · Never signed in to the app";
    QTest::newRow("used absent counts 0") << QJsonObject{{"has_mailbox", true}, {"quota_mb", 2048}} << "0 / 2048 MB"
                                          << "No position set · 0 / 2048 MB · Never signed in to the app";
    QTest::newRow("rounded to whole MB") << QJsonObject{{"has_mailbox", true}, {"used_mb", 99.6}, {"quota_mb", 1023.4}}
                                         << "100 / 1023 MB" << "No position set · 100 / 1023 MB · Never signed in to the app";
    QTest::newRow("no mailbox") << QJsonObject{{"has_mailbox", false}, {"position", ""}, {"sessions", 1}} << "No mailbox"
                                << "No position set · No mailbox · 1 device";
    // With no has_mailbox key, usage is empty and details drops that part rather than leaving an
    // empty slot between the dots.
    QTest::newRow("unknown: no usage part") << QJsonObject{{"used_mb", 5}, {"position", "CEO"}, {"sessions", 1}} << ""
                                            << "CEO · 1 device";
}

void MailboxesViewTest::usageAndDetails()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, usage);
    QFETCH(QString, details);
    // The email is added here so that no row has to carry it, and every row parses with the same
    // address.
    json.insert("email", "ann@acme.az");
    QCOMPARE(mailboxesview::usage(member(json), LEn()), usage);
    QCOMPARE(mailboxesview::details(member(json), LEn()), details);
}

QTEST_MAIN(MailboxesViewTest)
#include "tst_mailboxes_view.moc"
