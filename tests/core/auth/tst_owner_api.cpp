/*
 * Tests the API object that each signed-in identity gets through PageOwner::api, run against the
 * fake service of SessionFixture. Each case starts a session from a vault built by the fixtures,
 * picks an owner with ownerNamed, and tells the fake service through answerMeByToken which tokens
 * to refuse. It then checks the session state, the stored accounts and the requests the service
 * saw. A refusal ends only the refused owner's session and sends no logout request, while a
 * refusal that comes during a running sign-out is held until the sign-out ends. Switching mailbox
 * drops no API object, and an object with a request still in flight stays until its answer is in.
 */
#include "core/api/VexloApi.h"
#include "core/auth/AuthController.h"
#include "core/auth/PageOwner.h"
#include "support/ApiFailure.h"
#include "support/SessionFixture.h"
#include "support/VaultFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace vexlo::test::people;
using namespace std::chrono_literals;

namespace {

// Emails of the accounts the session holds, in order, so they can be compared with QStringList
// expectations.
QStringList storedEmails(const AuthState &session) { return emailsOf(session.accounts()); }

} // namespace

// The API of one identity (PageOwner::api) over the fake service: a refusal of its token ends
// that identity's session, and it goes once the token has left the session.
class OwnerApiTest : public QObject {
    Q_OBJECT
private slots:
    void refusalEndsTheOwnersSession_data();
    void refusalEndsTheOwnersSession();
    void refusalDuringSignOutCountsAfterwards();
    void apiGoesWithItsToken_data();
    void apiGoesWithItsToken();
    void requestSentBeforeTheEndIsAnswered();
};

void OwnerApiTest::refusalEndsTheOwnersSession_data()
{
    // Each row gives the vault to start from and the owner whose token is refused, where "company"
    // names the company session. It also gives the stage, active mailbox, stored mailboxes and
    // company email expected afterwards, with an empty text meaning none.
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<AuthStage>("stage");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("company");

    QTest::newRow("the active mailbox: signed out, the next one active")
        << mailboxes({ann, bob}, "ann@acme.az") << "ann@acme.az" << AuthStage::loggedIn << "bob@acme.az"
        << QStringList{"bob@acme.az"} << QString();
    QTest::newRow("another mailbox: removed, the active one stays")
        << mailboxes({ann, bob}, "ann@acme.az") << "bob@acme.az" << AuthStage::loggedIn << "ann@acme.az"
        << QStringList{"ann@acme.az"} << QString();
    QTest::newRow("the company session beside a mailbox: it ends, the mailbox stays")
        << with(mailboxes({ann}, "ann@acme.az"), manager()) << "company" << AuthStage::loggedIn << "ann@acme.az"
        << QStringList{"ann@acme.az"} << QString();
    // With no mailbox left there is nothing to fall back on, so the stage goes back to loggedOut
    // and nothing stays stored.
    QTest::newRow("the company session alone: sign-in")
        << with({}, manager()) << "company" << AuthStage::loggedOut << QString() << QStringList() << QString();
    // This company session is a co-manager's, tied to the first mailbox. Ending it removes that
    // mailbox, while the active second one stays.
    QTest::newRow("a co-manager's session: its mailbox goes with it")
        << with(mailboxes({ann, bob}, "bob@acme.az"), coManagerOf(ann)) << "company" << AuthStage::loggedIn
        << "bob@acme.az" << QStringList{"bob@acme.az"} << QString();
    // Only in this row does a company session outlive the refusal, so only here is a company email
    // expected.
    QTest::newRow("a mailbox beside the company session: the company stays")
        << with(mailboxes({ann, bob}, "ann@acme.az"), manager()) << "bob@acme.az" << AuthStage::loggedIn
        << "ann@acme.az" << QStringList{"ann@acme.az"} << "boss@acme.az";
}

void OwnerApiTest::refusalEndsTheOwnersSession()
{
    QFETCH(QJsonObject, vault);
    QFETCH(QString, refused);
    QFETCH(AuthStage, stage);
    QFETCH(QString, active);
    QFETCH(QStringList, stored);
    QFETCH(QString, company);

    SessionFixture f;
    AuthController &auth = f.start(vault);
    const std::optional<PageOwner> owner = ownerNamed(auth.state(), refused);
    QVERIFY(owner);
    // Only this owner's token is refused; every other token is still answered.
    answerMeByToken(f.service, {owner->token()});

    // The call itself fails as unauthorized, but the session change follows later. That is why the
    // stage and the stored list are polled with QTRY.
    const std::optional<ApiError> failure = failureOf(owner->api(f.container)->me());
    QVERIFY(failure);
    QCOMPARE(failure->kind(), ApiErrorKind::unauthorized);
    QTRY_COMPARE(auth.state().stage(), stage);
    QTRY_COMPARE(storedEmails(auth.state()), stored);
    QCOMPARE(optionalText(auth.state().activeEmail()), active);
    QCOMPARE(companyEmail(auth.state()), company);
    // As on expiry: forgotten here, and the server is not asked to sign anything out.
    QCOMPARE(emailsOf(await(f.container.read(secureStoreProvider)->readAccounts())), stored);
    QCOMPARE(f.mailCount("POST", "/auth/logout"), 0);
    // Exactly one me request reached the service, the refused one.
    QCOMPARE(f.service.count("GET", "/api/v1/auth/me"), 1);
}

// A refusal while a sign-out runs ends nothing at once, and is not lost: the owner's next
// refusal ends its session.
void OwnerApiTest::refusalDuringSignOutCountsAfterwards()
{
    SessionFixture f;
    AuthController &auth = f.start(mailboxes({ann, bob}, "ann@acme.az"));
    const PageOwner bobOwner = *ownerNamed(auth.state(), "bob@acme.az");
    answerMeByToken(f.service, {"token-bob"});
    FakeReply slowLogout = FakeReply::data(QJsonObject{});
    slowLogout.delay = 300ms;
    f.onMail("POST", "/auth/logout", slowLogout);

    // The sign-out starts but is not awaited, and its fake reply is held back for 300 ms, so the
    // refusal below arrives while it is still running.
    QCoro::Task<> signingOut = auth.logout();
    QVERIFY(failureOf(bobOwner.api(f.container)->me()));
    // Once the sign-out finishes, the first mailbox is gone and the refused second one is active
    // and still stored: the held refusal has ended nothing yet.
    await(std::move(signingOut));
    QCOMPARE(optionalText(auth.state().activeEmail()), "bob@acme.az");
    QCOMPARE(storedEmails(auth.state()), QStringList{"bob@acme.az"});

    // The same owner's next refusal now ends its session, leaving no stored account and the
    // loggedOut stage.
    QVERIFY(failureOf(bobOwner.api(f.container)->me()));
    QTRY_COMPARE(auth.state().stage(), AuthStage::loggedOut);
    QVERIFY(storedEmails(auth.state()).isEmpty());
}

void OwnerApiTest::apiGoesWithItsToken_data()
{
    // owner names the identity whose API is taken, with "company" meaning the company session.
    // change picks the step taken afterwards, and goes says whether that API object must be
    // deleted.
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("goes");

    QTest::newRow("the active mailbox signed out") << "ann@acme.az" << "sign out" << true;
    QTest::newRow("the active mailbox expired") << "ann@acme.az" << "expiry" << true;
    QTest::newRow("another mailbox removed") << "bob@acme.az" << "remove bob" << true;
    QTest::newRow("the company session ended") << "company" << "end company" << true;
    // A switch only moves the active mailbox, so no token leaves the session and no API object
    // goes.
    QTest::newRow("a switch of mailbox: both stay signed in") << "ann@acme.az" << "switch" << false;
    QTest::newRow("a switch of mailbox: the company stays") << "company" << "switch" << false;
}

void OwnerApiTest::apiGoesWithItsToken()
{
    QFETCH(QString, owner);
    QFETCH(QString, change);
    QFETCH(bool, goes);

    SessionFixture f;
    // Two mailboxes with the first active, plus a company session, so every row has its owner.
    AuthController &auth = f.start(with(mailboxes({ann, bob}, "ann@acme.az"), manager()));
    // No token is refused at first, so the first call below succeeds; the expiry row refuses the
    // active token later.
    answerMeByToken(f.service, {});
    f.onMail("POST", "/auth/logout", FakeReply::data(QJsonObject{}));
    const PageOwner taken = *ownerNamed(auth.state(), owner);
    // A QPointer turns null once the API object is deleted, which is how the checks below see it
    // go.
    QPointer<VexloApi> api = taken.api(f.container);
    // What a page of the active mailbox reads its API from.
    const std::function<VexloApi *()> source = ownerApiSource(f.container);
    // For the active mailbox, the page's source and the owner's own API are one object.
    if (owner == "ann@acme.az")
        QCOMPARE(source(), api.data());
    QVERIFY(!failureOf(api->me()));

    if (change == "sign out") {
        await(auth.logout());
    } else if (change == "expiry") {
        answerMeByToken(f.service, {"token-ann"});
        // Expiry is a refusal seen through the active-session API provider rather than through the
        // taken owner's object.
        QVERIFY(failureOf(f.container.read(apiProvider)->me()));
    } else if (change == "remove bob") {
        await(auth.removeAccount("bob@acme.az"));
    } else if (change == "end company") {
        await(auth.logoutCompany());
    } else {
        await(auth.switchTo("bob@acme.az"));
    }
    if (goes) {
        // The owner first leaves the session and its API object is deleted after, so both
        // conditions are polled.
        QTRY_VERIFY(!taken.aliveIn(auth.state()));
        QTRY_VERIFY(api.isNull());
    } else {
        QTRY_COMPARE(optionalText(auth.state().activeEmail()), "bob@acme.az");
        // A short wait lets any deferred deletion run before the object is checked to still exist.
        QTest::qWait(50);
        QVERIFY(api);
    }
    // Earlier requests are cleared, so the checks below see only what is sent after the change.
    f.service.clearRequests();
    if (goes) {
        // The owner's API, as read again, and the page's source ask nothing in its name any more,
        // nor in the name of whoever is active now.
        const std::optional<ApiError> failure = failureOf(taken.api(f.container)->me());
        QVERIFY(failure);
        QCOMPARE(failure->kind(), ApiErrorKind::unauthorized);
        if (owner == "ann@acme.az")
            QVERIFY(failureOf(source()->me()));
        QVERIFY2(f.service.requests().isEmpty(), qPrintable(f.service.requests().first().path));
    } else {
        // When the object stays, a fresh read returns that same object, and its request carries
        // its own token as a bearer header.
        QCOMPARE(taken.api(f.container), api.data());
        QVERIFY(!failureOf(api->me()));
        QCOMPARE(f.service.requests().first().header("authorization"), "Bearer " + taken.token().toUtf8());
    }
}

// An API whose owner signs out while one of its requests waits for the answer stays until
// that answer is in, and the step waiting for it gets it; then it goes.
void OwnerApiTest::requestSentBeforeTheEndIsAnswered()
{
    SessionFixture f;
    AuthController &auth = f.start(mailboxes({ann, bob}, "ann@acme.az"));
    // Every me answer is held back 300 ms, so the request is still waiting when the account is
    // removed.
    answerMeByToken(f.service, {}, 300ms);
    const PageOwner bobOwner = *ownerNamed(auth.state(), "bob@acme.az");
    QPointer<VexloApi> api = bobOwner.api(f.container);

    QCoro::Task<AccountInfo> asking = api->me();
    // Waiting until the service has counted the request makes sure it was sent before the removal
    // starts.
    QTRY_COMPARE(f.service.count("GET", "/api/v1/auth/me"), 1);
    await(auth.removeAccount("bob@acme.az"));
    // The removal has finished, yet the object still exists because its request is pending.
    QVERIFY(api);
    const AccountInfo answer = await(std::move(asking));
    QCOMPARE(answer.email(), "bob@acme.az");
    // It is deleted only after the pending answer has been handed back.
    QTRY_VERIFY(api.isNull());
}

QTEST_GUILESS_MAIN(OwnerApiTest)
#include "tst_owner_api.moc"
