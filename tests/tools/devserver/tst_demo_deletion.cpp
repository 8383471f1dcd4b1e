/*
 * Checks account deletion on the demo server through a DemoClient, which the tests use to sign in
 * and to send JSON requests with a bearer token. A DELETE of /api/v1/me with a confirmed body ends
 * every session of that account, and its corvane_account field tells whether the deleted account
 * was the manager's. The tests then probe /auth/me with each token to see which sessions survive,
 * and check that the mailbox's mail stays while its own signatures are gone. A data-driven case
 * shows that an unconfirmed or tokenless request is refused and the session it targeted keeps
 * working.
 */
#include "DemoClient.h"
#include "DevServer.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

using namespace vexlo::dev;
using namespace vexlo::dev::test;

namespace {

// The body the server accepts for deletion: confirm must be the JSON boolean true, as the "yes"
// row below shows.
const QJsonObject confirmed{{"confirm", true}};

} // namespace

// Deleting an account in the demo: the mailbox's account loses its devices and what the
// service kept for it while its mail stays; the manager's account loses its own devices only.
class DemoDeletionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_demo.reset(); }
    void mailboxAccountGoesAndItsMailStays();
    void managerAccountGoesAndTheMailboxesStay();
    void unconfirmedOrUnsignedIsRefused_data();
    void unconfirmedOrUnsignedIsRefused();

private:

    std::unique_ptr<DemoClient> m_demo;
};

void DemoDeletionTest::init()
{
    // The DemoClient is rebuilt for each test and released in cleanup().
    m_demo = std::make_unique<DemoClient>();
    QVERIFY(m_demo->isListening());
}

void DemoDeletionTest::mailboxAccountGoesAndItsMailStays()
{
    // Two tokens for the same mailbox stand for two devices of one account; the third mailbox is
    // the colleague who must stay signed in.
    const QString laptop = m_demo->mailboxToken(QStringLiteral("ayla@demo.vexlo.test"));
    const QString phone = m_demo->mailboxToken(QStringLiteral("ayla@demo.vexlo.test"));
    const QString colleague = m_demo->mailboxToken(QStringLiteral("mira@demo.vexlo.test"));
    QVERIFY(!laptop.isEmpty() && !phone.isEmpty() && !colleague.isEmpty());
    // A signature is saved so that its removal by the deletion can be checked afterwards.
    QCOMPARE(m_demo->send("POST", QStringLiteral("/api/v1/signatures"), {{"body", "Ayla"}}, laptop).status, 200);
    const int messages = m_demo->send("GET", QStringLiteral("/api/v1/messages?folder=INBOX"), {}, laptop).data().toArray().size();
    QVERIFY(messages > 0);

    const Answer deleted = m_demo->send("DELETE", QStringLiteral("/api/v1/me"), confirmed, laptop);
    QCOMPARE(deleted.status, 200);
    // false here: the deleted account was a mailbox's, not the hosting provider's.
    QCOMPARE(deleted.data()[QStringLiteral("corvane_account")], QJsonValue(false));

    // Every device of the account is signed out; a colleague is not.
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/auth/me"), {}, laptop).status, 401);
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/auth/me"), {}, phone).status, 401);
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/auth/me"), {}, colleague).status, 200);

    // The mailbox still signs in and holds its mail; what the account kept is gone.
    const QString again = m_demo->mailboxToken(QStringLiteral("ayla@demo.vexlo.test"));
    QVERIFY(!again.isEmpty());
    // The inbox must hold the same number of messages as before the deletion.
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/messages?folder=INBOX"), {}, again).data().toArray().size(), messages);
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/signatures"), {}, again).data().toArray().size(), 0);
}

void DemoDeletionTest::managerAccountGoesAndTheMailboxesStay()
{
    const QString manager = m_demo->managerToken();
    const QString mailbox = m_demo->mailboxToken(QStringLiteral("ayla@demo.vexlo.test"));
    QVERIFY(!manager.isEmpty() && !mailbox.isEmpty());

    const Answer deleted = m_demo->send("DELETE", QStringLiteral("/api/v1/me"), confirmed, manager);
    QCOMPARE(deleted.status, 200);
    // true here: the deleted account was the manager's.
    QCOMPARE(deleted.data()[QStringLiteral("corvane_account")], QJsonValue(true));
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/company"), {}, manager).status, 401);
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/auth/me"), {}, mailbox).status, 200);
    // The hosting provider's account is another one: it still signs in.
    QVERIFY(!m_demo->managerToken().isEmpty());
}

void DemoDeletionTest::unconfirmedOrUnsignedIsRefused_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");

    // An empty body and a string confirm are both refused with 422; a confirmed body sent with no
    // token is refused with 401.
    QTest::newRow("no confirmation") << QJsonObject() << true << 422;
    QTest::newRow("confirmation not true") << QJsonObject{{"confirm", "yes"}} << true << 422;
    QTest::newRow("no session") << confirmed << false << 401;
}

void DemoDeletionTest::unconfirmedOrUnsignedIsRefused()
{
    QFETCH(QJsonObject, body);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    // The unsigned row sends an empty QString in place of this token.
    const QString token = m_demo->mailboxToken(QStringLiteral("ayla@demo.vexlo.test"));
    QCOMPARE(m_demo->send("DELETE", QStringLiteral("/api/v1/me"), body, signedIn ? token : QString()).status, status);
    // Whatever the refusal, the token obtained before it stays valid.
    QCOMPARE(m_demo->send("GET", QStringLiteral("/api/v1/auth/me"), {}, token).status, 200);
}

QTEST_MAIN(DemoDeletionTest)
#include "tst_demo_deletion.moc"
