/*
 * Tests SecureStore against the scripted keychain of VaultFixture. That keychain counts reads,
 * writes and removes, records each call as text such as "read vexlo.vault", and can stall calls or
 * make reads and writes fail. The store keeps every value inside one item, vexlo.vault, stamped
 * with vexlo.build. The tests check several rules: one keychain read serves all waiting readers,
 * writes run one at a time after the first load, and a failed load blocks writes and is retried on
 * the next use. An item stamped by another build is rewritten in place. Separate items of the
 * earlier layout are imported and are removed only after the vault is saved.
 */
#include "core/api/models/CompanySession.h"
#include "core/state/ProviderContainer.h"
#include "core/storage/SecureStore.h"
#include "support/Await.h"
#include "support/VaultFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;
using namespace std::chrono_literals;
using vexlo::test::accountsText;
using vexlo::test::await;
using vexlo::test::emailsOf;
using vexlo::test::VaultFixture;

Q_DECLARE_METATYPE(KeychainResult::Status)
Q_DECLARE_METATYPE(VaultError::Kind)

namespace {

const StoredAccount ann(QStringLiteral("ann@acme.az"), QStringLiteral("token-ann"), QStringLiteral("Ann"));
const StoredAccount bob(QStringLiteral("bob@acme.az"), QStringLiteral("token-bob"));
const StoredAccount cem(QStringLiteral("cem@acme.az"), QStringLiteral("token-cem"));

// A stamp unlike Env::version(), so an item seeded with it counts as written by another build.
const QString foreignBuild = QStringLiteral("0.9.0+5");

// The kind of VaultError the task fails with; none when it succeeds.
template <class T>
std::optional<VaultError::Kind> failureOf(QCoro::Task<T> task)
{
    // Only VaultError is caught; any other exception escapes and fails the test instead of reading
    // as success.
    try {
        await(std::move(task));
    } catch (const VaultError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// Keeps the key of each recorded "read <key>" call, in call order. mid(5) drops the five
// characters of "read ", and write and remove calls are skipped.
QStringList keysRead(const QStringList &calls)
{
    QStringList keys;
    for (const QString &call : calls) {
        if (call.startsWith("read "))
            keys.append(call.mid(5));
    }
    return keys;
}

} // namespace

class VaultKeychainTest : public QObject {
    Q_OBJECT
private slots:
    void failedReadKeepsTheStoredItem_data();
    void failedReadKeepsTheStoredItem();
    void missingKeychainIsUnavailable();
    void writesWaitForTheFirstLoad();
    void readersShareOneKeychainRead();
    void slowKeychainReadsAsEmptyAndSavesNothing();
    void concurrentWritesBothLand();
    void failedSaveKeepsTheVaultInMemory();
    void saveTimeOut();
    void removingTheLastAccount();
    void itemOfAnotherBuildIsOverwrittenInPlace();
    void failedTakeOverKeepsTheItem();
    void takeOverBeforeStart();
    void legacyItemsAreImported_data();
    void legacyItemsAreImported();
    void legacyItemThatCannotBeReadIsNotDeleted();
    void unsavedImportDeletesNothing();
    void handOffWaitsForQueuedWrites();
    void providerServesOneStore();
};

// --- a keychain that cannot be read ----------------------------------------------------------

void VaultKeychainTest::failedReadKeepsTheStoredItem_data()
{
    QTest::addColumn<KeychainResult::Status>("status");
    QTest::addColumn<VaultError::Kind>("kind");
    QTest::newRow("locked or refusing keychain") << KeychainResult::Status::failed << VaultError::Kind::failed;
    QTest::newRow("no keychain service") << KeychainResult::Status::unavailable << VaultError::Kind::unavailable;
}

void VaultKeychainTest::failedReadKeepsTheStoredItem()
{
    QFETCH(KeychainResult::Status, status);
    QFETCH(VaultError::Kind, kind);

    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "bob@acme.az"},
                {"vexlo.install", "abc234"}});
    const QByteArray before = vault.keychain.items.value("vexlo.vault");
    QSignalSpy failures(vault.store.get(), &SecureStore::loadFailureChanged);
    // From here every read answers with the chosen status, so the load cannot complete.
    vault.keychain.readStatus = status;

    // Start-up as the session controller runs it: install tag, accounts, company.
    const QString tag = await(vault.store->installTag());
    // A six-character tag comes back even though the stored one could not be read. The stored
    // "abc234" appears only once a read succeeds.
    QCOMPARE(tag.size(), 6);
    QVERIFY(await(vault.store->readAccounts()).isEmpty());
    QVERIFY(!await(vault.store->readToken()));
    QCOMPARE(vault.store->loadFailure(), std::optional(kind));
    // loadFailureChanged fires once, although three uses each failed to read.
    QCOMPARE(failures.count(), 1);

    // Writes fail without touching the keychain.
    QCOMPARE(failureOf(vault.store->upsert(cem)), std::optional(kind));
    QCOMPARE(failureOf(vault.store->remove(QStringLiteral("bob@acme.az"))), std::optional(kind));
    QCOMPARE(vault.keychainChanges(), 0);
    QCOMPARE(vault.keychain.items.value("vexlo.vault"), before);

    // Each use asked the keychain again; once it answers, everything is there.
    const int reads = vault.keychain.reads;
    // Each use retried the read, so the count is at least four; the exact number is left open.
    QVERIFY(reads >= 4);
    vault.keychain.readStatus = KeychainResult::Status::ok;
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), (QStringList{"ann@acme.az", "bob@acme.az"}));
    QCOMPARE(await(vault.store->installTag()), QStringLiteral("abc234"));
    QCOMPARE(await(vault.store->readToken()), std::optional<QString>("token-bob"));
    // One successful read serves all three calls. Clearing the failure fires the signal a second
    // time.
    QCOMPARE(vault.keychain.reads, reads + 1);
    QCOMPARE(vault.store->loadFailure(), std::nullopt);
    QCOMPARE(failures.count(), 2);
    QCOMPARE(vault.keychainChanges(), 0);
}

void VaultKeychainTest::missingKeychainIsUnavailable()
{
    // A null keychain pointer reports unavailable both ways: reads return empty and writes throw.
    SecureStore store(nullptr);
    QVERIFY(await(store.readAccounts()).isEmpty());
    QCOMPARE(store.loadFailure(), std::optional(VaultError::Kind::unavailable));
    QCOMPARE(failureOf(store.setActive(QStringLiteral("ann@acme.az"))), std::optional(VaultError::Kind::unavailable));
}

// --- one load, serialised writes -------------------------------------------------------------

void VaultKeychainTest::writesWaitForTheFirstLoad()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann})}, {"vexlo.active", "ann@acme.az"}});
    // With stall set, each keychain call is held until release(), so the order of calls can be
    // checked step by step.
    vault.keychain.stall = true;

    auto writing = vault.store->upsert(bob);
    // The write has not reached the keychain yet. It waits behind the first load, which is the
    // only call so far.
    QCOMPARE(vault.keychain.calls, QStringList{"read vexlo.vault"});
    vault.keychain.release(); // the read answers; the write goes to the keychain
    QCOMPARE(vault.keychain.calls, (QStringList{"read vexlo.vault", "write vexlo.vault"}));
    // Stalling is switched off before the second release, so any later call answers at once.
    vault.keychain.stall = false;
    vault.keychain.release();
    await(std::move(writing));

    QCOMPARE(emailsOf(await(vault.store->readAccounts())), (QStringList{"ann@acme.az", "bob@acme.az"}));
    // After reopen, the accounts must come from the saved item rather than from the old store's
    // memory.
    vault.reopen();
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), (QStringList{"ann@acme.az", "bob@acme.az"}));
}

void VaultKeychainTest::readersShareOneKeychainRead()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann})}});
    vault.keychain.stall = true;
    auto accounts = vault.store->readAccounts();
    auto token = vault.store->readToken();
    auto tag = vault.store->installTag();
    // Three readers started during the stalled load leave a single pending keychain call.
    QCOMPARE(vault.keychain.stalled(), 1);
    vault.keychain.stall = false;
    vault.keychain.release();
    QCOMPARE(emailsOf(await(std::move(accounts))), QStringList{"ann@acme.az"});
    QCOMPARE(await(std::move(token)), std::optional<QString>("token-ann"));
    QCOMPARE(await(std::move(tag)).size(), 6);
    QCOMPARE(vault.keychain.reads, 1);
}

void VaultKeychainTest::slowKeychainReadsAsEmptyAndSavesNothing()
{
    VaultFixture vault({50ms, 50ms});
    vault.seed({{"vexlo.accounts", accountsText({ann})}, {"vexlo.install", "abc234"}});
    vault.keychain.stall = true;

    // The load is still stalled. Once the limit passes, reads return empty and writes fail with
    // timedOut instead of waiting.
    QVERIFY(await(vault.store->readAccounts()).isEmpty());
    QVERIFY(!await(vault.store->readToken()));
    QCOMPARE(failureOf(vault.store->setActive(QStringLiteral("bob@acme.az"))), std::optional(VaultError::Kind::timedOut));
    // The tag drawn meanwhile does not replace the stored one once the load arrives.
    auto tag = vault.store->installTag();
    // Still one pending read: the timed-out load was not started a second time.
    QCOMPARE(vault.keychain.stalled(), 1);

    vault.keychain.stall = false;
    vault.keychain.release();
    QCOMPARE(await(std::move(tag)), QStringLiteral("abc234"));
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), QStringList{"ann@acme.az"});
    // The late answer of that single read serves every later call, and no write follows from the
    // time-out.
    QCOMPARE(vault.keychain.reads, 1);
    QCOMPARE(vault.keychainChanges(), 0);
    QCOMPARE(vault.item().value("vexlo.install").toString(), QStringLiteral("abc234"));
}

void VaultKeychainTest::concurrentWritesBothLand()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann})}, {"vexlo.active", "ann@acme.az"}});
    // Loads first, so the stall below holds only the writes.
    await(vault.store->readAccounts());
    vault.keychain.stall = true;

    auto first = vault.store->upsert(bob);
    auto second = vault.store->upsert(cem);
    auto company = vault.store->writeCompany(CompanySession::parse(QJsonObject{
        {"jwt", "j"}, {"token", "company-token"}, {"email", "boss@acme.az"}}));
    // One keychain write at a time.
    QCOMPARE(vault.keychain.stalled(), 1);
    vault.keychain.release();
    QCOMPARE(vault.keychain.stalled(), 1);
    vault.keychain.release();
    QCOMPARE(vault.keychain.stalled(), 1);
    vault.keychain.stall = false;
    vault.keychain.release();
    await(std::move(first));
    await(std::move(second));
    await(std::move(company));

    // One write per change. The last one saved must hold all three changes, as the reopened store
    // shows.
    QCOMPARE(vault.keychain.writes, 3);
    vault.reopen();
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), (QStringList{"ann@acme.az", "bob@acme.az", "cem@acme.az"}));
    // Each upsert made its account active, so the last one, cem, wins.
    QCOMPARE(await(vault.store->readActiveEmail()), std::optional<QString>("cem@acme.az"));
    QVERIFY(await(vault.store->readCompany()));
}

void VaultKeychainTest::failedSaveKeepsTheVaultInMemory()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "ann@acme.az"}});
    vault.keychain.writeStatus = KeychainResult::Status::failed;
    // The failed save leaves ann active in memory too; a change that was not saved is not kept.
    QCOMPARE(failureOf(vault.store->setActive(QStringLiteral("bob@acme.az"))), std::optional(VaultError::Kind::failed));
    QCOMPARE(await(vault.store->readActiveEmail()), std::optional<QString>("ann@acme.az"));

    // A later write saves its own change only.
    vault.keychain.writeStatus = KeychainResult::Status::ok;
    await(vault.store->writeEmail(QStringLiteral("ann@acme.az")));
    // Active is still ann: the failed switch to bob is not replayed by the later save.
    QCOMPARE(vault.item().value("vexlo.active").toString(), QStringLiteral("ann@acme.az"));
    QCOMPARE(vault.item().value("vexlo.email").toString(), QStringLiteral("ann@acme.az"));
}

void VaultKeychainTest::saveTimeOut()
{
    VaultFixture vault({5s, 50ms});
    vault.seed({{"vexlo.accounts", accountsText({ann})}, {"vexlo.company", "{}"}});
    await(vault.store->readAccounts());
    vault.keychain.stall = true;

    // Accounts were loaded before the stall, so only the save waits, and it gives up with
    // timedOut.
    QCOMPARE(failureOf(vault.store->setActive(QStringLiteral("ann@acme.az"))), std::optional(VaultError::Kind::timedOut));
    // No active address was seeded, and the timed-out change does not add one in memory.
    QVERIFY(!await(vault.store->readActiveEmail()));
    // Deleting the company session ignores the time-out.
    QCOMPARE(failureOf(vault.store->writeCompany(std::nullopt)), std::nullopt);
}

void VaultKeychainTest::removingTheLastAccount()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann})}, {"vexlo.active", "ann@acme.az"},
                {"vexlo.email", "ann@acme.az"}, {"vexlo.token", "token-old"}, {"vexlo.company", "{\"x\":1}"},
                {"vexlo.install", "abc234"}});
    // The address matches without regard to case. With no account left, remove returns no next
    // active address.
    QCOMPARE(await(vault.store->remove(QStringLiteral("ANN@acme.az"))), std::nullopt);

    const QJsonObject item = vault.item();
    // Only build, company and install survive: accounts, active, email and token go with the last
    // account.
    QCOMPARE(item.keys(), (QStringList{"vexlo.build", "vexlo.company", "vexlo.install"}));
    QVERIFY(await(vault.store->readAccounts()).isEmpty());
    QCOMPARE(await(vault.store->readEmail()), std::nullopt);
    QCOMPARE(await(vault.store->installTag()), QStringLiteral("abc234"));
}

// --- a new build takes the item over ---------------------------------------------------------

void VaultKeychainTest::itemOfAnotherBuildIsOverwrittenInPlace()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "ann@acme.az"}}, foreignBuild);

    QCOMPARE(emailsOf(await(vault.store->readAccounts())), (QStringList{"ann@acme.az", "bob@acme.az"}));
    // Reading an item of another build writes it back once with this build's stamp, keeping its
    // values.
    QCOMPARE(vault.keychain.calls, (QStringList{"read vexlo.vault", "write vexlo.vault"}));
    QCOMPARE(vault.item().value("vexlo.build").toString(), Env::version());
    QCOMPARE(vault.item().value("vexlo.active").toString(), QStringLiteral("ann@acme.az"));

    await(vault.store->setActive(QStringLiteral("bob@acme.az")));
    QCOMPARE(vault.keychain.calls, (QStringList{"read vexlo.vault", "write vexlo.vault", "write vexlo.vault"}));
    // The next change also overwrites the same item, and nothing is ever removed.
    QCOMPARE(vault.keychain.removes, 0);
}

void VaultKeychainTest::failedTakeOverKeepsTheItem()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann})}}, foreignBuild);
    const QByteArray before = vault.keychain.items.value("vexlo.vault");
    // Every write fails, so the take-over rewrite cannot be saved.
    vault.keychain.writeStatus = KeychainResult::Status::failed;

    QCOMPARE(emailsOf(await(vault.store->readAccounts())), QStringList{"ann@acme.az"});
    QCOMPARE(await(vault.store->readToken()), std::optional<QString>("token-ann"));
    // The old bytes stay, yet the values read are served, and loadFailure stays empty.
    QCOMPARE(vault.keychain.items.value("vexlo.vault"), before);
    QCOMPARE(vault.keychain.removes, 0);
    QCOMPARE(vault.store->loadFailure(), std::nullopt);
}

void VaultKeychainTest::takeOverBeforeStart()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann})}}, foreignBuild);
    // Runs on the keychain directly, with no store involved, and restamps the item.
    await(takeOverKeychainAfterUpdate(&vault.keychain));
    QCOMPARE(vault.item().value("vexlo.build").toString(), Env::version());

    // The application's own store then finds its build's stamp and writes nothing.
    const int writes = vault.keychain.writes;
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), QStringList{"ann@acme.az"});
    QCOMPARE(vault.keychain.writes, writes);

    // With no keychain at all the take-over just ends.
    await(takeOverKeychainAfterUpdate(nullptr));
}

// --- separate items of the layout before the vault -------------------------------------------

void VaultKeychainTest::legacyItemsAreImported_data()
{
    QTest::addColumn<QJsonObject>("legacy");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QStringList>("vaultKeys");

    // Every row reads these keys first, in this order: the vault, then four separate items of the
    // earlier layout.
    const QStringList vaultAndFour{"vexlo.vault", "vexlo.accounts", "vexlo.active", "vexlo.company", "vexlo.install"};
    // With an account list present, the old token and email are not read, and the leftover token
    // does not reach the vault.
    QTest::newRow("account list: the single-account pair is not read")
        << QJsonObject{{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "bob@acme.az"},
                       {"vexlo.company", "{}"}, {"vexlo.install", "abc234"}, {"vexlo.token", "token-old"}}
        << vaultAndFour << QStringList{"ann@acme.az", "bob@acme.az"}
        << QStringList{"vexlo.accounts", "vexlo.active", "vexlo.build", "vexlo.company", "vexlo.install"};
    // Without a list, the token and email pair becomes one account, stored as both active and
    // email.
    QTest::newRow("single-account pair")
        << QJsonObject{{"vexlo.token", "token-old"}, {"vexlo.email", "old@acme.az"}, {"vexlo.install", "abc234"}}
        << vaultAndFour + QStringList{"vexlo.token", "vexlo.email"} << QStringList{"old@acme.az"}
        << QStringList{"vexlo.accounts", "vexlo.active", "vexlo.build", "vexlo.email", "vexlo.install"};
    // Nothing found: no vault is saved and the keychain is left untouched.
    QTest::newRow("nothing stored at all") << QJsonObject{} << vaultAndFour + QStringList{"vexlo.token", "vexlo.email"}
                                           << QStringList{} << QStringList{};
}

void VaultKeychainTest::legacyItemsAreImported()
{
    QFETCH(QJsonObject, legacy);
    QFETCH(QStringList, read);
    QFETCH(QStringList, accounts);
    QFETCH(QStringList, vaultKeys);

    VaultFixture vault;
    // The separate items go straight into the keychain, with no vault item beside them.
    for (auto it = legacy.begin(); it != legacy.end(); ++it)
        vault.keychain.items.insert(it.key(), it.value().toString().toUtf8());

    QCOMPARE(emailsOf(await(vault.store->readAccounts())), accounts);
    QCOMPARE(keysRead(vault.keychain.calls), read);
    QCOMPARE(vault.item().keys(), vaultKeys);
    if (legacy.isEmpty()) {
        QCOMPARE(vault.keychainChanges(), 0);
        return;
    }
    // Every separate item is gone once the vault is saved.
    QCOMPARE(vault.keychain.items.keys(), QStringList{"vexlo.vault"});
    // Six removes in both rows, one for each separate key the import handles, whether or not that
    // item existed.
    QCOMPARE(vault.keychain.removes, 6);
}

void VaultKeychainTest::legacyItemThatCannotBeReadIsNotDeleted()
{
    VaultFixture vault;
    vault.keychain.items.insert("vexlo.accounts", accountsText({ann}).toUtf8());
    vault.keychain.items.insert("vexlo.company", "{}");
    // Only the company item fails to read; the others answer normally.
    vault.keychain.readStatusOf.insert("vexlo.company", KeychainResult::Status::failed);

    // One unreadable item fails the whole import: no accounts are served and nothing is written or
    // removed.
    QVERIFY(await(vault.store->readAccounts()).isEmpty());
    QCOMPARE(vault.store->loadFailure(), std::optional(VaultError::Kind::failed));
    QCOMPARE(vault.keychainChanges(), 0);

    vault.keychain.readStatusOf.clear();
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), QStringList{"ann@acme.az"});
    // Once readable, the company item is imported into the vault and every separate item is
    // removed.
    QCOMPARE(vault.item().value("vexlo.company").toString(), QStringLiteral("{}"));
    QCOMPARE(vault.keychain.items.keys(), QStringList{"vexlo.vault"});
}

void VaultKeychainTest::unsavedImportDeletesNothing()
{
    VaultFixture vault;
    vault.keychain.items.insert("vexlo.accounts", accountsText({ann}).toUtf8());
    vault.keychain.items.insert("vexlo.active", "ann@acme.az");
    vault.keychain.writeStatus = KeychainResult::Status::failed;

    // The import is served from memory but cannot be saved, so both separate items stay where they
    // were.
    QCOMPARE(emailsOf(await(vault.store->readAccounts())), QStringList{"ann@acme.az"});
    QCOMPARE(vault.keychain.removes, 0);
    QCOMPARE(vault.keychain.items.size(), 2);
}

// --- hand-off to a new version ---------------------------------------------------------------

void VaultKeychainTest::handOffWaitsForQueuedWrites()
{
    VaultFixture vault;
    vault.seed({{"vexlo.accounts", accountsText({ann, bob})}, {"vexlo.active", "ann@acme.az"}});
    await(vault.store->readAccounts());
    vault.keychain.stall = true;
    vault.keychain.writeStatus = KeychainResult::Status::failed;

    auto failing = vault.store->setActive(QStringLiteral("bob@acme.az"));
    // The hand-off waits for the write queued before it. It is not ready while that write is
    // stalled.
    auto handOff = vault.store->handOffForUpdate();
    QVERIFY(!handOff.isReady());
    vault.keychain.writeStatus = KeychainResult::Status::ok;
    auto saved = vault.store->writeEmail(QStringLiteral("ann@acme.az"));
    // Queued after writeEmail too, this hand-off waits for both writes.
    auto handOffAll = vault.store->handOffForUpdate();

    vault.keychain.writeStatus = KeychainResult::Status::failed;
    vault.keychain.release(); // the first write fails
    // The first hand-off finishes even though the write ahead of it failed.
    await(std::move(handOff));
    QVERIFY(!handOffAll.isReady());
    vault.keychain.writeStatus = KeychainResult::Status::ok;
    vault.keychain.release();
    await(std::move(handOffAll));
    // handOffAll is done, and so is the write queued before it.
    QVERIFY(saved.isReady());
    QCOMPARE(vault.item().value("vexlo.email").toString(), QStringLiteral("ann@acme.az"));
    QCOMPARE(failureOf(std::move(failing)), std::optional(VaultError::Kind::failed));
    // The item stays in the keychain.
    QCOMPARE(vault.keychain.removes, 0);
}

void VaultKeychainTest::providerServesOneStore()
{
    test::TestPlatform platform;
    platform.keychain.items.insert("vexlo.vault", QJsonDocument(QJsonObject{
        {"vexlo.accounts", accountsText({ann})}, {"vexlo.build", Env::version()}}).toJson());
    ProviderContainer container(platform.services());
    SecureStore *store = container.read(secureStoreProvider);
    // A second read of the provider returns the same pointer, so one store is shared.
    QCOMPARE(container.read(secureStoreProvider), store);
    QCOMPARE(await(store->readToken()), std::optional<QString>("token-ann"));
}

QTEST_GUILESS_MAIN(VaultKeychainTest)
#include "tst_vault_keychain.moc"
