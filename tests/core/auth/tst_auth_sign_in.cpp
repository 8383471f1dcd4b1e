/*
 * Tests the sign-in paths of AuthController: password sign-in with an optional second factor,
 * adding a mailbox while another stays active, company sessions for managers and co-managers,
 * sign-in and registration through the provider, opening a member's mailbox in manager view, and
 * refreshing the company. Each test builds an AuthFixture, seeds the vault with helpers such as
 * mailboxes, with, manager and coManagerOf, and starts the controller. It then registers canned
 * replies with onMail or onProvider before calling the action and drives the result with run().
 * Afterwards it checks the state, the recorded requests, the store and the keychain items. In each
 * data-driven pair, the _data slot declares columns that the test body reads back with QFETCH, by
 * name and type.
 */
#include "core/auth/AuthController.h"
#include "core/auth/CorvaneSession.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/i18n/LocaleController.h"
#include "support/ApiFailure.h"
#include "support/AuthFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;

namespace {

// A text the test expects: "L.member" is that member in the language shown, anything else is
// the text itself; empty means none.
QString expected(AuthFixture &f, const QString &text)
{
    // mid(2) drops exactly the two prefix characters, so "L.errBadResponse" becomes a lookup of
    // errBadResponse in the fixture's strings. An empty text lacks the prefix and comes back
    // empty, which matches errorText for a state with no error.
    return text.startsWith("L.") ? f.strings().text(text.mid(2)) : text;
}

// Yields an empty string when the state has no error, so a row whose error column is empty asserts
// that no error was set.
QString errorText(const AuthState &state) { return state.error() ? state.error()->message() : QString(); }

// Reads every stored account and returns the first whose email equals the given text exactly, with
// case counted; nullopt if none matches. Several callers dereference the result straight away, so
// they rely on the account being there.
std::optional<StoredAccount> storedAccount(AuthFixture &f, const QString &email)
{
    for (const StoredAccount &account : await(f.store->readAccounts())) {
        if (account.email() == email)
            return account;
    }
    return std::nullopt;
}

// Passes the body through as raw bytes, so a malformed or oddly shaped body reaches the controller
// unchanged.
FakeReply answer(int status, const QByteArray &body) { return FakeReply::raw(status, body); }

// Shared reply that asks for a second factor: the challenge token ch-1 is what the tests later
// expect to be sent back to /2fa/challenge, and recovery_available is true.
const QByteArray challengeAnswer =
    R"({"data":{"two_factor_required":true,"challenge_token":"ch-1","expires_in":300,"recovery_available":true}})";

} // namespace

// QtTest runs each private slot as a test; a slot named X_data runs first and supplies the rows
// for slot X.
class AuthSignInTest : public QObject {
    Q_OBJECT
private slots:
    void login_data();
    void login();
    void refusedSignInKeepsTheActiveMailbox();
    void addingASecondMailbox();
    void vaultUnavailableInTheUsersLanguage();
    void twoFactor_data();
    void twoFactor();
    void twoFactorEdges();
    void coManager_data();
    void coManager();
    void companySession_data();
    void companySession();
    void loginWithCorvane_data();
    void loginWithCorvane();
    void registerWithCorvaneKeepsTheActiveMailbox();
    void refusalAfterCompanySignInAgain();
    void openAsManager_data();
    void openAsManager();
    void memberPasswordOpensManagerView_data();
    void memberPasswordOpensManagerView();
    void syncCoManager_data();
    void syncCoManager();
    void refreshCompany_data();
    void refreshCompany();
    void refreshCompanyGoesOnWhenTheVaultRefuses();
};

// Each row gives the reply to /auth/login, the address typed, whether the keychain can be read,
// and the expected stage, stored address and error text.
void AuthSignInTest::login_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keychainMissing");
    QTest::addColumn<AuthStage>("stage");
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<QString>("error");  // see expected()

    const QByteArray session = R"({"data":{"token":"token-ann","account":{"email":"ann@acme.az","name":"Ann"}}})";
    QTest::newRow("a token: signed in and stored") << 200 << session << "ann@acme.az" << false
                                                  << AuthStage::loggedIn << "ann@acme.az" << QString();
    // The address is typed in mixed case, but the row expects the lower-case spelling that the
    // answer names to be the one stored.
    QTest::newRow("the address the answer names") << 200 << session << "ANN@Acme.az" << false
                                                 << AuthStage::loggedIn << "ann@acme.az" << QString();
    QTest::newRow("no address in the answer: the typed one")
        << 200 << QByteArray(R"({"data":{"token":"token-ann"}})") << "ann@acme.az" << false << AuthStage::loggedIn
        << "ann@acme.az" << QString();
    // A challenge reply moves the state to twoFactor; no account is stored and no error is shown
    // yet.
    QTest::newRow("a second factor asked for: nothing stored")
        << 200 << challengeAnswer << "ann@acme.az" << false << AuthStage::twoFactor << QString() << QString();
    QTest::newRow("no token: the bad-response text")
        << 200 << QByteArray(R"({"data":{"account":{"email":"ann@acme.az"}}})") << "ann@acme.az" << false
        << AuthStage::loggedOut << QString() << "L.errBadResponse";
    QTest::newRow("an empty token: the bad-response text")
        << 200 << QByteArray(R"({"data":{"token":""}})") << "ann@acme.az" << false << AuthStage::loggedOut
        << QString() << "L.errBadResponse";
    QTest::newRow("refused: the server's message")
        << 422 << QByteArray(R"({"message":"These credentials do not match.","error":"invalid_credentials"})")
        << "ann@acme.az" << false << AuthStage::loggedOut << QString() << "These credentials do not match.";
    QTest::newRow("an answer of another shape: unexpected")
        << 200 << QByteArray(R"({"data":[1]})") << "ann@acme.az" << false << AuthStage::loggedOut << QString()
        << "L.errUnexpected";
    // A valid session reply still ends logged out when the keychain cannot be read, because the
    // sign-in cannot be kept.
    QTest::newRow("no keychain service: said so")
        << 200 << session << "ann@acme.az" << true << AuthStage::loggedOut << QString() << "L.errVaultUnavailable";
}

void AuthSignInTest::login()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, typed);
    QFETCH(bool, keychainMissing);
    QFETCH(AuthStage, stage);
    QFETCH(QString, stored);
    QFETCH(QString, error);

    // The keychain status has to be set before start(), so the controller sees the failing
    // keychain from its first read.
    AuthFixture f;
    if (keychainMissing)
        f.platform.keychain.readStatus = KeychainResult::Status::unavailable;
    AuthController &auth = f.start();
    // The reply must be registered before login runs; run() then waits for the action to finish.
    f.onMail("POST", "/auth/login", answer(status, body));
    f.run(auth.login(typed, "secret-pw", "Mac · abc234"));

    // The request body must carry the address exactly as typed, in mixed case too, along with the
    // password and the device name.
    const RecordedRequest sent = f.mailRequests("/auth/login").first();
    QCOMPARE(sent.json().toObject(),
             QJsonObject({{"email", typed}, {"password", "secret-pw"}, {"device_name", "Mac · abc234"}}));
    QCOMPARE(f.state().stage(), stage);
    QVERIFY(!f.state().busy());
    QCOMPARE(errorText(f.state()), expected(f, error));
    QCOMPARE(optionalText(f.state().activeEmail()), stored);
    // The password must never appear in the stored keychain item, whatever the outcome of the
    // sign-in.
    QVERIFY(!f.platform.keychain.items.value("vexlo.vault").contains("secret-pw"));
    // A row that stores a mailbox expects session key 1, and any other row expects 0. The state
    // and the container must agree, and the cache account provider must follow the active address.
    const int key = stored.isEmpty() ? 0 : 1;
    QCOMPARE(f.state().sessionKey(), key);
    QCOMPARE(f.container.sessionKey(), key);
    QCOMPARE(optionalText(f.container.read(cacheAccountProvider)->state()), stored);
    // A challenge is present only in the twoFactor stage; failures and full sign-ins leave none.
    QCOMPARE(f.state().challenge().has_value(), stage == AuthStage::twoFactor);
    // When the sign-in stores nothing, the vault must not gain an accounts entry.
    if (stored.isEmpty()) {
        QVERIFY(!f.vault().contains("vexlo.accounts"));
        return;
    }
    QCOMPARE(f.state().account()->email(), stored);
    QCOMPARE(emailsOf(f.state().accounts()), QStringList{stored});
    const std::optional<StoredAccount> account = storedAccount(f, stored);
    QVERIFY(account);
    QCOMPARE(account->token(), "token-ann");
    // A plain password sign-in stores a normal account, not one in manager view.
    QVERIFY(!account->managerView());
    // Both the active entry and the last signed-in address point at the new mailbox.
    QCOMPARE(f.vault().value("vexlo.active").toString(), stored);
    QCOMPARE(f.vault().value("vexlo.email").toString(), stored);
}

void AuthSignInTest::refusedSignInKeepsTheActiveMailbox()
{
    AuthFixture f;
    // Starts with one stored mailbox that is active, then switches to adding a second one before
    // the refused sign-in.
    AuthController &auth = f.start(mailboxes({ann}, "ann@acme.az"));
    auth.beginAddAccount();
    f.onMail("POST", "/auth/login", FakeReply::json(401, QJsonObject{{"message", "Wrong password."}}));
    f.run(auth.login("bob@acme.az", "wrong", "Mac"));

    // The login request carries no Authorization header even though a mailbox is already active.
    QVERIFY(!f.mailRequests("/auth/login").first().hasHeader("Authorization"));
    QCOMPARE(errorText(f.state()), "Wrong password.");
    QCOMPARE(f.state().stage(), AuthStage::loggedOut);
    // After a refusal the adding-a-mailbox mode stays on, so the user can try again, and the first
    // mailbox stays active.
    QVERIFY(f.state().addingAccount());
    QCOMPARE(optionalText(f.state().activeEmail()), "ann@acme.az");
    // Lets queued events run before the accounts are read back, so a late write would show up in
    // the list.
    QCoreApplication::processEvents();
    QCOMPARE(emailsOf(await(f.store->readAccounts())), QStringList{"ann@acme.az"});
}

void AuthSignInTest::addingASecondMailbox()
{
    AuthFixture f;
    // The vault holds one mailbox plus a manager's company session; the test checks that both
    // survive the addition.
    AuthController &auth = f.start(with(mailboxes({ann}, "ann@acme.az"), manager()));
    auth.beginAddAccount();
    f.onMail("POST", "/auth/login",
             FakeReply::data(QJsonObject{{"token", "token-bob"}, {"account", QJsonObject{{"email", "bob@acme.az"}}}}));
    f.run(auth.login("bob@acme.az", "pw", "Mac"));

    QCOMPARE(f.state().stage(), AuthStage::loggedIn);
    QVERIFY(!f.state().addingAccount());
    // The new mailbox is appended after the existing one and becomes active, while the first keeps
    // its own token.
    QCOMPARE(emailsOf(f.state().accounts()), (QStringList{"ann@acme.az", "bob@acme.az"}));
    QCOMPARE(optionalText(f.state().activeEmail()), "bob@acme.az");
    QCOMPARE(storedAccount(f, "ann@acme.az")->token(), "token-ann");
    // The manager's company session is untouched by adding a mailbox; the session key of 1
    // reflects the new sign-in.
    QCOMPARE(companyEmail(f.state()), "boss@acme.az");
    QCOMPARE(f.state().sessionKey(), 1);
}

void AuthSignInTest::vaultUnavailableInTheUsersLanguage()
{
    AuthFixture f;
    f.platform.keychain.readStatus = KeychainResult::Status::unavailable;
    AuthController &auth = f.start();
    // The locale is switched after start() but before the sign-in, so the error must be produced
    // in the language chosen at the time of the failure.
    QVERIFY(f.container.read(localeProvider)->set("ru"));
    f.onMail("POST", "/auth/login", FakeReply::data(QJsonObject{{"token", "token-ann"}}));
    f.run(auth.login("ann@acme.az", "pw", "Mac"));
    // The expected text is the Russian wording, compared literally, so any change to that
    // translation fails this test.
    QCOMPARE(errorText(f.state()), QString::fromUtf8("Системное хранилище ключей недоступно, поэтому вход нельзя "
                                                     "сохранить. Запустите службу хранилища ключей рабочего стола "
                                                     "и попробуйте ещё раз."));
    QCOMPARE(f.state().stage(), AuthStage::loggedOut);
}

// Rows cover the reply to the code: challenge_invalid and challenge_expired end the challenge and
// return to sign-in, while a wrong code or an unusable reply keeps the challenge so the user can
// retry.
void AuthSignInTest::twoFactor_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<AuthStage>("stage");
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<QString>("error");  // see expected()

    QTest::newRow("accepted, no address in the answer: the typed one")
        << 200 << QByteArray(R"({"data":{"token":"token-bob"}})") << AuthStage::loggedIn << "bob@acme.az"
        << QString();
    // The address is stored as the answer spells it, case included, not as typed.
    QTest::newRow("accepted, the answer names the address")
        << 200 << QByteArray(R"({"data":{"token":"token-bob","account":{"email":"Bob@Acme.az"}}})")
        << AuthStage::loggedIn << "Bob@Acme.az" << QString();
    QTest::newRow("invalid challenge: back to sign-in")
        << 422 << QByteArray(R"({"message":"Start again.","error":"two_factor_challenge_invalid"})")
        << AuthStage::loggedOut << QString() << "Start again.";
    QTest::newRow("expired challenge: back to sign-in")
        << 422 << QByteArray(R"({"message":"Too late.","error":"two_factor_challenge_expired"})")
        << AuthStage::loggedOut << QString() << "Too late.";
    QTest::newRow("wrong code: the challenge stays")
        << 422 << QByteArray(R"({"message":"Wrong code.","error":"invalid_code"})") << AuthStage::twoFactor
        << QString() << "Wrong code.";
    QTest::newRow("no token: the challenge stays")
        << 200 << QByteArray(R"({"data":{}})") << AuthStage::twoFactor << QString() << "L.errBadResponse";
    QTest::newRow("an answer of another shape: the challenge stays")
        << 200 << QByteArray(R"({"data":"ok"})") << AuthStage::twoFactor << QString() << "L.errUnexpected";
}

void AuthSignInTest::twoFactor()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(AuthStage, stage);
    QFETCH(QString, stored);
    QFETCH(QString, error);

    // Adding a second mailbox with two-step sign-in while the first stays active.
    AuthFixture f;
    // The first mailbox is active throughout; the second is added through a two-step sign-in.
    AuthController &auth = f.start(mailboxes({ann}, "ann@acme.az"));
    auth.beginAddAccount();
    f.onMail("POST", "/auth/login", answer(200, challengeAnswer));
    f.run(auth.login("bob@acme.az", "pw", "Mac"));
    QCOMPARE(f.state().stage(), AuthStage::twoFactor);
    // recoveryAvailable reflects recovery_available from challengeAnswer.
    QVERIFY(f.state().challenge()->recoveryAvailable());

    f.onMail("POST", "/2fa/challenge", answer(status, body));
    f.run(auth.submitTwoFactor("123456"));

    // The code goes out together with the challenge token from the first reply.
    QCOMPARE(f.mailRequests("/2fa/challenge").first().json().toObject(),
             QJsonObject({{"challenge_token", "ch-1"}, {"code", "123456"}}));
    QCOMPARE(f.state().stage(), stage);
    QVERIFY(!f.state().busy());
    QCOMPARE(errorText(f.state()), expected(f, error));
    QCOMPARE(f.state().challenge().has_value(), stage == AuthStage::twoFactor);
    // The mailbox that was active keeps its token whatever happened.
    QCOMPARE(storedAccount(f, "ann@acme.az")->token(), "token-ann");
    // On any failure the stored list is still only the first mailbox, which stays active; adding
    // mode stays on and no new session is counted.
    if (stored.isEmpty()) {
        QCOMPARE(emailsOf(await(f.store->readAccounts())), QStringList{"ann@acme.az"});
        QCOMPARE(optionalText(f.state().activeEmail()), "ann@acme.az");
        QVERIFY(f.state().addingAccount());
        QCOMPARE(f.state().sessionKey(), 0);
        return;
    }
    // On success the second mailbox is appended with its token, becomes active, ends adding mode
    // and counts one session.
    QCOMPARE(emailsOf(await(f.store->readAccounts())), (QStringList{"ann@acme.az", stored}));
    QCOMPARE(storedAccount(f, stored)->token(), "token-bob");
    QCOMPARE(optionalText(f.state().activeEmail()), stored);
    QVERIFY(!f.state().addingAccount());
    QCOMPARE(f.state().sessionKey(), 1);
}

void AuthSignInTest::twoFactorEdges()
{
    AuthFixture f;
    AuthController &auth = f.start();

    // No challenge: nothing is sent.
    f.run(auth.submitTwoFactor("123456"));
    QCOMPARE(f.mailCount("POST", "/2fa/challenge"), 0);
    QVERIFY(!f.state().busy());

    // A recovery code goes alone; cancelling keeps the adding-a-mailbox variant.
    auth.beginAddAccount();
    f.onMail("POST", "/auth/login", answer(200, challengeAnswer));
    f.run(auth.login("bob@acme.az", "pw", "Mac"));
    f.onMail("POST", "/2fa/challenge", FakeReply::json(422, QJsonObject{{"message", "No."}}));
    // An empty code with a recovery code sends only recovery_code next to the challenge token; no
    // code field appears.
    f.run(auth.submitTwoFactor({}, "rec-0001"));
    QCOMPARE(f.mailRequests("/2fa/challenge").first().json().toObject(),
             QJsonObject({{"challenge_token", "ch-1"}, {"recovery_code", "rec-0001"}}));
    // The 422 reply set an error; cancelling must clear it along with the challenge while keeping
    // adding-a-mailbox mode.
    auth.cancelTwoFactor();
    QCOMPARE(f.state().stage(), AuthStage::loggedOut);
    QVERIFY(!f.state().challenge());
    QVERIFY(!f.state().error());
    QVERIFY(f.state().addingAccount());
}

// Rows pair a seeded vault with the company value of the sign-in reply, and give the address of
// the company session afterwards and whether it is a co-manager session.
void AuthSignInTest::coManager_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<QJsonValue>("company"); // the sign-in answer's "company"
    QTest::addColumn<QString>("sessionOf");  // the company session's address afterwards
    QTest::addColumn<bool>("coManager");

    const QJsonObject coManaging{{"name", "Acme"}, {"co_manager", true}, {"domains", QJsonArray{QJsonObject{{"domain", "acme.az"}}}}};
    QTest::newRow("co-manager: a session from the mailbox") << QJsonObject() << QJsonValue(coManaging)
                                                            << "ann@acme.az" << true;
    // co_manager given as the text "true" rather than a boolean does not make a co-manager
    // session.
    QTest::newRow("co_manager as a text: none")
        << QJsonObject() << QJsonValue(QJsonObject{{"co_manager", "true"}}) << QString() << false;
    // When a manager's own company session exists, a co-manager flag in the reply leaves that
    // session as it was, and it stays a non-co-manager session.
    QTest::newRow("a manager's own session stays untouched")
        << with({}, manager()) << QJsonValue(coManaging) << "boss@acme.az" << false;
    QTest::newRow("the mailbox lost the role: its session goes")
        << with(mailboxes({ann}, "ann@acme.az"), coManagerOf(ann)) << QJsonValue(QJsonObject{{"name", "Acme"}})
        << QString() << false;
    // QJsonValue() is Null rather than Undefined, so this row sends "company": null, and the
    // co-manager session of a different mailbox must remain.
    QTest::newRow("a co-manager session of another mailbox stays")
        << with(mailboxes({bob}, "bob@acme.az"), coManagerOf(bob)) << QJsonValue() << "bob@acme.az" << true;
}

void AuthSignInTest::coManager()
{
    QFETCH(QJsonObject, vault);
    QFETCH(QJsonValue, company);
    QFETCH(QString, sessionOf);
    QFETCH(bool, coManager);

    AuthFixture f;
    AuthController &auth = f.start(vault);
    QJsonObject data{{"token", "token-ann2"}, {"account", QJsonObject{{"email", "ann@acme.az"}}}};
    // Only an Undefined value would leave the company key out of the reply; every row here adds
    // it.
    if (!company.isUndefined())
        data.insert("company", company);
    f.onMail("POST", "/auth/login", FakeReply::data(data));
    f.run(auth.login("ann@acme.az", "pw", "Mac"));

    QCOMPARE(f.state().stage(), AuthStage::loggedIn);
    // The company session in the state and the one in the store must name the same address, or
    // both be absent.
    QCOMPARE(companyEmail(f.state()), sessionOf);
    const std::optional<CompanySession> stored = await(f.store->readCompany());
    QCOMPARE(stored ? stored->email() : QString(), sessionOf);
    if (sessionOf.isEmpty())
        return;
    QCOMPARE(f.state().company()->coManager(), coManager);
    QCOMPARE(stored->coManager(), coManager);
    // A session made from the mailbox reuses the mailbox token from this sign-in, has no jwt, and
    // takes the company name and its single domain from the reply.
    if (sessionOf == "ann@acme.az") {
        QCOMPARE(stored->token(), "token-ann2");
        QVERIFY(stored->jwt().isEmpty());
        QCOMPARE(stored->company(), std::optional<QString>("Acme"));
        QCOMPARE(stored->domains().size(), 1);
    }
    // The manager's own session keeps its own token, not the mailbox token from this sign-in.
    if (sessionOf == "boss@acme.az")
        QCOMPARE(stored->token(), "company-token");
}

// Each row feeds corvaneCompanySession a user object and a company object. An empty companyName
// means none, and a userId of -1 means none.
void AuthSignInTest::companySession_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("company");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("companyName"); // empty: none
    QTest::addColumn<qint64>("userId");       // -1: none
    QTest::addColumn<QStringList>("domains");

    // full_name wins over name and surname. The domain list skips the entries 5 and "x", so four
    // entries give the two domain names.
    QTest::newRow("full name, company and domains")
        << QByteArray(R"({"email":"boss@acme.az","full_name":"Boss Bossov","name":"X","surname":"Y","id":7})")
        << QByteArray(R"({"name":"Acme","domains":[{"domain":"acme.az"},5,"x",{"domain":"acme.com"}]})")
        << "boss@acme.az" << "Boss Bossov" << "Acme" << qint64(7) << QStringList{"acme.az", "acme.com"};
    // A name without a surname yields just "Boss", with no trailing space.
    QTest::newRow("a name without surname: no trailing space")
        << QByteArray(R"({"email":"boss@acme.az","name":"Boss"})") << QByteArray("{}") << "boss@acme.az" << "Boss"
        << QString() << qint64(-1) << QStringList();
    QTest::newRow("name and surname joined")
        << QByteArray(R"({"email":"boss@acme.az","name":"Boss","surname":"Bossov"})") << QByteArray("{}")
        << "boss@acme.az" << "Boss Bossov" << QString() << qint64(-1) << QStringList();
    // An id given as a text of digits or as 12.0 both become 12, while a text of letters gives no
    // id.
    QTest::newRow("an id as a text of digits")
        << QByteArray(R"({"email":"boss@acme.az","id":"12"})") << QByteArray("{}") << "boss@acme.az" << QString()
        << QString() << qint64(12) << QStringList();
    QTest::newRow("an id as a number with a zero fraction")
        << QByteArray(R"({"email":"boss@acme.az","id":12.0})") << QByteArray("{}") << "boss@acme.az" << QString()
        << QString() << qint64(12) << QStringList();
    QTest::newRow("an id as a text of letters: none")
        << QByteArray(R"({"email":"boss@acme.az","id":"abc"})") << QByteArray("{}") << "boss@acme.az" << QString()
        << QString() << qint64(-1) << QStringList();
    // When the company's name is null, the user's company_name is used instead.
    QTest::newRow("the user's company name when the company has none")
        << QByteArray(R"({"email":"boss@acme.az","company_name":"Firma"})") << QByteArray(R"({"name":null})")
        << "boss@acme.az" << QString() << "Firma" << qint64(-1) << QStringList();
    // With no email in the user object, the session takes the typed address passed as the last
    // argument.
    QTest::newRow("no address from the provider: the typed one")
        << QByteArray("{}") << QByteArray("{}") << "typed@acme.az" << QString() << QString() << qint64(-1)
        << QStringList();
    QTest::newRow("domains that are not a list: none")
        << QByteArray(R"({"email":"boss@acme.az"})") << QByteArray(R"({"domains":"acme.az"})") << "boss@acme.az"
        << QString() << QString() << qint64(-1) << QStringList();
}

void AuthSignInTest::companySession()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, company);
    QFETCH(QString, email);
    QFETCH(QString, name);
    QFETCH(QString, companyName);
    QFETCH(qint64, userId);
    QFETCH(QStringList, domains);

    // Arguments are, in order, the user object, the provider jwt, the mail-service token, the
    // company object and the typed address.
    const std::optional<CompanySession> session = corvaneCompanySession(
        jsonObject(user.constData()), "jwt-1", "company-token", jsonObject(company.constData()), "typed@acme.az");
    QVERIFY(session);
    QCOMPARE(session->email(), email);
    QCOMPARE(session->name().value_or(QString()), name);
    QCOMPARE(session->company().value_or(QString()), companyName);
    // value_or(-1) turns a missing id into the -1 used by the rows.
    QCOMPARE(session->corvaneUserId().value_or(-1), userId);
    QCOMPARE(domainNames(*session), domains);
    QCOMPARE(session->jwt(), "jwt-1");
    QCOMPARE(session->token(), "company-token");
    // A session built from the provider sign-in is never a co-manager session in these rows.
    QVERIFY(!session->coManager());
    // What the vault reads back is the same session.
    const std::optional<CompanySession> reread = CompanySession::parse(session->toJson());
    QVERIFY(reread);
    QCOMPARE(reread->toJson(), session->toJson());
}

// Rows give the provider's reply to /login and the mail service's reply to /auth/corvane, whether
// the mail service should be asked, and the expected error.
void AuthSignInTest::loginWithCorvane_data()
{
    QTest::addColumn<int>("providerStatus");
    QTest::addColumn<QByteArray>("providerBody");
    QTest::addColumn<int>("mailStatus");
    QTest::addColumn<QByteArray>("mailBody");
    QTest::addColumn<bool>("mailAsked");
    QTest::addColumn<QString>("error"); // see expected(); empty: signed in

    const QByteArray provider = R"({"token":"jwt-1","user":{"email":"boss@acme.az","full_name":"Boss"}})";
    const QByteArray mail = R"({"data":{"token":"company-token","company":{"name":"Acme","domains":[{"domain":"acme.az"}]}}})";
    QTest::newRow("both tokens: the company session") << 200 << provider << 200 << mail << true << QString();
    // A provider refusal shows the application's own wording, not the provider's message, and the
    // mail service is not asked.
    QTest::newRow("refused by the provider: its wording")
        << 401 << QByteArray(R"({"message":"Unauthenticated"})") << 200 << mail << false << "L.corvaneBadCredentials";
    QTest::newRow("no provider token: the mail service is not asked")
        << 200 << QByteArray(R"({"user":{"email":"boss@acme.az"}})") << 200 << mail << false << "L.errBadResponse";
    // A reply from the mail service with no token stores nothing, even though the provider step
    // succeeded.
    QTest::newRow("no mail-service token: nothing stored")
        << 200 << provider << 200 << QByteArray(R"({"data":{"company":{"name":"Acme"}}})") << true
        << "L.errBadResponse";
    QTest::newRow("refused by the mail service: its message")
        << 200 << provider << 403 << QByteArray(R"({"message":"No company here."})") << true << "No company here.";
}

void AuthSignInTest::loginWithCorvane()
{
    QFETCH(int, providerStatus);
    QFETCH(QByteArray, providerBody);
    QFETCH(int, mailStatus);
    QFETCH(QByteArray, mailBody);
    QFETCH(bool, mailAsked);
    QFETCH(QString, error);

    AuthFixture f;
    AuthController &auth = f.start();
    f.onProvider("POST", "/login", answer(providerStatus, providerBody));
    f.onMail("POST", "/auth/corvane", answer(mailStatus, mailBody));
    // run() returns whether the sign-in completed; it must be true exactly when no error is
    // expected.
    const bool done = f.run(auth.loginWithCorvane("boss@acme.az", "pw"));

    QCOMPARE(done, error.isEmpty());
    QCOMPARE(errorText(f.state()), expected(f, error));
    QVERIFY(!f.state().busy());
    QCOMPARE(f.mailCount("POST", "/auth/corvane"), mailAsked ? 1 : 0);
    if (mailAsked) {
        const RecordedRequest sent = f.mailRequests("/auth/corvane").first();
        // The mail service gets only the provider jwt and the device name, with no Authorization
        // header.
        QCOMPARE(sent.json().toObject(), QJsonObject({{"jwt", "jwt-1"}, {"device_name", Env::deviceName()}}));
        QVERIFY(!sent.hasHeader("Authorization"));
    }
    const std::optional<CompanySession> stored = await(f.store->readCompany());
    // A company session is stored only on success; the stage and the session key follow the same
    // outcome.
    QCOMPARE(stored.has_value(), done);
    QCOMPARE(f.state().stage(), done ? AuthStage::loggedIn : AuthStage::loggedOut);
    QCOMPARE(f.state().sessionKey(), done ? 1 : 0);
    // Company sign-in never makes a mailbox active; the state holds only the company session,
    // equal to the stored one.
    QVERIFY(!f.state().activeEmail());
    if (!done)
        return;
    QCOMPARE(stored->jwt(), "jwt-1");
    QCOMPARE(stored->token(), "company-token");
    QCOMPARE(stored->name(), std::optional<QString>("Boss"));
    QCOMPARE(f.state().company()->toJson(), stored->toJson());
}

void AuthSignInTest::registerWithCorvaneKeepsTheActiveMailbox()
{
    AuthFixture f;
    AuthController &auth = f.start(mailboxes({ann}, "ann@acme.az"));
    // The locale is set to tr, and the registration request must carry it as lang.
    QVERIFY(f.container.read(localeProvider)->set("tr"));
    auth.beginAddAccount();
    f.onProvider("POST", "/register", FakeReply::json(200, jsonObject(R"({"token":"jwt-new","user":{"name":"Boss","id":"41"}})")));
    f.onMail("POST", "/auth/corvane", FakeReply::data(QJsonObject{{"token", "company-token"}}));
    QVERIFY(f.run(auth.registerWithCorvane("Boss", "", "boss@acme.az", "pw", "", "Acme")));

    // The first recorded request is the registration sent to the provider, which carries the
    // language and the company name.
    const QJsonObject sent = f.service.requests().first().json().toObject();
    QCOMPARE(sent.value("lang").toString(), "tr");
    QCOMPARE(sent.value("company_name").toString(), "Acme");
    QCOMPARE(f.state().stage(), AuthStage::loggedIn);
    QVERIFY(!f.state().addingAccount());
    // The mailbox active before registration stays active; the new company session exists next to
    // it and adding mode ends.
    QCOMPARE(optionalText(f.state().activeEmail()), "ann@acme.az");
    QCOMPARE(companyEmail(f.state()), "boss@acme.az");
    // The user id arrives as the text "41" and is stored as the number 41.
    QCOMPARE(f.state().company()->corvaneUserId(), std::optional<qint64>(41));
    QCOMPARE(f.state().sessionKey(), 1);
}

void AuthSignInTest::refusalAfterCompanySignInAgain()
{
    AuthFixture f;
    AuthController &auth = f.start(with({}, manager()));
    // A 401 on /auth/me with a manager's session ends the session; QTRY waits because the logout
    // is not immediate.
    f.onMail("GET", "/auth/me", FakeReply::empty(401));
    QVERIFY(failureOf(f.api->me()));
    QTRY_COMPARE(f.state().stage(), AuthStage::loggedOut);
    QCOMPARE(f.state().sessionKey(), 0);

    // Signs in again through the provider; the 401 reply for /auth/me stays registered, so the
    // next check is refused too.
    f.onProvider("POST", "/login", FakeReply::json(200, jsonObject(R"({"token":"jwt-2","user":{"email":"boss@acme.az"}})")));
    f.onMail("POST", "/auth/corvane", FakeReply::data(QJsonObject{{"token", "company-token-2"}}));
    QVERIFY(f.run(auth.loginWithCorvane("boss@acme.az", "pw")));
    QCOMPARE(f.state().sessionKey(), 1);

    // The new token is refused as well: that session ends too.
    QVERIFY(failureOf(f.api->me()));
    // The refused request used the new token, which shows that the second session is the one in
    // use.
    QCOMPARE(f.mailRequests("/auth/me").last().header("Authorization"), "Bearer company-token-2");
    QTRY_COMPARE(f.state().stage(), AuthStage::loggedOut);
    QCOMPARE(f.state().sessionKey(), 0);
    // After the second refusal, the stored company session is removed as well.
    QVERIFY(!await(f.store->readCompany()));
}

// Rows seed the vault, give the reply for opening eve's mailbox, and list the expected error code
// and active address.
void AuthSignInTest::openAsManager_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");   // of the error yielded; empty: none
    QTest::addColumn<QString>("active"); // afterwards

    const QJsonObject managing = with(mailboxes({ann}, "ann@acme.az"), manager());
    QTest::newRow("opened: the member's mailbox in manager view")
        << managing << 200 << QByteArray(R"({"data":{"token":"token-eve","account":{"email":"eve@acme.az","name":"Eve"}}})")
        << QString() << "eve@acme.az";
    QTest::newRow("a member who never signed in: the code, nothing changes")
        << managing << 404 << QByteArray(R"({"message":"Not in Vexlo.","error":"not_in_vexlo"})") << "not_in_vexlo"
        << "ann@acme.az";
    // Without a company session, no request is made at all and the active mailbox is unchanged.
    QTest::newRow("no company session: nothing asked")
        << mailboxes({ann}, "ann@acme.az") << 200 << QByteArray() << QString() << "ann@acme.az";
}

void AuthSignInTest::openAsManager()
{
    QFETCH(QJsonObject, vault);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(QString, active);

    AuthFixture f;
    AuthController &auth = f.start(vault);
    f.onMail("POST", "/company/members/eve@acme.az/open", answer(status, body));
    // run() yields the API error, if any, instead of throwing, so the code can be compared
    // directly.
    const std::optional<ApiError> error = f.run(auth.openAsManager("eve@acme.az"));

    QCOMPARE(error ? optionalText(error->code()) : QString(), code);
    QCOMPARE(optionalText(f.state().activeEmail()), active);
    // A request is expected only when the vault holds a company session.
    const bool asked = vault.contains("vexlo.company");
    QCOMPARE(f.service.requests().size(), asked ? 1 : 0);
    if (asked) {
        // The @ in the member address is percent-encoded in the path, and the path carries the
        // /api/v1 prefix.
        QCOMPARE(f.service.last().rawPath, "/api/v1/company/members/eve%40acme.az/open");
        QCOMPARE(f.service.last().header("Authorization"), "Bearer company-token");
    }
    // The company session stays and the last mailbox signed in as itself is still ann.
    QCOMPARE(companyEmail(f.state()), asked ? "boss@acme.az" : "");
    // The last address signed in as itself stays as before; opening in manager view does not
    // overwrite it.
    QCOMPARE(f.vault().value("vexlo.email").toString(), "ann@acme.az");
    // If the member's mailbox did not open, no new session is counted.
    if (active != "eve@acme.az") {
        QCOMPARE(f.state().sessionKey(), 0);
        return;
    }
    // An opened mailbox is active in manager view, stored with its token and the manager-view
    // flag, and counts one session.
    QVERIFY(f.state().isManagerView());
    QVERIFY(storedAccount(f, "eve@acme.az")->managerView());
    QCOMPARE(storedAccount(f, "eve@acme.az")->token(), "token-eve");
    QCOMPARE(f.state().sessionKey(), 1);
}

void AuthSignInTest::memberPasswordOpensManagerView_data()
{
    QTest::addColumn<bool>("secondFactor");
    QTest::newRow("with the member's password") << false;
    QTest::newRow("with the member's password and a second factor") << true;
}

void AuthSignInTest::memberPasswordOpensManagerView()
{
    QFETCH(bool, secondFactor);

    // The member never signed in to the application: the manager types the member's password.
    AuthFixture f;
    AuthController &auth = f.start(with(mailboxes({ann}, "ann@acme.az"), manager()));
    const QByteArray session = R"({"data":{"token":"token-eve","account":{"email":"eve@acme.az"}}})";
    // Both replies are registered up front; /2fa/challenge is used only in the second-factor row.
    f.onMail("POST", "/auth/login", answer(200, secondFactor ? challengeAnswer : session));
    f.onMail("POST", "/2fa/challenge", answer(200, session));
    // The fourth argument true asks for the signed-in mailbox to be opened in manager view.
    f.run(auth.login("eve@acme.az", "member-secret", "Mac", true));
    if (secondFactor)
        f.run(auth.submitTwoFactor("123456"));

    QCOMPARE(optionalText(f.state().activeEmail()), "eve@acme.az");
    QVERIFY(f.state().isManagerView());
    QVERIFY(storedAccount(f, "eve@acme.az")->managerView());
    QCOMPARE(companyEmail(f.state()), "boss@acme.az");
    // The last self sign-in stays with the manager's mailbox, and the member's password is never
    // stored in the keychain.
    QCOMPARE(f.vault().value("vexlo.email").toString(), "ann@acme.az");
    QVERIFY(!f.platform.keychain.items.value("vexlo.vault").contains("member-secret"));
}

void AuthSignInTest::syncCoManager_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("sessionOf");

    // Both replies name the mailbox address; only the first marks it as a co-manager.
    const QByteArray coManaging = R"({"data":{"account":{"email":"ann@acme.az"},"company":{"name":"Acme","co_manager":true}}})";
    const QByteArray plain = R"({"data":{"account":{"email":"ann@acme.az"},"company":{"name":"Acme"}}})";
    QTest::newRow("the profile says co-manager: a session from the mailbox")
        << mailboxes({ann}, "ann@acme.az") << 200 << coManaging << true << "ann@acme.az";
    QTest::newRow("the role is gone: its session goes")
        << with(mailboxes({ann}, "ann@acme.az"), coManagerOf(ann)) << 200 << plain << true << QString();
    // A failing profile request leaves the existing co-manager session in place.
    QTest::newRow("the profile fails: nothing changes")
        << with(mailboxes({ann}, "ann@acme.az"), coManagerOf(ann)) << 500 << QByteArray() << true << "ann@acme.az";
    // This row's vault seeds the mailbox cem; the row name marks it as manager view, and the
    // profile is not requested.
    QTest::newRow("manager view: nothing asked")
        << mailboxes({cem}, "cem@acme.az") << 200 << coManaging << false << QString();
    QTest::newRow("a manager's own session: nothing asked")
        << with(mailboxes({ann}, "ann@acme.az"), manager()) << 200 << coManaging << false << "boss@acme.az";
}

void AuthSignInTest::syncCoManager()
{
    QFETCH(QJsonObject, vault);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, asked);
    QFETCH(QString, sessionOf);

    AuthFixture f;
    AuthController &auth = f.start(vault);
    f.onMail("GET", "/auth/me", answer(status, body));
    f.run(auth.syncCoManager());

    // The profile request is sent only in rows marked asked.
    QCOMPARE(f.mailCount("GET", "/auth/me"), asked ? 1 : 0);
    QCOMPARE(companyEmail(f.state()), sessionOf);
    const std::optional<CompanySession> stored = await(f.store->readCompany());
    QCOMPARE(stored ? stored->email() : QString(), sessionOf);
    // Syncing never counts a new session, even when it creates a company session.
    QCOMPARE(f.state().sessionKey(), 0);
    // A co-manager session made here uses the mailbox's stored token.
    if (sessionOf == "ann@acme.az")
        QCOMPARE(stored->token(), "token-ann");
}

void AuthSignInTest::refreshCompany_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QStringList>("domains");
    // Every row expects no throw: a 503 and a malformed answer both leave the session as it was
    // without reaching the caller.
    QTest::addColumn<bool>("fails"); // the caller sees the failure

    // With a successful reply, the stored domain list is replaced by the new one, in the order the
    // reply gives.
    QTest::newRow("domains replaced") << 200
                                      << QByteArray(R"({"data":{"domains":[{"domain":"new.az"},{"domain":"acme.az"}]}})")
                                      << true << QStringList{"new.az", "acme.az"} << false;
    QTest::newRow("503: the session stays") << 503 << QByteArray() << false << QStringList{"acme.az"} << false;
    // A malformed answer is a failure like any other.
    QTest::newRow("an answer of another shape: the session stays")
        << 200 << QByteArray(R"({"data":[{"domain":"new.az"}]})") << false << QStringList{"acme.az"} << false;
}

void AuthSignInTest::refreshCompany()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, sync);
    QFETCH(QStringList, domains);
    QFETCH(bool, fails);

    AuthFixture f;
    AuthController &auth = f.start(with({}, manager()));
    f.onMail("GET", "/company", answer(status, body));
    bool failed = false;
    // A thrown ApiError is caught and counted, so the test can assert the failure did not reach
    // the caller rather than aborting.
    try {
        f.run(auth.refreshCompany(sync));
    } catch (const ApiError &) {
        failed = true;
    }
    QCOMPARE(failed, fails);

    const RecordedRequest sent = f.service.last();
    QCOMPARE(sent.header("Authorization"), "Bearer company-token");
    // sync true must add sync=1 to the query; when it is absent, queryItemValue gives an empty
    // string.
    QCOMPARE(sent.query.queryItemValue("sync"), sync ? "1" : "");
    // The state and the store must show the same domains, while the token, the zero session key
    // and the loggedIn stage are unchanged.
    QCOMPARE(domainNames(*f.state().company()), domains);
    QCOMPARE(domainNames(*await(f.store->readCompany())), domains);
    QCOMPARE(f.state().company()->token(), "company-token");
    QCOMPARE(f.state().sessionKey(), 0);
    QCOMPARE(f.state().stage(), AuthStage::loggedIn);
}

// A keychain that refuses to store the domains read does not lose the refresh: the session
// shows them, the vault keeps what it had, and the refusal is logged, not thrown at a caller
// that only waits for the refresh.
void AuthSignInTest::refreshCompanyGoesOnWhenTheVaultRefuses()
{
    AuthFixture f;
    AuthController &auth = f.start(with({}, manager()));
    // Takes a copy of the vault after start(), to check later that the failed write changed
    // nothing.
    const QJsonObject storedBefore = f.vault();
    f.onMail("GET", "/company", answer(200, R"({"data":{"domains":[{"domain":"new.az"}]}})"));
    // Writes fail only from here on, so seeding the vault at start() still succeeded.
    f.platform.keychain.writeStatus = KeychainResult::Status::failed;
    // Registered before the refresh so the warning is consumed; if the warning is never printed,
    // QtTest fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("company domains not stored.*failed"));

    f.run(auth.refreshCompany(true));

    // The state shows the new domain even though the vault kept the old contents, and no error is
    // set.
    QCOMPARE(domainNames(*f.state().company()), QStringList{"new.az"});
    QCOMPARE(f.vault(), storedBefore);
    QCOMPARE(f.state().stage(), AuthStage::loggedIn);
    QVERIFY(!f.state().error());
}

// Runs the tests under a QCoreApplication with no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(AuthSignInTest)
#include "tst_auth_sign_in.moc"
