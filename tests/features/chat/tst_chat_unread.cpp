#include "features/chat/ChatPeersNotifier.h"
#include "features/chat/ChatUnreadNotifier.h"
#include "support/SessionFixture.h"

#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// The chat list answers by the token it is asked with: Ann has 3 unread, Bob 5, the company 9.
struct Chat {
    Chat()
    {
        f.onMail("GET", "/chat", [this](const RecordedRequest &request) {
            const QByteArray token = request.header("authorization");
            if (status != 200)
                return FakeReply::json(status, QJsonObject{{"message", "Chat is down"}});
            const int total = token == "Bearer token-ann" ? 3 : token == "Bearer token-bob" ? 5 : 9;
            FakeReply reply = FakeReply::data(QJsonArray{QJsonObject{{"email", "nur@acme.az"}, {"unread", total}}},
                                              QJsonObject{{"unread_total", total}});
            reply.delay = token == "Bearer token-ann" ? annDelay : 0ms;
            return reply;
        });
    }

    ChatUnreadNotifier *unread() { return f.container.read(chatUnreadProvider); }
    static void waitDone(const ChatUnreadNotifier *unread) { QTRY_VERIFY_WITH_TIMEOUT(!unread->state().loading, 5000); }

    SessionFixture f;
    int status = 200;
    std::chrono::milliseconds annDelay{0};
};

} // namespace

class ChatUnreadTest : public QObject {
    Q_OBJECT
private slots:
    void totalOfTheIdentity_data();
    void totalOfTheIdentity();
    void failedPeersFailTheTotal();
    void lateAnswerOfEarlierSessionDropped();
    void reloadKeepsTotalUntilAnswer();
    void signingOutAsksOnceForTheCompany();
};

void ChatUnreadTest::totalOfTheIdentity_data()
{
    QTest::addColumn<QJsonObject>("vault");
    QTest::addColumn<int>("total");
    QTest::addColumn<QByteArray>("token"); // empty: no request
    QTest::newRow("active mailbox: its own token")
        << with(mailboxes({people::ann}, "ann@acme.az"), people::manager()) << 3 << QByteArray("Bearer token-ann");
    QTest::newRow("manager view only: the company token")
        << with(QJsonObject{}, people::manager()) << 9 << QByteArray("Bearer company-token");
    QTest::newRow("signed out: 0 without a request") << QJsonObject{} << 0 << QByteArray();
}

void ChatUnreadTest::totalOfTheIdentity()
{
    QFETCH(QJsonObject, vault);
    QFETCH(QByteArray, token);
    Chat c;
    c.f.start(vault);
    ChatUnreadNotifier *unread = c.unread();
    Chat::waitDone(unread);
    QTEST(int(unread->count()), "total");
    QVERIFY(!unread->state().error);
    QCOMPARE(c.f.mailCount("GET", "/chat"), token.isEmpty() ? 0 : 1);
    if (!token.isEmpty())
        QCOMPARE(c.f.service.last().header("authorization"), token);
}

void ChatUnreadTest::failedPeersFailTheTotal()
{
    Chat c;
    c.status = 500;
    c.f.start(mailboxes({people::ann}, "ann@acme.az"));
    ChatUnreadNotifier *unread = c.unread();
    Chat::waitDone(unread);
    QVERIFY(unread->state().error);
    QCOMPARE(unread->state().error->message(), QString("Chat is down"));
    QCOMPARE(unread->count(), 0);
}

void ChatUnreadTest::lateAnswerOfEarlierSessionDropped()
{
    Chat c;
    c.annDelay = 300ms;
    c.f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    QPointer<ChatUnreadNotifier> annUnread = c.unread();
    QTRY_COMPARE(c.f.mailCount("GET", "/chat"), 1);
    await(c.f.container.read(authControllerProvider)->switchTo("bob@acme.az"));
    QVERIFY(!annUnread || annUnread->isDisposed());

    ChatUnreadNotifier *unread = c.unread();
    QList<qint64> shown;
    const auto connection = connect(unread, &Notifier::stateChanged, this, [&] { shown.append(unread->count()); });
    Chat::waitDone(unread);
    QCOMPARE(unread->count(), 5);
    QTest::qWait(400); // Ann's answer arrives and is dropped
    QCOMPARE(unread->count(), 5);
    QVERIFY(!shown.contains(3));
    disconnect(connection);
}

void ChatUnreadTest::reloadKeepsTotalUntilAnswer()
{
    Chat c;
    c.f.start(mailboxes({people::ann}, "ann@acme.az"));
    ChatUnreadNotifier *unread = c.unread();
    Chat::waitDone(unread);
    c.annDelay = 200ms;
    ChatPeersNotifier *peers = c.f.container.read(chatPeersProvider);
    QCoro::Task<> reload = peers->reload();
    QCOMPARE(unread->count(), 3);
    QCOMPARE(peers->state().value->peers.size(), 1);
    await(std::move(reload));
    QCOMPARE(c.f.mailCount("GET", "/chat"), 2);
    QCOMPARE(unread->count(), 3);
}

// Signing out of the last mailbox leaves the company's view: the new session's list asks once
// with the company's token, and the list of the session that ended asks nothing more.
void ChatUnreadTest::signingOutAsksOnceForTheCompany()
{
    Chat c;
    c.f.start(with(mailboxes({people::ann}, "ann@acme.az"), people::manager()));
    Chat::waitDone(c.unread());
    QCOMPARE(c.f.mailCount("GET", "/chat"), 1);
    await(c.f.container.read(authControllerProvider)->logout());
    ChatUnreadNotifier *unread = c.unread();
    Chat::waitDone(unread);
    QTRY_COMPARE(unread->count(), 9);
    QTest::qWait(200);
    QCOMPARE(c.f.mailCount("GET", "/chat"), 2);
}

QTEST_GUILESS_MAIN(ChatUnreadTest)
#include "tst_chat_unread.moc"
