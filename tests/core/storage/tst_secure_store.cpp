/*
 * Tests SecureStore against a VaultFixture that seeds one keychain item as a JSON object of
 * members and counts the keychain's reads, writes and changes. The account list is stored as JSON
 * text in one member, and the active address, last address, company session and install tag each
 * have a member of their own. An older single-account layout, a token plus an address, is turned
 * into the list when read. The tests cover upsert, remove, rename and the read rules with their
 * address-case handling, writes that must leave the keychain alone, company-session parsing, and
 * the form and drawing of the install tag. Many checks read both through the store and straight
 * from the stored item, as a new process would.
 */
#include "core/api/models/CompanySession.h"
#include "core/storage/InstallTag.h"
#include "core/storage/SecureStore.h"
#include "support/Await.h"
#include "support/VaultFixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace vexlo;
using vexlo::test::accountsText;
using vexlo::test::await;
using vexlo::test::emailsOf;
using vexlo::test::VaultFixture;

namespace {

// Fixture accounts: ann carries a name, bob has none, and cem sets the fourth argument, which
// later reads back as managerView().
const StoredAccount ann(QStringLiteral("ann@acme.az"), QStringLiteral("token-ann"), QStringLiteral("Ann"));
const StoredAccount bob(QStringLiteral("bob@acme.az"), QStringLiteral("token-bob"));
const StoredAccount cem(QStringLiteral("cem@acme.az"), QStringLiteral("token-cem"), std::nullopt, true);

// The company login object in the form CompanySession::parse accepts; domains is an empty array.
const QJsonObject companyJson{
    {"jwt", "provider-token"}, {"token", "company-mail-token"}, {"email", "boss@acme.az"},
    {"name", "Boss"}, {"company", "Acme"}, {"domains", QJsonArray{}}};

// The session as the store writes it.
QString companyText()
{
    // Passes through parse and toJson so the seeded text is what the store itself produces for
    // this session, which lets a write of the same session be compared with what was seeded.
    return QString::fromUtf8(QJsonDocument(CompanySession::parse(companyJson)->toJson()).toJson(QJsonDocument::Compact));
}

QStringList tokensOf(const QList<StoredAccount> &accounts)
{
    QStringList tokens;
    for (const StoredAccount &account : accounts)
        tokens.append(account.token());
    return tokens;
}

// Reads the account list straight from the stored item, the way a new process would find it,
// without going through the store.
QList<StoredAccount> storedAccounts(const QJsonObject &item)
{
    QList<StoredAccount> accounts;
    // The list is JSON text inside a string member, so it is decoded twice: first the member as a
    // string, then that string as an array.
    const QJsonArray elements = QJsonDocument::fromJson(item.value("vexlo.accounts").toString().toUtf8()).array();
    for (const QJsonValue &element : elements)
        accounts.append(*StoredAccount::parse(element));
    return accounts;
}

} // namespace

class SecureStoreTest : public QObject {
    Q_OBJECT
private slots:
    void upsert_data();
    void upsert();
    void remove_data();
    void remove();
    void readRules_data();
    void readRules();
    void renameKeepsPlaceAndActive();
    void legacyPairBecomesOneActiveAccount();
    void unchangedWritesLeaveKeychainAlone_data();
    void unchangedWritesLeaveKeychainAlone();
    void writeThenReadSeesTheChange();
    void company_data();
    void company();
    void companyDeletionKeepsTheRest();
    void installTag_data();
    void installTag();
    void installTagIsDrawnFromTheWholeAlphabet();
    void installTagWhenTheKeychainRefusesTheWrite();
};

// --- the account list ------------------------------------------------------------------------

void SecureStoreTest::upsert_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QJsonObject>("account");
    QTest::addColumn<QStringList>("emails");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("active");

    // The same address as ann in other letter case, with another token, for the in-place
    // replacement row.
    const QJsonObject annAgain = StoredAccount(QStringLiteral("ANN@Acme.az"), QStringLiteral("token-ann-2")).toJson();
    QTest::newRow("new address is appended and becomes active")
        << QJsonObject{{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "ann@acme.az"}} << cem.toJson()
        << QStringList{"ann@acme.az", "bob@acme.az", "cem@acme.az"}
        << QStringList{"token-ann", "token-bob", "token-cem"} << "cem@acme.az";
    QTest::newRow("address differing in case replaces in place, new spelling active")
        << QJsonObject{{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "bob@acme.az"}} << annAgain
        << QStringList{"ANN@Acme.az", "bob@acme.az"} << QStringList{"token-ann-2", "token-bob"} << "ANN@Acme.az";
    // An empty vault: the list is created holding only the new account, which becomes active.
    QTest::newRow("first account of an empty vault") << QJsonObject{} << bob.toJson() << QStringList{"bob@acme.az"}
                                                     << QStringList{"token-bob"} << "bob@acme.az";
    // The old single-account pair becomes the first account of the list, ahead of the new one.
    QTest::newRow("single-account layout is kept as the first account")
        << QJsonObject{{"vexlo.token", "token-old"}, {"vexlo.email", "old@acme.az"}} << bob.toJson()
        << QStringList{"old@acme.az", "bob@acme.az"} << QStringList{"token-old", "token-bob"} << "bob@acme.az";
}

void SecureStoreTest::upsert()
{
    QFETCH(QJsonObject, stored);
    QFETCH(QJsonObject, account);
    QFETCH(QStringList, emails);
    QFETCH(QStringList, tokens);
    QFETCH(QString, active);

    VaultFixture vault;
    vault.seed(stored);
    // Parsing the fixture's own JSON turns the row's value back into a StoredAccount.
    await(vault.store->upsert(*StoredAccount::parse(account)));

    const QList<StoredAccount> accounts = await(vault.store->readAccounts());
    QCOMPARE(emailsOf(accounts), emails);
    QCOMPARE(tokensOf(accounts), tokens);
    QCOMPARE(await(vault.store->readActiveEmail()), std::optional<QString>(active));
    // What a new process finds in the keychain.
    QCOMPARE(emailsOf(storedAccounts(vault.item())), emails);
    QCOMPARE(vault.item().value("vexlo.active").toString(), active);
    // Whatever layout was seeded, no row leaves the single-account token member behind.
    QVERIFY(!vault.item().contains("vexlo.token"));
}

void SecureStoreTest::remove_data()
{
    QTest::addColumn<QString>("activeBefore");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("emails");
    QTest::addColumn<QString>("activeAfter");

    // Removing the active account makes the first remaining one active; remove returns that new
    // active address.
    QTest::newRow("active account: first remaining becomes active")
        << "bob@acme.az" << "bob@acme.az" << QStringList{"ann@acme.az", "cem@acme.az"} << "ann@acme.az";
    QTest::newRow("other account: active stays")
        << "cem@acme.az" << "ann@acme.az" << QStringList{"bob@acme.az", "cem@acme.az"} << "cem@acme.az";
    // The address to remove is matched without regard to case.
    QTest::newRow("address in another case") << "cem@acme.az" << "BOB@ACME.AZ"
                                             << QStringList{"ann@acme.az", "cem@acme.az"} << "cem@acme.az";
    // Here the stored active address must match exactly: in another case it counts as missing, so
    // the first remaining account becomes active.
    QTest::newRow("active address in another case counts as missing")
        << "CEM@acme.az" << "ann@acme.az" << QStringList{"bob@acme.az", "cem@acme.az"} << "bob@acme.az";
    // A null activeBefore means no active member is seeded at all.
    QTest::newRow("no active address stored") << QString() << "cem@acme.az"
                                              << QStringList{"ann@acme.az", "bob@acme.az"} << "ann@acme.az";
    // An unknown address removes nothing and still returns the current active address.
    QTest::newRow("unknown address changes nothing") << "bob@acme.az" << "zed@acme.az"
                                                     << QStringList{"ann@acme.az", "bob@acme.az", "cem@acme.az"}
                                                     << "bob@acme.az";
}

void SecureStoreTest::remove()
{
    QFETCH(QString, activeBefore);
    QFETCH(QString, address);
    QFETCH(QStringList, emails);
    QFETCH(QString, activeAfter);

    VaultFixture vault;
    QJsonObject stored{{"vexlo.accounts", accountsText({ann, bob, cem})}};
    // Only a null value leaves the member out; this separates a missing member from a seeded one.
    if (!activeBefore.isNull())
        stored.insert("vexlo.active", activeBefore);
    vault.seed(stored);

    // The returned active address, the store's own read and the item's member must all agree.
    QCOMPARE(await(vault.store->remove(address)), std::optional<QString>(activeAfter));
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), emails);
    QCOMPARE(await(vault.store->readActiveEmail()), std::optional<QString>(activeAfter));
    QCOMPARE(vault.item().value("vexlo.active").toString(), activeAfter);
}

void SecureStoreTest::companyDeletionKeepsTheRest()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann})}, {"vexlo.company", companyText()}});
    // Writing nullopt deletes the company member and leaves the account list as it was.
    await(vault.store->writeCompany(std::nullopt));
    QVERIFY(!await(vault.store->readCompany()));
    QVERIFY(!vault.item().contains("vexlo.company"));
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), QStringList{"ann@acme.az"});
}

void SecureStoreTest::readRules_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QString>("activeAccount"); // empty: none
    QTest::addColumn<QString>("token");         // empty: none
    QTest::addColumn<QString>("email");         // empty: none

    const QString company = companyText();
    // With no account the token falls back to the company session's, while no email is reported.
    QTest::newRow("no account: the company session's token")
        << QJsonObject{{"vexlo.company", company}} << QString() << "company-mail-token" << QString();
    QTest::newRow("an account and a company session: the account's token")
        << QJsonObject{{"vexlo.accounts", accountsText({ann})}, {"vexlo.company", company}} << "ann@acme.az"
        << "token-ann" << "ann@acme.az";
    QTest::newRow("the active account's token")
        << QJsonObject{{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "bob@acme.az"}}
        << "bob@acme.az" << "token-bob" << "bob@acme.az";
    // When only one spelling exists, the active address is matched case-insensitively, and the
    // stored account's spelling is reported.
    QTest::newRow("active address only in another case: that account")
        << QJsonObject{{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "BOB@acme.az"}}
        << "bob@acme.az" << "token-bob" << "bob@acme.az";
    const StoredAccount bobShouting(QStringLiteral("BOB@acme.az"), QStringLiteral("token-BOB"));
    // With two spellings stored, the exact one wins over the earlier entry that matches only
    // case-insensitively.
    QTest::newRow("active address in two spellings: the exact one")
        << QJsonObject{{"vexlo.accounts", accountsText({bobShouting, bob})}, {"vexlo.active", "bob@acme.az"}}
        << "bob@acme.az" << "token-bob" << "bob@acme.az";
    // With no active member, the first account of the list counts as active.
    QTest::newRow("active address missing: the first account")
        << QJsonObject{{"vexlo.accounts", accountsText({ann, bob})}} << "ann@acme.az" << "token-ann" << "ann@acme.az";
    QTest::newRow("nothing stored") << QJsonObject{} << QString() << QString() << QString();
    // The single-account pair takes precedence over the company session for both token and
    // address.
    QTest::newRow("single-account layout")
        << QJsonObject{{"vexlo.token", "token-old"}, {"vexlo.email", "old@acme.az"}, {"vexlo.company", company}}
        << "old@acme.az" << "token-old" << "old@acme.az";
    // The last address alone gives an email but neither an active account nor a token.
    QTest::newRow("no account: the last mailbox's address")
        << QJsonObject{{"vexlo.email", "last@acme.az"}} << QString() << QString() << "last@acme.az";
    // A list that is not JSON, with no pair to fall back on, leaves only the company session's
    // token.
    QTest::newRow("unreadable list and no single-account pair")
        << QJsonObject{{"vexlo.accounts", "{not json"}, {"vexlo.company", company}} << QString()
        << "company-mail-token" << QString();
    // The element with a blank address fails StoredAccount::parse and is skipped alone; the rest
    // of the list is still read.
    QTest::newRow("elements that do not parse are skipped")
        << QJsonObject{{"vexlo.accounts", R"([{"email":" ","token":"x"},{"email":"bob@acme.az","token":"token-bob"}])"}}
        << "bob@acme.az" << "token-bob" << "bob@acme.az";
    // The list seeded as a JSON array instead of text, and the address as a number: both are
    // ignored, so nothing at all is read.
    QTest::newRow("members that are not texts are ignored")
        << QJsonObject{{"vexlo.accounts", QJsonArray{bob.toJson()}}, {"vexlo.email", 5}} << QString() << QString()
        << QString();
}

void SecureStoreTest::readRules()
{
    QFETCH(QJsonObject, stored);
    QFETCH(QString, activeAccount);
    QFETCH(QString, token);
    QFETCH(QString, email);

    VaultFixture vault;
    vault.seed(stored);
    // An empty expected column stands for nullopt.
    const auto optional = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
    const std::optional<StoredAccount> active = await(vault.store->readActiveAccount());
    QCOMPARE(active ? std::optional(active->email()) : std::nullopt, optional(activeAccount));
    QCOMPARE(await(vault.store->readToken()), optional(token));
    QCOMPARE(await(vault.store->readEmail()), optional(email));
    // Three reads through the store cost a single keychain read.
    QCOMPARE(vault.keychain.reads, 1);
}

void SecureStoreTest::renameKeepsPlaceAndActive()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann, bob, cem})}, {"vexlo.active", "cem@acme.az"}});
    // The account is found in another case, yet its stored spelling, place and token stay the
    // same.
    await(vault.store->rename(QStringLiteral("BOB@acme.az"), QStringLiteral("Bob Brown")));

    const QList<StoredAccount> accounts = await(vault.store->readAccounts());
    QCOMPARE(emailsOf(accounts), (QStringList{"ann@acme.az", "bob@acme.az", "cem@acme.az"}));
    QCOMPARE(accounts.at(1).name(), std::optional<QString>("Bob Brown"));
    QCOMPARE(accounts.at(1).token(), QStringLiteral("token-bob"));
    // cem's flag survives the rewrite of the list caused by the rename of another account.
    QVERIFY(accounts.at(2).managerView());
    QCOMPARE(await(vault.store->readActiveEmail()), std::optional<QString>("cem@acme.az"));
}

void SecureStoreTest::legacyPairBecomesOneActiveAccount()
{
    VaultFixture vault;
    // The legacy layout: a token and an address member, plus an install tag that the conversion
    // must keep.
    vault.seed({{"vexlo.token", "token-old"}, {"vexlo.email", "old@acme.az"}, {"vexlo.install", "abc234"}});

    const QList<StoredAccount> accounts = await(vault.store->readAccounts());
    QCOMPARE(emailsOf(accounts), QStringList{"old@acme.az"});
    QCOMPARE(tokensOf(accounts), QStringList{"token-old"});
    QCOMPARE(accounts.first().name(), std::nullopt);
    QVERIFY(!accounts.first().managerView());

    const QJsonObject item = vault.item();
    // After conversion the token member is gone, while the address stays as the last address and
    // is also written as the active one.
    QVERIFY(!item.contains("vexlo.token"));
    QCOMPARE(item.value("vexlo.email").toString(), QStringLiteral("old@acme.az"));
    QCOMPARE(item.value("vexlo.active").toString(), QStringLiteral("old@acme.az"));
    QCOMPARE(item.value("vexlo.install").toString(), QStringLiteral("abc234"));
    QCOMPARE(emailsOf(storedAccounts(item)), QStringList{"old@acme.az"});

    // Converted once: reading again writes nothing.
    const int writes = vault.keychain.writes;
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), QStringList{"old@acme.az"});
    QCOMPARE(vault.keychain.writes, writes);
}

// --- writes that change nothing --------------------------------------------------------------

void SecureStoreTest::unchangedWritesLeaveKeychainAlone_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("active address already stored") << "setActive";
    QTest::newRow("same last address") << "writeEmail";
    QTest::newRow("same account again") << "upsert";
    QTest::newRow("rename to the same name") << "rename";
    QTest::newRow("rename of an unknown address") << "renameUnknown";
    QTest::newRow("same company session") << "writeCompany";
    QTest::newRow("same list and active address") << "writeAccounts";
    QTest::newRow("removing an unknown address") << "removeUnknown";
}

void SecureStoreTest::unchangedWritesLeaveKeychainAlone()
{
    QFETCH(QString, operation);

    VaultFixture vault;
    // Seeded so that every operation below asks for exactly what is already stored.
    vault.seed({{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "ann@acme.az"},
                {"vexlo.email", "ann@acme.az"}, {"vexlo.company", companyText()}});
    SecureStore &store = *vault.store;
    // Loads the item once; this is the only keychain read each row may cost.
    await(store.readAccounts());

    if (operation == "setActive")
        await(store.setActive(QStringLiteral("ann@acme.az")));
    else if (operation == "writeEmail")
        await(store.writeEmail(QStringLiteral("ann@acme.az")));
    else if (operation == "upsert")
        await(store.upsert(ann));
    else if (operation == "rename")
        await(store.rename(QStringLiteral("ann@acme.az"), QStringLiteral("Ann")));
    else if (operation == "renameUnknown")
        await(store.rename(QStringLiteral("zed@acme.az"), QStringLiteral("Zed")));
    else if (operation == "writeCompany")
        await(store.writeCompany(CompanySession::parse(companyJson)));
    else if (operation == "writeAccounts")
        await(store.writeAccounts({ann, bob}, QStringLiteral("ann@acme.az")));
    else if (operation == "removeUnknown")
        QCOMPARE(await(store.remove(QStringLiteral("zed@acme.az"))), std::optional<QString>("ann@acme.az"));
    else
        QFAIL("unknown operation");

    // For every row the keychain was asked to change nothing and was not read again.
    QCOMPARE(vault.keychainChanges(), 0);
    QCOMPARE(vault.keychain.reads, 1);
}

void SecureStoreTest::writeThenReadSeesTheChange()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "ann@acme.az"}});
    await(vault.store->readAccounts());
    await(vault.store->setActive(QStringLiteral("bob@acme.az")));
    // One write for the new active address; the token read right after already reflects it.
    QCOMPARE(vault.keychain.writes, 1);
    QCOMPARE(await(vault.store->readToken()), std::optional<QString>("token-bob"));

    // A new process reads the saved item.
    vault.reopen();
    // After reopen the token is read back from the saved item.
    QCOMPARE(await(vault.store->readToken()), std::optional<QString>("token-bob"));
}

// --- company session -------------------------------------------------------------------------

void SecureStoreTest::company_data()
{
    QTest::addColumn<QJsonValue>("stored"); // undefined: no member
    QTest::addColumn<QString>("token");     // empty: no session

    QTest::newRow("stored session") << QJsonValue(companyText()) << "company-mail-token";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
    // Empty text, broken JSON, a JSON array and objects that CompanySession::parse rejects all
    // read as no session.
    QTest::newRow("empty text") << QJsonValue("") << QString();
    QTest::newRow("not JSON") << QJsonValue("{broken") << QString();
    QTest::newRow("JSON that is not an object") << QJsonValue("[1,2]") << QString();
    // A missing token, or an email of the wrong type, makes the parse fail.
    QTest::newRow("rejected by the parse: no token") << QJsonValue(R"({"jwt":"j","email":"boss@acme.az"})") << QString();
    QTest::newRow("rejected by the parse: wrong type") << QJsonValue(R"({"jwt":"j","token":"t","email":5})")
                                                       << QString();
}

void SecureStoreTest::company()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QString, token);

    VaultFixture vault;
    QJsonObject members;
    // An undefined value stands for a missing member, so nothing is inserted.
    if (!stored.isUndefined())
        members.insert("vexlo.company", stored);
    vault.seed(members);
    const std::optional<CompanySession> session = await(vault.store->readCompany());
    QCOMPARE(session ? std::optional(session->token()) : std::nullopt,
             token.isEmpty() ? std::nullopt : std::optional(token));
}

// --- install tag -----------------------------------------------------------------------------

void SecureStoreTest::installTag_data()
{
    QTest::addColumn<QJsonValue>("stored"); // undefined: no member
    QTest::addColumn<bool>("kept");

    // Six lowercase letters or digits are kept as stored, including characters that new draws
    // leave out.
    QTest::newRow("letters and digits are kept") << QJsonValue("abc12z") << true;
    QTest::newRow("l, o, 0 and 1 of an older tag are kept") << QJsonValue("lo01ab") << true;
    // Any other form (capitals, wrong length, a trailing line break, other characters) is replaced
    // by a new draw.
    QTest::newRow("capital letters") << QJsonValue("ABCDEF") << false;
    QTest::newRow("five characters") << QJsonValue("abc12") << false;
    QTest::newRow("seven characters") << QJsonValue("abc12zz") << false;
    QTest::newRow("trailing line break") << QJsonValue("abc12z\n") << false;
    QTest::newRow("other characters") << QJsonValue("abc-2z") << false;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
}

void SecureStoreTest::installTag()
{
    QFETCH(QJsonValue, stored);
    QFETCH(bool, kept);

    VaultFixture vault;
    // An account is seeded to check that replacing the tag leaves the list in place.
    QJsonObject members{{"vexlo.accounts", accountsText({ann})}};
    if (!stored.isUndefined())
        members.insert("vexlo.install", stored);
    vault.seed(members);

    const QString tag = await(vault.store->installTag());
    if (kept) {
        QCOMPARE(tag, stored.toString());
        // A kept tag costs no keychain change.
        QCOMPARE(vault.keychainChanges(), 0);
        return;
    }
    // A drawn tag is six characters from lowercase letters without l and o, and the digits 2 to 9.
    static const QRegularExpression drawn(QRegularExpression::anchoredPattern("[a-km-np-z2-9]{6}"));
    QVERIFY2(drawn.match(tag).hasMatch(), qPrintable(tag));
    // The new tag is saved in the item, the list survives, and a second call returns the same tag.
    QCOMPARE(vault.item().value("vexlo.install").toString(), tag);
    QCOMPARE(emailsOf(storedAccounts(vault.item())), QStringList{"ann@acme.az"});
    QCOMPARE(await(vault.store->installTag()), tag);
}

void SecureStoreTest::installTagIsDrawnFromTheWholeAlphabet()
{
    // 32 characters, uniformly: 1,200 draws miss one of them with a chance below 1e-14.
    QSet<QChar> seen;
    // 200 draws of six characters give the 1,200 characters counted above.
    for (int i = 0; i < 200; ++i) {
        for (QChar c : installtag::draw())
            seen.insert(c);
    }
    const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789");
    // Compared as sets, so order and repeats do not matter, only that every character appeared.
    QCOMPARE(seen, QSet<QChar>(alphabet.begin(), alphabet.end()));
}

void SecureStoreTest::installTagWhenTheKeychainRefusesTheWrite()
{
    VaultFixture vault;
    vault.seed({});
    // The fixture's keychain now fails every write.
    vault.keychain.writeStatus = KeychainResult::Status::failed;
    const QString tag = await(vault.store->installTag());
    // A six-character tag is still returned even though nothing was saved.
    QCOMPARE(tag.size(), 6);
    QVERIFY(!vault.item().contains("vexlo.install"));
}

QTEST_GUILESS_MAIN(SecureStoreTest)
#include "tst_secure_store.moc"
