#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/chat/ChatListModel.h"
#include "features/chat/ChatPeersNotifier.h"
#include "core/auth/PageOwner.h"
#include "features/chat/ChatThreadModel.h"
#include "support/Await.h"
#include "support/MalformedAnswers.h"
#include "support/SessionFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

QJsonObject message(qint64 id, const QString &from, const QString &body)
{
    return QJsonObject{{"id", id},     {"from", from},   {"to", from == "nur@acme.az" ? "ann@acme.az" : "nur@acme.az"},
                       {"body", body}, {"kind", "text"}, {"created_at", "2026-03-08T08:00:00Z"}};
}

ChatPeer nur() { return ChatPeer::parse(QJsonObject{{"email", "nur@acme.az"}, {"name", "Nur"}}); }

// Ann's chat with Nur on the fake service: each route answers its reply, the thread two
// messages unless `threadReply` is set.
struct Chat {
    Chat()
    {
        f.onMail("GET", "/chat", [this](const RecordedRequest &) { return peersReply; });
        f.onMail("GET", "/chat/nur@acme.az", [this](const RecordedRequest &) { return threadReply; });
        f.onMail("POST", "/chat/nur@acme.az", [this](const RecordedRequest &) { return sendReply; });
        f.onMail("POST", "/chat/nur@acme.az/voice", [this](const RecordedRequest &) { return sendReply; });
        f.start(mailboxes({people::ann}, "ann@acme.az"));
    }
    std::unique_ptr<ChatThreadModel> open()
    {
        auto model = std::make_unique<ChatThreadModel>();
        model->setApp(&app);
        model->setPeer(nur());
        model->setOwner(PageOwner::active(f.container)->key());
        model->componentComplete();
        return model;
    }
    QString unexpected() { return app.l().errUnexpected(); }

    SessionFixture f;
    AppFacade app{f.container};
    FakeReply peersReply = FakeReply::data(QJsonArray{QJsonObject{{"email", "nur@acme.az"}}});
    FakeReply threadReply = FakeReply::data(QJsonArray{message(1, "nur@acme.az", "Salam"), message(2, "ann@acme.az", "Salam!")},
                                            QJsonObject{{"me", "ann@acme.az"}});
    FakeReply sendReply = FakeReply::data(message(3, "ann@acme.az", "sent"));
};

} // namespace

// Chat against answers of the wrong shape: the peers, a thread's load and its text and voice
// sends each end what they started, show the failure where the screen shows one, and send
// nothing more.
class ChatFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void peersLoad_data();
    void peersLoad();
    void threadLoad_data();
    void threadLoad();
    void send_data();
    void send();
};

void ChatFailuresTest::peersLoad_data()
{
    addMalformedColumn();
    addMalformedRows("peers");
}

void ChatFailuresTest::peersLoad()
{
    QFETCH(Malformed, malformed);
    Chat c;
    c.peersReply = malformedReply(malformed, true);
    ChatPeersNotifier *peers = c.f.container.read(chatPeersProvider);
    QTRY_VERIFY(peers->state().error.has_value());
    QCOMPARE(peers->state().error->message(), c.unexpected());

    // A pull to refresh ends with the same failure and asks once.
    ChatListModel list;
    list.setApp(&c.app);
    list.componentComplete();
    const int asked = c.f.mailCount("GET", "/chat");
    await(list.refreshed());
    QVERIFY(!list.refreshing());
    QVERIFY(!peers->loading());
    QCOMPARE(peers->state().error->message(), c.unexpected());
    QCOMPARE(c.f.mailCount("GET", "/chat"), asked + 1);
}

void ChatFailuresTest::threadLoad_data()
{
    addMalformedColumn();
    addMalformedRows("thread");
}

// With nothing to show, the first load's failure is the error state with the
// unexpected-response text; it neither reloads the peers nor shows a snack bar.
void ChatFailuresTest::threadLoad()
{
    QFETCH(Malformed, malformed);
    Chat c;
    c.threadReply = malformedReply(malformed, true);
    auto thread = c.open();
    QTRY_COMPARE(thread->body(), QString("error"));
    QCOMPARE(thread->error().value<QVariantMap>().value("message").toString(), c.unexpected());
    QCOMPARE(c.f.mailCount("GET", "/chat/nur@acme.az"), 1);
    QCOMPARE(c.f.mailCount("GET", "/chat"), 0);
    QVERIFY(!c.app.snacks()->shown());
}

void ChatFailuresTest::send_data()
{
    addMalformedColumn();
    QTest::addColumn<bool>("voice");
    addMalformedRows("text", false);
    addMalformedRows("voice", true);
}

// A send that fails leaves its entry failed at the end of the list, for a tap to send it again
// (a voice message keeps its recording for that); the shown list and the peers stay as they
// were, and nothing is sent again by itself.
void ChatFailuresTest::send()
{
    QFETCH(Malformed, malformed);
    QFETCH(bool, voice);
    Chat c;
    c.sendReply = malformedReply(malformed);
    auto thread = c.open();
    QTRY_VERIFY(thread->messages().has_value());
    QTest::qWait(50);
    const int peerLoads = c.f.mailCount("GET", "/chat");
    QTemporaryDir dir;
    const QString recording = dir.filePath("take.mp4");
    if (voice) {
        QFile file(recording);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("voice-bytes");
        file.close();
        thread->queue(thread->localMessage(QString(), "voice", 2400, recording));
    } else {
        QVERIFY(thread->sendText("Hello"));
    }
    QCOMPARE(thread->pending().first().sendState(), ChatSendState::sending);

    QTRY_COMPARE(thread->pending().first().sendState(), ChatSendState::failed);
    QCOMPARE(thread->pending().size(), 1);
    QCOMPARE(thread->pending().first().id(), -1);
    QCOMPARE(thread->messages()->size(), 2);
    QCOMPARE(QFile::exists(recording), voice);
    QTest::qWait(50);
    QCOMPARE(c.f.mailCount("POST", voice ? "/chat/nur@acme.az/voice" : "/chat/nur@acme.az"), 1);
    QCOMPARE(c.f.mailCount("GET", "/chat"), peerLoads);
    // A failed send is the error mark of its bubble, no snack bar.
    QVERIFY(!c.app.snacks()->shown());
}

QTEST_MAIN(ChatFailuresTest)
#include "tst_chat_failures.moc"
