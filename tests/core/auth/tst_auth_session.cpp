/*
 * Checks how AuthController keeps, switches and ends sign-in sessions, driving it through an
 * AuthFixture that holds a seeded vault, a fake mail service, the account store and a provider
 * container. Most tests come as data-driven pairs: a _data slot builds rows of stored vault JSON
 * and expected outcomes, and the matching slot seeds and starts a new fixture, runs one controller
 * call, then compares the in-memory state, the persisted vault and accounts, the container's
 * session key and the cached mail. The session key ties the checks together: state and container
 * must always agree on it, and it moves only when the signed-in identity changes. The last tests
 * start controller calls without awaiting them, so delayed replies land after the session has
 * moved on. The helpers in the anonymous namespace are used after start, once the controller has
 * restored its session.
 */
#include "core/auth/AuthController.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/cache/MailStore.h"
#include "support/ApiFailure.h"
#include "support/AuthFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;
using namespace std::chrono_literals;

namespace {

// A notifier rebuilt for every signed-in identity, to see the container's session key move.
const Provider<Notifier> sessionProbeProvider{[](ProviderContainer &) { return new Notifier(); },
                                              ProviderScope::session};

// The mail cache of the fixture's platform, with one row stored for each address.
MailStore *cacheWithMail(AuthFixture &f, const QStringList &addresses)
{
    // Opening the store on the fixture's platform paths is what lets later checks see mail that
    // the controller itself deletes; await blocks until the open completes.
    MailStore *store = await(MailStore::open(f.platform.paths));
    // One message with uid 1 in INBOX per address is enough for hasMail to report true until the
    // controller forgets that address.
    for (const QString &address : addresses)
        await(store->putMessages(address, QStringLiteral("INBOX"), {QJsonObject{{"uid", 1}}}));
    return store;
}

// True while the address's INBOX still holds at least one uid; callers poll it with QTRY_VERIFY
// because cached mail may be deleted after the controller call has returned.
bool hasMail(MailStore *store, const QString &address)
{
    return !await(store->uids(address, QStringLiteral("INBOX"))).isEmpty();
}

// An answer that arrives while the test does something else.
FakeReply later(FakeReply reply)
{
    // The 150 ms delay lets a test start, and finish, another controller call before this reply is
    // delivered.
    reply.delay = 150ms;
    return reply;
}

// Makes the service refuse the vault's token on a request that carries it.
void refuseStoredToken(AuthFixture &f)
{
    // The reply is registered before the call, so the me() request below is the one refused; it
    // carries whichever token the client holds at that moment.
    f.onMail("GET", "/auth/me", FakeReply::json(401, QJsonObject{{"message", "Unauthenticated."}}));
    // QVERIFY returns from this helper only, so a failed check is recorded but the caller goes on;
    // the controller's reaction to the refusal is awaited by callers with QTRY checks.
    QVERIFY(failureOf(f.api->me()));
}

} // namespace

// QtTest feeds each row of a _data slot, one at a time, to the slot of the same name; the other
// slots run once, and every test builds its own AuthFixture, so nothing carries between rows.
class AuthSessionTest : public QObject {
    Q_OBJECT
private slots:
    void restore_data();
    void restore();
    void switchTo_data();
    void switchTo();
    void removeAccount_data();
    void removeAccount();
    void signOut_data();
    void signOut();
    void expiry_data();
    void expiry();
    void deleteAccount_data();
    void deleteAccount();
    void addAccountAndCancel_data();
    void addAccountAndCancel();
    void syncAccountName_data();
    void syncAccountName();
    void sessionKeySequence();
    void refusalDuringSignOutKeepsTheNextMailbox();
    void lateAnswersOfAnEarlierSessionAreDropped();
    void providersBuildWithoutACycle();
};

// Each row gives the stored vault, whether the keychain read reports unavailable, and the stage,
// active address, stored account list and company email expected once start has restored the
// session.
void AuthSessionTest::restore_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<bool>("keychainMissing");
    QTest::addColumn<AuthStage>("stage");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QString>("company");

    QTest::newRow("nothing stored: sign-in") << QJsonObject() << false << AuthStage::loggedOut << QString()
                                             << QStringList() << QString();
    QTest::newRow("accounts without an active address: the first")
        << mailboxes({ann, bob}) << false << AuthStage::loggedIn << "ann@acme.az"
        << QStringList{"ann@acme.az", "bob@acme.az"} << QString();
    QTest::newRow("the active address")
        << mailboxes({ann, bob}, "bob@acme.az") << false << AuthStage::loggedIn << "bob@acme.az"
        << QStringList{"ann@acme.az", "bob@acme.az"} << QString();
    // The active address matches accounts case-insensitively, and the state reports the stored
    // spelling, not the vault's.
    QTest::newRow("active address in another case: that account, as stored")
        << mailboxes({ann, bob}, "BOB@Acme.az") << false << AuthStage::loggedIn << "bob@acme.az"
        << QStringList{"ann@acme.az", "bob@acme.az"} << QString();
    QTest::newRow("only a company session: manager shell")
        << with({}, manager()) << false << AuthStage::loggedIn << QString() << QStringList() << "boss@acme.az";
    QTest::newRow("a mailbox and a company session")
        << with(mailboxes({ann}, "ann@acme.az"), manager()) << false << AuthStage::loggedIn << "ann@acme.az"
        << QStringList{"ann@acme.az"} << "boss@acme.az";
    // With the keychain read failing, even a vault holding a mailbox and a company session leaves
    // the app at sign-in with nothing restored.
    QTest::newRow("no keychain service: sign-in")
        << with(mailboxes({ann}, "ann@acme.az"), manager()) << true << AuthStage::loggedOut << QString()
        << QStringList() << QString();
}

void AuthSessionTest::restore()
{
    QFETCH(QJsonObject, vault);
    QFETCH(bool, keychainMissing);
    QFETCH(AuthStage, stage);
    QFETCH(QString, active);
    QFETCH(QStringList, accounts);
    QFETCH(QString, company);

    AuthFixture f;
    // Seeding and setting the keychain status come before start, because the restore under test
    // happens inside start.
    f.seed(vault);
    if (keychainMissing)
        f.platform.keychain.readStatus = KeychainResult::Status::unavailable;
    f.start();
    const AuthState &state = f.state();
    QCOMPARE(state.stage(), stage);
    QCOMPARE(optionalText(state.activeEmail()), active);
    QCOMPARE(state.account() ? state.account()->email() : QString(), active);
    QCOMPARE(emailsOf(state.accounts()), accounts);
    QCOMPARE(companyEmail(state), company);
    // Restoring is never a session change: in every row the key stays 0 in both the state and the
    // container.
    QCOMPARE(state.sessionKey(), 0);
    QCOMPARE(f.container.sessionKey(), 0);
    // The cache account provider follows the active address and is empty when no mailbox is
    // active, as in the company-only and sign-in rows.
    QCOMPARE(optionalText(f.container.read(cacheAccountProvider)->state()), active);
    if (active == "ann@acme.az")
        QCOMPARE(state.account()->name(), std::optional<QString>("Ann"));
    // Restoring sends nothing to the service in any row.
    QVERIFY(f.service.requests().isEmpty());
    // The install tag is checked only when the keychain is readable; QTRY_VERIFY polls, since it
    // may appear after start returns.
    if (!keychainMissing)
        QTRY_VERIFY(Env::installTag().has_value());
}

// Columns: the address given to switchTo, the active address expected afterwards, and the key, 1
// when the identity changed and 0 when the call did nothing.
void AuthSessionTest::switchTo_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("active");
    QTest::addColumn<int>("key");

    QTest::newRow("the active address: nothing") << "ann@acme.az" << "ann@acme.az" << 0;
    QTest::newRow("another stored mailbox") << "bob@acme.az" << "bob@acme.az" << 1;
    QTest::newRow("another case: the stored spelling") << "BOB@Acme.AZ" << "bob@acme.az" << 1;
    QTest::newRow("not stored: nothing") << "eve@acme.az" << "ann@acme.az" << 0;
}

void AuthSessionTest::switchTo()
{
    QFETCH(QString, target);
    QFETCH(QString, active);
    QFETCH(int, key);

    AuthFixture f;
    AuthController &auth = f.start(mailboxes({ann, bob}, "ann@acme.az"));
    f.run(auth.switchTo(target));

    QCOMPARE(f.state().stage(), AuthStage::loggedIn);
    QCOMPARE(optionalText(f.state().activeEmail()), active);
    QCOMPARE(f.state().account()->email(), active);
    QCOMPARE(f.state().sessionKey(), key);
    QCOMPARE(f.container.sessionKey(), key);
    QCOMPARE(f.vault().value("vexlo.active").toString(), active);
    QCOMPARE(optionalText(f.container.read(cacheAccountProvider)->state()), active);
    // The token held by the store follows the switch: token-bob after moving to bob, token-ann in
    // the rows where nothing changed.
    QCOMPARE(optionalText(await(f.store->readToken())), active == "bob@acme.az" ? "token-bob" : "token-ann");
}

// Only a mailbox that is not active can be removed; targeting the active one, in any case, changes
// nothing and keeps bob's cached mail.
void AuthSessionTest::removeAccount_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("forgotten"); // the address whose cached mail goes; empty: none

    const QJsonObject two = mailboxes({ann, bob}, "ann@acme.az");
    QTest::newRow("another mailbox") << two << "bob@acme.az" << QStringList{"ann@acme.az"} << QString()
                                     << "bob@acme.az";
    QTest::newRow("another case: cached mail under the stored spelling")
        << two << "BOB@ACME.AZ" << QStringList{"ann@acme.az"} << QString() << "bob@acme.az";
    QTest::newRow("the active mailbox: nothing")
        << two << "ann@acme.az" << QStringList{"ann@acme.az", "bob@acme.az"} << QString() << QString();
    QTest::newRow("the active mailbox in another case: nothing")
        << two << "Ann@Acme.az" << QStringList{"ann@acme.az", "bob@acme.az"} << QString() << QString();
    // A co-manager session tied to bob is dropped together with bob's mailbox, so no company email
    // remains.
    QTest::newRow("the mailbox of the co-manager session: the session goes")
        << with(two, coManagerOf(bob)) << "bob@acme.az" << QStringList{"ann@acme.az"} << QString()
        << "bob@acme.az";
    QTest::newRow("a co-manager session of another mailbox stays")
        << with(two, coManagerOf(ann)) << "bob@acme.az" << QStringList{"ann@acme.az"} << "ann@acme.az"
        << "bob@acme.az";
    // A manager session whose email equals bob's address; unlike a co-manager session it is not
    // tied to the mailbox and survives its removal.
    CompanySession managerOfBob = *CompanySession::parse(
        QJsonObject{{"jwt", "jwt-boss"}, {"token", "company-token"}, {"email", "bob@acme.az"}});
    QTest::newRow("a manager's own session never goes")
        << with(two, managerOfBob) << "bob@acme.az" << QStringList{"ann@acme.az"} << "bob@acme.az"
        << "bob@acme.az";
}

void AuthSessionTest::removeAccount()
{
    QFETCH(QJsonObject, vault);
    QFETCH(QString, target);
    QFETCH(QStringList, accounts);
    QFETCH(QString, company);
    QFETCH(QString, forgotten);

    AuthFixture f;
    AuthController &auth = f.start(vault);
    // Mail for both addresses is cached after start, so the checks can tell whose mail the removal
    // deleted.
    MailStore *cache = cacheWithMail(f, {"ann@acme.az", "bob@acme.az"});
    f.run(auth.removeAccount(target));

    QCOMPARE(emailsOf(f.state().accounts()), accounts);
    // The remaining accounts must match both in memory and in the persisted store.
    QCOMPARE(emailsOf(await(f.store->readAccounts())), accounts);
    QCOMPARE(companyEmail(f.state()), company);
    QCOMPARE(f.vault().contains("vexlo.company"), !company.isEmpty());
    // Removal never touches the active mailbox: ann stays active, the key stays 0 and no request
    // reaches the service.
    QCOMPARE(optionalText(f.state().activeEmail()), "ann@acme.az");
    QCOMPARE(f.state().sessionKey(), 0);
    QVERIFY(f.service.requests().isEmpty());
    // The forgotten address's mail is awaited with QTRY because its deletion may finish later;
    // ann's mail survives every row, and bob's survives only when nothing was forgotten.
    if (!forgotten.isEmpty())
        QTRY_VERIFY(!hasMail(cache, forgotten));
    QVERIFY(hasMail(cache, "ann@acme.az"));
    if (forgotten.isEmpty())
        QVERIFY(hasMail(cache, "bob@acme.az"));
}

// logout ends the active mailbox, or the company session when no mailbox is active; logoutCompany
// ends only the company session. The key becomes 1 whenever the identity changed.
void AuthSessionTest::signOut_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<bool>("companyOnly"); // logoutCompany instead of logout
    QTest::addColumn<int>("status");       // of the server's answer to the sign-out
    QTest::addColumn<QByteArray>("sent");  // its "Authorization"; empty: no request
    QTest::addColumn<AuthStage>("stage");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("key");

    const QJsonObject two = mailboxes({ann, bob}, "ann@acme.az");
    const QJsonObject one = mailboxes({ann}, "ann@acme.az");
    QTest::newRow("mailbox, another stored: that one") << two << false << 204 << QByteArray("Bearer token-ann")
                                                       << AuthStage::loggedIn << "bob@acme.az" << QString() << 1;
    // A 401 or 500 answer to the sign-out does not stop the local sign-out; the outcome is the
    // same as with 204.
    QTest::newRow("mailbox refused by the server: signed out anyway")
        << two << false << 401 << QByteArray("Bearer token-ann") << AuthStage::loggedIn << "bob@acme.az"
        << QString() << 1;
    QTest::newRow("mailbox, server error: signed out anyway")
        << two << false << 500 << QByteArray("Bearer token-ann") << AuthStage::loggedIn << "bob@acme.az"
        << QString() << 1;
    QTest::newRow("last mailbox with a manager session: manager shell")
        << with(one, manager()) << false << 204 << QByteArray("Bearer token-ann") << AuthStage::loggedIn
        << QString() << "boss@acme.az" << 1;
    // A co-manager session belongs to its mailbox, so it ends with the last mailbox and the stage
    // returns to sign-in.
    QTest::newRow("last mailbox with its co-manager session: sign-in")
        << with(one, coManagerOf(ann)) << false << 204 << QByteArray("Bearer token-ann") << AuthStage::loggedOut
        << QString() << QString() << 1;
    QTest::newRow("last mailbox: sign-in") << one << false << 204 << QByteArray("Bearer token-ann")
                                           << AuthStage::loggedOut << QString() << QString() << 1;
    // With no mailbox active, logout ends the company session and is sent with the company token.
    QTest::newRow("no mailbox active: the company session ends")
        << with({}, manager()) << false << 204 << QByteArray("Bearer company-token") << AuthStage::loggedOut
        << QString() << QString() << 1;
    QTest::newRow("company, server error: ended anyway")
        << with({}, manager()) << true << 500 << QByteArray("Bearer company-token") << AuthStage::loggedOut
        << QString() << QString() << 1;
    // Ending the company while a mailbox is active keeps the mail identity, so the key stays 0.
    QTest::newRow("company with a mailbox active: mail shell stays")
        << with(one, manager()) << true << 204 << QByteArray("Bearer company-token") << AuthStage::loggedIn
        << "ann@acme.az" << QString() << 0;
    // A co-manager session is only forgotten locally: the empty sent column expects no logout
    // request.
    QTest::newRow("co-manager session: forgotten here, no request")
        << with(one, coManagerOf(ann)) << true << 204 << QByteArray() << AuthStage::loggedIn << "ann@acme.az"
        << QString() << 0;
}

void AuthSessionTest::signOut()
{
    QFETCH(QJsonObject, vault);
    QFETCH(bool, companyOnly);
    QFETCH(int, status);
    QFETCH(QByteArray, sent);
    QFETCH(AuthStage, stage);
    QFETCH(QString, active);
    QFETCH(QString, company);
    QFETCH(int, key);

    AuthFixture f;
    AuthController &auth = f.start(vault);
    MailStore *cache = cacheWithMail(f, {"ann@acme.az"});
    // The reply is registered for every row, so the count check below is what proves that no
    // request was sent where none is expected.
    f.onMail("POST", "/auth/logout", FakeReply::empty(status));
    QSignalSpy changes(&auth, &Notifier::stateChanged);
    f.run(companyOnly ? auth.logoutCompany() : auth.logout());

    const QList<RecordedRequest> logouts = f.mailRequests("/auth/logout");
    // One logout request, or none when sent is empty; its Authorization header shows which token
    // was signed out.
    QCOMPARE(logouts.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QCOMPARE(logouts.first().header("Authorization"), sent);
    QCOMPARE(f.state().stage(), stage);
    QCOMPARE(optionalText(f.state().activeEmail()), active);
    QCOMPARE(companyEmail(f.state()), company);
    QCOMPARE(f.vault().contains("vexlo.company"), !company.isEmpty());
    QCOMPARE(f.state().sessionKey(), key);
    QCOMPARE(f.container.sessionKey(), key);
    // Whatever the server answered, neither a busy flag nor a notice is left behind.
    QVERIFY(!f.state().busy());
    QVERIFY(!f.state().notice());
    QCOMPARE(optionalText(f.container.read(cacheAccountProvider)->state()), active);
    // Only a mailbox logout with stored mailboxes drops ann from the list and, later, her cached
    // mail.
    if (!companyOnly && vault.contains("vexlo.accounts")) {
        QVERIFY(!emailsOf(f.state().accounts()).contains("ann@acme.az"));
        QTRY_VERIFY(!hasMail(cache, "ann@acme.az"));
    }
    // The server's refusal of the token being signed out ends nothing else.
    QCOMPARE(emailsOf(await(f.store->readAccounts())), emailsOf(f.state().accounts()));
}

// Every row ends ann's session through a refused token; the company-only row expects key 0, not 1,
// because the key returns to 0 when nothing signed in remains there.
void AuthSessionTest::expiry_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<AuthStage>("stage");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("key");

    QTest::newRow("another mailbox stored: that one")
        << mailboxes({ann, bob}, "ann@acme.az") << AuthStage::loggedIn << "bob@acme.az" << QString() << 1;
    QTest::newRow("a manager session remains: manager shell")
        << with(mailboxes({ann}, "ann@acme.az"), manager()) << AuthStage::loggedIn << QString() << "boss@acme.az"
        << 1;
    QTest::newRow("its co-manager session goes with it: sign-in")
        << with(mailboxes({ann}, "ann@acme.az"), coManagerOf(ann)) << AuthStage::loggedOut << QString()
        << QString() << 1;
    QTest::newRow("nothing left: sign-in") << mailboxes({ann}, "ann@acme.az") << AuthStage::loggedOut << QString()
                                           << QString() << 1;
    QTest::newRow("company only: sign-in, key back to 0")
        << with({}, manager()) << AuthStage::loggedOut << QString() << QString() << 0;
}

void AuthSessionTest::expiry()
{
    QFETCH(QJsonObject, vault);
    QFETCH(AuthStage, stage);
    QFETCH(QString, active);
    QFETCH(QString, company);
    QFETCH(int, key);

    AuthFixture f;
    f.seed(vault);
    f.start();
    // Mail is cached after start for both addresses before the refusal, so the checks can see
    // which address loses its mail.
    MailStore *cache = cacheWithMail(f, {"ann@acme.az", "bob@acme.az"});
    refuseStoredToken(f);

    // QTRY because the controller reacts to the refusal after me() has returned.
    QTRY_COMPARE(f.state().stage(), stage);
    QTRY_COMPARE(optionalText(f.state().activeEmail()), active);
    QCOMPARE(companyEmail(f.state()), company);
    QCOMPARE(f.vault().contains("vexlo.company"), !company.isEmpty());
    QCOMPARE(f.state().sessionKey(), key);
    QCOMPARE(f.container.sessionKey(), key);
    // In every row the expired mailbox is gone from the persisted accounts.
    QVERIFY(!emailsOf(await(f.store->readAccounts())).contains("ann@acme.az"));
    // Expiry ends the session locally: no logout request is sent with a token the server already
    // refused.
    QCOMPARE(f.mailCount("POST", "/auth/logout"), 0);
    // The mail of the mailbox whose session ended goes; the next one's stays.
    if (vault.contains("vexlo.accounts"))
        QTRY_VERIFY(!hasMail(cache, "ann@acme.az"));
    QVERIFY(hasMail(cache, "bob@acme.az"));
}

// The company flag chooses between deleting the company account and the active mailbox; failure
// holds the expected ApiErrorKind as text, and companyAfter the company email left afterwards.
void AuthSessionTest::deleteAccount_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<bool>("company");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("sent"); // its "Authorization"; empty: nothing sent
    QTest::addColumn<QString>("failure"); // the error's kind; empty: none
    QTest::addColumn<AuthStage>("stage");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("companyAfter");
    QTest::addColumn<int>("key");

    const QJsonObject two = mailboxes({ann, bob}, "ann@acme.az");
    const QJsonObject one = mailboxes({ann}, "ann@acme.az");
    QTest::newRow("mailbox, another stored: that one")
        << two << false << 200 << QByteArray("Bearer token-ann") << QString() << AuthStage::loggedIn
        << "bob@acme.az" << QString() << 1;
    QTest::newRow("mailbox with a manager session: manager shell")
        << with(one, manager()) << false << 200 << QByteArray("Bearer token-ann") << QString()
        << AuthStage::loggedIn << QString() << "boss@acme.az" << 1;
    QTest::newRow("mailbox, nothing left: sign-in")
        << one << false << 204 << QByteArray("Bearer token-ann") << QString() << AuthStage::loggedOut << QString()
        << QString() << 1;
    // A 422 refusal changes nothing: ann stays active and the key stays 0.
    QTest::newRow("mailbox refused by the server: nothing removed")
        << two << false << 422 << QByteArray("Bearer token-ann") << "ApiErrorKind.validation" << AuthStage::loggedIn
        << "ann@acme.az" << QString() << 0;
    QTest::newRow("company with a mailbox active: mail shell stays")
        << with(one, manager()) << true << 200 << QByteArray("Bearer company-token") << QString()
        << AuthStage::loggedIn << "ann@acme.az" << QString() << 0;
    QTest::newRow("company, no mailbox: sign-in")
        << with({}, manager()) << true << 200 << QByteArray("Bearer company-token") << QString()
        << AuthStage::loggedOut << QString() << QString() << 1;
    QTest::newRow("company refused by the server: nothing removed")
        << with({}, manager()) << true << 403 << QByteArray("Bearer company-token") << "ApiErrorKind.forbidden"
        << AuthStage::loggedIn << QString() << "boss@acme.az" << 0;
    // A co-manager session cannot delete the company: the call fails as forbidden before any
    // request, and the mailbox stays.
    QTest::newRow("company from a co-manager session: refused, the mailbox is safe")
        << with(one, coManagerOf(ann)) << true << 200 << QByteArray() << "ApiErrorKind.forbidden"
        << AuthStage::loggedIn << "ann@acme.az" << "ann@acme.az" << 0;
    QTest::newRow("company without a session: refused, the mailbox is safe")
        << one << true << 200 << QByteArray() << "ApiErrorKind.forbidden" << AuthStage::loggedIn << "ann@acme.az"
        << QString() << 0;
    // Deleting a mailbox with none active fails as forbidden without a request, and the company
    // session stays.
    QTest::newRow("mailbox with none active: refused, the company is safe")
        << with({}, manager()) << false << 200 << QByteArray() << "ApiErrorKind.forbidden" << AuthStage::loggedIn
        << QString() << "boss@acme.az" << 0;
}

void AuthSessionTest::deleteAccount()
{
    QFETCH(QJsonObject, vault);
    QFETCH(bool, company);
    QFETCH(int, status);
    QFETCH(QByteArray, sent);
    QFETCH(QString, failure);
    QFETCH(AuthStage, stage);
    QFETCH(QString, active);
    QFETCH(QString, companyAfter);
    QFETCH(int, key);

    AuthFixture f;
    AuthController &auth = f.start(vault);
    // A success reply echoes the company flag under corvane_account; statuses of 300 and above
    // answer with an error message instead.
    f.onMail("DELETE", "/me", status < 300 ? FakeReply::data(QJsonObject{{"corvane_account", company}})
                                           : FakeReply::json(status, QJsonObject{{"message", "Refused."}}));
    // The vault is copied before the call, so a failed deletion can be checked to leave it exactly
    // equal.
    const QJsonObject before = f.vault();
    MailStore *cache = cacheWithMail(f, {"ann@acme.az"});

    // failureOf gives the task's ApiError or nothing on success; kindText turns the kind into the
    // column's text form.
    const std::optional<ApiError> error = failureOf(auth.deleteAccount(company));
    QCOMPARE(error ? kindText(error->kind()) : QString(), failure);
    const QList<RecordedRequest> deletions = f.mailRequests("/me");
    QCOMPARE(deletions.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty()) {
        QCOMPARE(deletions.first().header("Authorization"), sent);
        // The deletion body must carry confirm set to true.
        QCOMPARE(deletions.first().json().toObject(), QJsonObject({{"confirm", true}}));
    }
    QCOMPARE(f.state().stage(), stage);
    QCOMPARE(optionalText(f.state().activeEmail()), active);
    QCOMPARE(companyEmail(f.state()), companyAfter);
    QCOMPARE(f.state().sessionKey(), key);
    QCOMPARE(f.container.sessionKey(), key);
    // Only a successful mailbox deletion removes ann's cached mail; a company deletion or any
    // error leaves it in place.
    const bool mailboxDeleted = !error && !company;
    if (mailboxDeleted)
        QTRY_VERIFY(!hasMail(cache, "ann@acme.az"));
    else
        QVERIFY(hasMail(cache, "ann@acme.az"));
    // On failure the vault is untouched and no notice is shown; on success the accountDeleted
    // notice appears.
    if (error) {
        QCOMPARE(f.vault(), before);
        QVERIFY(!f.state().notice());
    } else {
        QCOMPARE(optionalText(f.state().notice()), f.strings().accountDeleted());
        QCOMPARE(f.vault().contains("vexlo.company"), !companyAfter.isEmpty());
    }
}

// afterCancel is the stage expected once the add-account form is cancelled.
void AuthSessionTest::addAccountAndCancel_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<AuthStage>("afterCancel");

    QTest::newRow("a mailbox signed in: back to it") << mailboxes({ann}, "ann@acme.az") << AuthStage::loggedIn;
    QTest::newRow("a company session open: back to it") << with({}, manager()) << AuthStage::loggedIn;
    QTest::newRow("nothing signed in: sign-in stays") << QJsonObject() << AuthStage::loggedOut;
}

void AuthSessionTest::addAccountAndCancel()
{
    QFETCH(QJsonObject, vault);
    QFETCH(AuthStage, afterCancel);

    AuthFixture f;
    AuthController &auth = f.start(vault);
    // A copy, so it keeps the state from before the failed login and the add mode.
    const AuthState before = f.state();
    // An error of an earlier attempt is not carried into the form.
    f.onMail("POST", "/auth/login", FakeReply::json(422, QJsonObject{{"message", "Wrong password."}}));
    // A failed login leaves an error in the state, which beginAddAccount must clear.
    f.run(auth.login("x@acme.az", "pw", "Mac"));
    QVERIFY(f.state().error());

    // Add mode shows sign-in without dropping the stored accounts, the active address or the
    // company.
    auth.beginAddAccount();
    QCOMPARE(f.state().stage(), AuthStage::loggedOut);
    QVERIFY(f.state().addingAccount());
    QVERIFY(!f.state().error());
    QCOMPARE(f.state().activeEmail(), before.activeEmail());
    QCOMPARE(emailsOf(f.state().accounts()), emailsOf(before.accounts()));
    QCOMPARE(companyEmail(f.state()), companyEmail(before));

    // Cancelling returns to loggedIn when something was signed in; with nothing signed in, the
    // sign-in stage and the adding flag remain.
    auth.cancelAddAccount();
    QCOMPARE(f.state().stage(), afterCancel);
    QCOMPARE(f.state().addingAccount(), afterCancel == AuthStage::loggedOut);
    QCOMPARE(f.state().activeEmail(), before.activeEmail());
    // Neither entering nor leaving add mode changes the session key.
    QCOMPARE(f.state().sessionKey(), 0);
}

// Names are trimmed before storing, so "  Ann Aliyeva " becomes "Ann Aliyeva"; a name that is
// blank after trimming, or equal to the stored one, changes nothing.
void AuthSessionTest::syncAccountName_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("annName");
    QTest::addColumn<QString>("bobName");
    QTest::addColumn<QString>("shownName"); // the active account's

    QTest::newRow("the active mailbox: list and account") << "ann@acme.az" << "  Ann Aliyeva " << "Ann Aliyeva"
                                                          << "Bob" << "Ann Aliyeva";
    QTest::newRow("another case of the address") << "ANN@acme.az" << "Ann A." << "Ann A." << "Bob" << "Ann A.";
    QTest::newRow("another mailbox: list only") << "bob@acme.az" << "Robert" << "Ann" << "Robert" << "Ann";
    QTest::newRow("the same name: nothing") << "ann@acme.az" << "Ann" << "Ann" << "Bob" << "Ann";
    QTest::newRow("a blank name: nothing") << "ann@acme.az" << "   " << "Ann" << "Bob" << "Ann";
    QTest::newRow("an address not stored: nothing") << "eve@acme.az" << "Eve" << "Ann" << "Bob" << "Ann";
}

void AuthSessionTest::syncAccountName()
{
    QFETCH(QString, email);
    QFETCH(QString, name);
    QFETCH(QString, annName);
    QFETCH(QString, bobName);
    QFETCH(QString, shownName);

    AuthFixture f;
    AuthController &auth = f.start(mailboxes({ann, bob}, "ann@acme.az"));
    f.run(auth.syncAccountName(AccountInfo(email, name)));

    // Missing names become empty strings; the list keeps the stored order, ann then bob.
    const auto names = [](const QList<StoredAccount> &accounts) {
        QStringList found;
        for (const StoredAccount &account : accounts)
            found.append(account.name().value_or(QString()));
        return found;
    };
    QCOMPARE(names(f.state().accounts()), (QStringList{annName, bobName}));
    QCOMPARE(names(await(f.store->readAccounts())), (QStringList{annName, bobName}));
    // The shown account's name changes only when the synced address is the active one, in any
    // case.
    QCOMPARE(f.state().account()->name().value_or(QString()), shownName);
    QCOMPARE(f.state().account()->email(), "ann@acme.az");
    // A name sync never changes the identity, so the key stays 0.
    QCOMPARE(f.state().sessionKey(), 0);
}

void AuthSessionTest::sessionKeySequence()
{
    AuthFixture f;
    AuthController &auth = f.start();
    // This first login reply is replaced by signIn before each sign-in step.
    f.onMail("POST", "/auth/login", FakeReply::data(QJsonObject{{"token", "token-ann"},
                                                                {"account", QJsonObject{{"email", "ann@acme.az"}}}}));
    f.onMail("POST", "/auth/logout", FakeReply::empty(204));
    // Company sign-in is answered by the provider's /login and by the mail service's
    // /auth/corvane.
    f.onProvider("POST", "/login", FakeReply::json(200, QJsonObject{{"token", "jwt-boss"},
                                                                     {"user", QJsonObject{{"email", "boss@acme.az"}}}}));
    f.onMail("POST", "/auth/corvane", FakeReply::data(QJsonObject{{"token", "company-token"}}));

    // A step's name labels failures, run performs it, and key is the session key expected after
    // it.
    struct Step {
        const char *what;
        std::function<void()> run;
        int key;
    };
    const auto signIn = [&](const char *address, const char *token) {
        f.onMail("POST", "/auth/login",
                 FakeReply::data(QJsonObject{{"token", token}, {"account", QJsonObject{{"email", address}}}}));
        f.run(auth.login(address, "pw", "Mac"));
    };
    // Keys go 1, 2, 3 over two sign-ins and a switch; removing a non-active mailbox, a name sync
    // and add mode keep 3; company sign-in gives 4; logoutCompany with a mailbox keeps 4; the last
    // logout gives 5; company again gives 6; company-only expiry resets to 0 and the next sign-in
    // starts again at 1.
    const QList<Step> steps{
        {"sign-in", [&] { signIn("ann@acme.az", "token-ann"); }, 1},
        {"second sign-in", [&] { signIn("bob@acme.az", "token-bob"); }, 2},
        {"switch", [&] { f.run(auth.switchTo("ann@acme.az")); }, 3},
        {"removal", [&] { f.run(auth.removeAccount("bob@acme.az")); }, 3},
        {"name", [&] { f.run(auth.syncAccountName(AccountInfo("ann@acme.az", "Ann"))); }, 3},
        {"adding mode", [&] { auth.beginAddAccount(); }, 3},
        {"cancel", [&] { auth.cancelAddAccount(); }, 3},
        {"company sign-in", [&] { QVERIFY(f.run(auth.loginWithCorvane("boss@acme.az", "pw"))); }, 4},
        {"company sign-out with a mailbox", [&] { f.run(auth.logoutCompany()); }, 4},
        {"sign-out of the last mailbox", [&] { f.run(auth.logout()); }, 5},
        {"company sign-in again", [&] { QVERIFY(f.run(auth.loginWithCorvane("boss@acme.az", "pw"))); }, 6},
        {"company-only expiry", [&] { refuseStoredToken(f); }, 0},
        {"sign-in after it", [&] { signIn("ann@acme.az", "token-ann2"); }, 1},
    };

    // The probe instance and generation are read before the first step and compared after each
    // one.
    Notifier *probe = f.container.read(sessionProbeProvider);
    quint64 generation = f.container.sessionGeneration();
    int key = 0;
    for (const Step &step : steps) {
        step.run();
        // Polled for up to 5 s because the company-only expiry takes effect asynchronously.
        QTRY_COMPARE_WITH_TIMEOUT(f.state().sessionKey(), step.key, 5000);
        QVERIFY2(f.container.sessionKey() == step.key, step.what);
        // changed compares with the previous step's key, and the generation must grow exactly
        // then, including the drop from 6 to 0.
        const bool changed = step.key != key;
        QVERIFY2((f.container.sessionGeneration() > generation) == changed, step.what);
        // Account-scoped providers are rebuilt exactly when the identity changed.
        Notifier *now = f.container.read(sessionProbeProvider);
        QVERIFY2((now != probe) == changed, step.what);
        // This step's values become the baseline for the next one.
        probe = now;
        generation = f.container.sessionGeneration();
        key = step.key;
    }
}

// Ann's logout is answered late with 401, and a mail request refused meanwhile must not be taken
// as expiry of the mailbox that follows.
void AuthSessionTest::refusalDuringSignOutKeepsTheNextMailbox()
{
    AuthFixture f;
    AuthController &auth = f.start(mailboxes({ann, bob}, "ann@acme.az"));
    // The sign-out is refused, and so is a request of the mail screens sent meanwhile.
    f.onMail("POST", "/auth/logout", later(FakeReply::empty(401)));
    f.onMail("GET", "/auth/me", FakeReply::empty(401));
    // Started but not awaited, so me() below runs while the sign-out is still waiting for its
    // reply.
    QCoro::Task<> signingOut = auth.logout();
    QVERIFY(failureOf(f.api->me()));
    await(std::move(signingOut));

    // One change only: bob is active, bob alone is stored, and the key is 1, not 2.
    QCOMPARE(optionalText(f.state().activeEmail()), "bob@acme.az");
    QCOMPARE(emailsOf(await(f.store->readAccounts())), QStringList{"bob@acme.az"});
    QCOMPARE(f.state().sessionKey(), 1);

    // Afterwards a refusal of the next mailbox's token counts again.
    QVERIFY(failureOf(f.api->me()));
    // The new request carries bob's token, so its refusal now ends bob; with no mailbox left the
    // stage returns to sign-in.
    QCOMPARE(f.mailRequests("/auth/me").last().header("Authorization"), "Bearer token-bob");
    QTRY_COMPARE(f.state().stage(), AuthStage::loggedOut);
    QVERIFY(await(f.store->readAccounts()).isEmpty());
}

void AuthSessionTest::lateAnswersOfAnEarlierSessionAreDropped()
{
    AuthFixture f;
    AuthController &auth = f.start(with(mailboxes({ann, bob}, "ann@acme.az"), manager()));

    // The company's domains arrive after the company session was ended: not written back.
    const QJsonObject domains{{"domains", QJsonArray{QJsonObject{{"domain", "new.az"}}}}};
    // The domains reply is delayed, so logoutCompany below finishes before refreshCompany gets its
    // answer.
    f.onMail("GET", "/company", later(FakeReply::data(domains)));
    f.onMail("POST", "/auth/logout", FakeReply::empty(204));
    QCoro::Task<> refreshing = auth.refreshCompany();
    f.run(auth.logoutCompany());
    QCOMPARE(f.state().sessionKey(), 0); // a mailbox stays active: the key alone shows nothing
    await(std::move(refreshing));
    // The late domains do not bring the company back in state or in the vault.
    QVERIFY(!f.state().company());
    QVERIFY(!f.vault().contains("vexlo.company"));

    // The profile of the mailbox that was active arrives after a switch: no co-manager session
    // is derived from it for the mailbox now active.
    const QJsonObject coManaged{{"company", QJsonObject{{"name", "Acme"}, {"co_manager", true}}}};
    f.onMail("GET", "/auth/me", later(FakeReply::data(coManaged)));
    // The profile reply is delayed, so the switch to bob finishes first, and the co-manager
    // company in that profile must not be attached to bob.
    QCoro::Task<> syncing = auth.syncCoManager();
    f.run(auth.switchTo("bob@acme.az"));
    await(std::move(syncing));
    QVERIFY(!f.state().company());
    QVERIFY(!f.vault().contains("vexlo.company"));
    QCOMPARE(optionalText(f.state().activeEmail()), "bob@acme.az");

    // A sign-in answered after the session changed is dropped and leaves nothing busy.
    const QJsonObject eve{{"token", "token-eve"}, {"account", QJsonObject{{"email", "eve@acme.az"}}}};
    f.onMail("POST", "/auth/login", later(FakeReply::data(eve)));
    // Add mode, then a login that stays busy until its delayed reply arrives.
    auth.beginAddAccount();
    QCoro::Task<> signingIn = auth.login("eve@acme.az", "pw", "Mac");
    QVERIFY(f.state().busy());
    // Switching while the login waits changes the session, so the late answer for eve is dropped.
    f.run(auth.switchTo("ann@acme.az"));
    await(std::move(signingIn));
    QVERIFY(!f.state().busy());
    QCOMPARE(optionalText(f.state().activeEmail()), "ann@acme.az");
    // Eve is never stored, and the busy flag is cleared even though the answer was dropped.
    QVERIFY(!emailsOf(await(f.store->readAccounts())).contains("eve@acme.az"));
}

void AuthSessionTest::providersBuildWithoutACycle()
{
    // A bare platform with nothing stored, so the controller ends at sign-in.
    TestPlatform platform;
    ProviderContainer container(platform.services());
    // Reading the client must not build the controller, or building each would need the other.
    ApiClient *client = container.read(apiClientProvider);
    QVERIFY(client);
    // The client finds the controller only when a token is refused.
    QVERIFY(!container.contains(authControllerProvider));
    AuthController *auth = container.read(authControllerProvider);
    QVERIFY(auth);
    // Later reads return the same client and controller instances.
    QCOMPARE(container.read(apiClientProvider), client);
    QCOMPARE(container.read(authControllerProvider), auth);
    QVERIFY(container.read(apiProvider));
    // Polled because the controller reaches loggedOut after its restore finishes.
    QTRY_COMPARE(auth->state().stage(), AuthStage::loggedOut);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(AuthSessionTest)
#include "tst_auth_session.moc"
