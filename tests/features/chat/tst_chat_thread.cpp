/*
 * Drives ChatThreadModel directly, without QML, against a signed-in SessionFixture whose fake mail
 * API serves the thread, sends, voice uploads and the peer list. ThreadFixture::open sets the
 * model up the way a page would: app, then peer, then owner, and finally componentComplete, which
 * starts the first load. The fake thread route uses queued answers and delays, one per load in
 * order, so tests can have replies arrive out of order; poll() fires the poll timer at once
 * instead of waiting for it. The tests cover the per-owner cache, polling, the local send queue
 * with negative ids, retries, dropped stale answers, owner changes, the manager token, multipart
 * voice uploads, compose and the pure row layout.
 */
#include "AppFacade.h"
#include "core/auth/PageOwner.h"
#include "core/state/ProviderContainer.h"
#include "features/chat/ChatThreadModel.h"
#include "features/chat/ChatThreadRows.h"
#include "support/AuthFixture.h"
#include "support/Await.h"
#include "support/SessionFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// createdAt is a QJsonValue, so the layout test can pass a null one for an undated message. The
// recipient is the other party of the pair.
QJsonObject message(qint64 id, const QString &from, const QString &body,
                    const QJsonValue &createdAt = QStringLiteral("2026-03-08T08:00:00Z"))
{
    return QJsonObject{{"id", id}, {"from", from}, {"to", from == "nur@acme.az" ? "ann@acme.az" : "nur@acme.az"},
                       {"body", body}, {"kind", "text"}, {"created_at", createdAt}, {"is_read", false}};
}

// Ids run from 1 to count. Odd ids come from the peer and even ids from the user, so history(2) is
// "m1" from the peer and then "m2" from the user, with sides {false, true}.
QJsonArray history(int count, const QString &prefix = QStringLiteral("m"))
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(message(i, i % 2 ? "nur@acme.az" : "ann@acme.az", prefix + QString::number(i)));
    return list;
}

ChatPeer nurPeer()
{
    // The mixed-case email is kept as it is: the routes, the pending message's recipient and the
    // compose address all use it unchanged.
    return ChatPeer::parse(QJsonObject{{"email", "Nur@Acme.az"}, {"name", "Nur"}, {"position", "Designer"}});
}

// A chat thread with Nur over a signed-in session on the fake service. The thread answers
// with `messages` (after `delay`), sends answer with the server's copy of the text unless
// `sendStatus` says otherwise; every request is kept by the fake service.
struct ThreadFixture {
    ThreadFixture()
    {
        f.onMail("GET", "/chat/Nur@Acme.az", [this](const RecordedRequest &request) {
            // Each load takes the next queued answer, or `messages` once none are left, and also
            // takes the next queued delay, or none. A load that comes late therefore still gets
            // the answer meant for its place in the order.
            FakeReply reply = FakeReply::data(answers.isEmpty() ? messages : answers.takeFirst(),
                                              QJsonObject{{"me", me(request)}});
            reply.delay = delays.isEmpty() ? 0ms : delays.takeFirst();
            return reply;
        });
        f.onMail("POST", "/chat/Nur@Acme.az", [this](const RecordedRequest &request) {
            if (sendStatus != 200)
                return FakeReply::json(sendStatus, QJsonObject{{"message", "Chat is down"}});
            // The server copy repeats exactly the body the client posted, so any trimming must
            // happen on the client.
            const QString body = request.json().toObject().value("body").toString();
            return FakeReply::data(message(++serverId, "ann@acme.az", body));
        });
        f.onMail("POST", "/chat/Nur@Acme.az/voice", [this](const RecordedRequest &) {
            // The reply is an error by default and is replaced by the voice message only on 200.
            // The delay applies in both cases, so a request can still be in flight when a test
            // drops the model.
            FakeReply reply = FakeReply::json(sendStatus, QJsonObject{{"message", "Chat is down"}});
            if (sendStatus == 200) {
                QJsonObject voice = message(++serverId, "ann@acme.az", "");
                voice.insert("kind", "voice");
                voice.insert("audio_url", "/chat-file/" + QString::number(serverId));
                reply = FakeReply::data(voice);
            }
            reply.delay = voiceDelay;
            return reply;
        });
        // The peer list is empty; tests only count how often it is loaded.
        f.onMail("GET", "/chat", FakeReply::data(QJsonArray{}, QJsonObject{{"unread_total", 0}}));
    }

    static QString me(const RecordedRequest &request)
    {
        // The second identity's bearer token gets that identity's address as "me"; every other
        // token gets the first user's.
        return request.header("authorization") == "Bearer token-bob" ? "bob@acme.az" : "ann@acme.az";
    }

    std::unique_ptr<ChatThreadModel> open(const ChatPeer &peer = nurPeer())
    {
        // The caller owns the returned model. componentComplete comes last, as it does for a QML
        // item, so the first load sees the app, the peer and the owner.
        auto model = std::make_unique<ChatThreadModel>();
        model->setApp(&app);
        model->setPeer(peer);
        model->setOwner(activeOwner());
        model->componentComplete();
        return model;
    }
    // The key of the identity active now, as a page pushed now is handed it.
    QString activeOwner() { return PageOwner::active(f.container)->key(); }
    static void waitLoaded(const ChatThreadModel &model)
    {
        // messages() has a value as soon as a list is known, whether it came from the cache or
        // from the server.
        QTRY_VERIFY_WITH_TIMEOUT(model.messages().has_value(), 5000);
    }
    int threadLoads() const { return f.mailCount("GET", "/chat/Nur@Acme.az"); }
    // The last request of that method to that path under the API.
    RecordedRequest lastTo(const QByteArray &method, const QString &path) const
    {
        // Keeps the last match, so the newest request wins. If nothing matches, a
        // default-constructed request is returned.
        RecordedRequest found;
        for (const RecordedRequest &request : f.service.requests()) {
            if (request.method == method && request.path == "/api/v1" + path)
                found = request;
        }
        return found;
    }
    int peerLoads() const { return f.mailCount("GET", "/chat"); }
    static void poll(ChatThreadModel &model)
    {
        // Emits the timer's timeout signal by name, so the poll runs at once instead of after the
        // 5000 ms interval. The const_cast is needed because pollTimer() only hands out a const
        // reference.
        QMetaObject::invokeMethod(const_cast<QTimer *>(&model.pollTimer()), "timeout");
    }

    SessionFixture f;
    // The app is declared after the session fixture, because it is built from that fixture's
    // container.
    AppFacade app{f.container};
    QJsonArray messages = history(2);
    // Consumed one per thread load, from the front.
    QList<QJsonArray> answers; // answered first, one per load, before `messages`
    // Consumed one per thread load, in step with `answers`; an empty list means no delay.
    QList<std::chrono::milliseconds> delays;
    int sendStatus = 200;
    std::chrono::milliseconds voiceDelay{0};
    // Pre-incremented, so server copies of sends and voice messages are numbered from 101.
    qint64 serverId = 100;
};

// A recording in `dir`, as the recorder leaves it for the thread.
QString recordingIn(const QTemporaryDir &dir)
{
    const QString path = dir.filePath("take.mp4");
    QFile file(path);
    // If the file cannot be opened, nothing is written but the path is returned anyway; tests only
    // check whether the file exists.
    if (file.open(QIODevice::WriteOnly))
        file.write("voice-bytes");
    return path;
}

QList<bool> sidesOf(const ChatThreadModel &model)
{
    QList<bool> mine;
    // One entry per laid-out row, true for the user's own rows.
    for (const ChatRow &row : model.rowList().rows())
        mine.append(row.mine);
    return mine;
}

QStringList bodiesOf(const QList<ChatMessage> &list)
{
    QStringList bodies;
    for (const ChatMessage &entry : list)
        bodies.append(entry.body());
    return bodies;
}

} // namespace

// The chat thread against the fake service: cache, poll, queue, retry, stale answers and the
// change of account.
class ChatThreadTest : public QObject {
    Q_OBJECT
private slots:
    void cachedThreadShowsBeforeTheFirstAnswer();
    void reopenedThreadDrawsOwnMessagesOnTheirSide();
    void recordingsNothingCanSendAreDeleted_data();
    void recordingsNothingCanSendAreDeleted();
    void pollWithTheSameCountNeitherScrollsNorReloadsPeers();
    void messageQueuedBeforeTheFirstAnswerShowsAfterIt();
    void twoQueuedTextsGetMinusOneAndMinusTwo();
    void blankTextQueuesNothing();
    void failedSendShowsTheErrorAndRetriesWithTheSameId();
    void slowFirstPollAnsweredAfterTheSecondKeepsTheNewerList();
    void aThreadActsForTheOwnerItIsHanded();
    void firstLoadFailureShowsTheErrorUntilAPollSucceeds();
    void managerViewUsesTheCompanyToken();
    void voiceIsSentAsMultipartAndItsFileDeleted();
    void writeEmailOpensComposeToThePeer();
    void layout_data();
    void layout();
};

void ChatThreadTest::cachedThreadShowsBeforeTheFirstAnswer()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    {
        // The first model loads and fills the cache, and is then destroyed at the end of the
        // block.
        auto first = t.open();
        ThreadFixture::waitLoaded(*first);
        QCOMPARE(first->body(), QString("list"));
    }
    // The second load is held back by 300 ms and brings a third message, so the cached two-message
    // list can be checked before the answer comes.
    t.delays = {300ms};
    t.messages = history(3);
    auto again = t.open();
    // At once, before any answer: the cached list, no skeleton.
    QVERIFY(again->messages().has_value());
    QCOMPARE(bodiesOf(*again->messages()), QStringList({"m1", "m2"}));
    QCOMPARE(again->body(), QString("list"));
    QCOMPARE(again->rowList().rows().size(), 2);
    QSignalSpy scrolls(again.get(), &ChatThreadModel::scrollToEndRequested);
    QTRY_COMPARE_WITH_TIMEOUT(again->messages()->size(), 3, 5000);
    // The new message arrived, so the list scrolled to the end exactly once.
    QCOMPARE(scrolls.count(), 1);
}

// The cache keeps who the user is in the thread: her own messages stand on her side at once,
// not on the colleague's until the first answer.
void ChatThreadTest::reopenedThreadDrawsOwnMessagesOnTheirSide()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    {
        auto first = t.open();
        ThreadFixture::waitLoaded(*first);
        QCOMPARE(sidesOf(*first), QList<bool>({false, true}));
    }
    t.delays = {300ms};
    // The cached list is drawn on the correct sides before the delayed answer arrives.
    auto again = t.open();
    // Before any answer (it comes 300 ms later).
    QCOMPARE(sidesOf(*again), QList<bool>({false, true}));
}

void ChatThreadTest::recordingsNothingCanSendAreDeleted_data()
{
    QTest::addColumn<QString>("how");
    // Each row names how the recording becomes one that nothing can send again.
    QTest::newRow("failed, then the page handed the thread another owner") << "owner";
    QTest::newRow("the screen closed, then the send failed") << "closed";
}

// A failed voice message keeps its recording only while its screen can send it again.
void ChatThreadTest::recordingsNothingCanSendAreDeleted()
{
    // Voice uploads fail with 500 in both cases.
    QFETCH(QString, how);
    ThreadFixture t;
    AuthController &session = t.f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    auto model = t.open();
    ThreadFixture::waitLoaded(*model);
    QTemporaryDir dir;
    const QString path = recordingIn(dir);
    t.sendStatus = 500;
    if (how == "owner") {
        model->queue(model->localMessage(QString(), "voice", 2400, path));
        QTRY_COMPARE(model->pending().first().sendState(), ChatSendState::failed);
        // After a failure the file stays, because the same screen can still retry the send.
        QVERIFY(QFile::exists(path)); // kept for a tap to send it again
        await(session.switchTo("bob@acme.az"));
        model->setOwner(t.activeOwner());
        // A new owner drops the failed message, and its recording with it.
        QVERIFY(model->pending().isEmpty());
    } else {
        // The 200 ms delay keeps the upload in flight, so the model is destroyed before the
        // failure comes back.
        t.voiceDelay = 200ms;
        model->queue(model->localMessage(QString(), "voice", 2400, path));
        QTRY_COMPARE(t.f.mailCount("POST", "/chat/Nur@Acme.az/voice"), 1);
        model.reset();
    }
    // The file is deleted after both endings, perhaps asynchronously, hence the polling wait.
    QTRY_VERIFY(!QFile::exists(path));
}

void ChatThreadTest::pollWithTheSameCountNeitherScrollsNorReloadsPeers()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    auto model = t.open();
    ThreadFixture::waitLoaded(*model);
    QVERIFY(model->pollTimer().isActive());
    // The poll runs every 5000 ms.
    QCOMPARE(model->pollTimer().interval(), 5000);
    QTRY_VERIFY(t.peerLoads() >= 1);
    QTest::qWait(50);
    // The baseline is taken after the peer-list load that follows the first answer has settled.
    const int peerLoads = t.peerLoads();
    QSignalSpy scrolls(model.get(), &ChatThreadModel::scrollToEndRequested);

    // Same count, other contents: taken, but no scroll and no reload of the peers.
    t.messages = history(2, "edited");
    ThreadFixture::poll(*model);
    QTRY_COMPARE_WITH_TIMEOUT(bodiesOf(*model->messages()), QStringList({"edited1", "edited2"}), 5000);
    QTest::qWait(50);
    QCOMPARE(scrolls.count(), 0);
    QCOMPARE(t.peerLoads(), peerLoads);

    // One more message: it scrolls and the peers reload.
    t.messages = history(3);
    ThreadFixture::poll(*model);
    QTRY_COMPARE_WITH_TIMEOUT(model->messages()->size(), 3, 5000);
    QCOMPARE(scrolls.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(t.peerLoads(), peerLoads + 1, 5000);
}

void ChatThreadTest::messageQueuedBeforeTheFirstAnswerShowsAfterIt()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    // The first load is delayed, and the send keeps failing, so the text is still pending when the
    // list arrives.
    t.delays = {300ms};
    t.sendStatus = 500; // stays pending
    auto model = t.open();
    QVERIFY(model->sendText("early"));
    QCOMPARE(model->pending().size(), 1);
    // Until the first answer the body stays a skeleton and no rows are built, even though a
    // message is pending.
    QCOMPARE(model->body(), QString("skeleton"));
    QCOMPARE(model->rowList().rows().size(), 0);
    ThreadFixture::waitLoaded(*model);
    const QList<ChatRow> &rows = model->rowList().rows();
    // 2 loaded rows followed by the pending one, which is drawn last and on the user's side.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.last().message.body(), QString("early"));
    QVERIFY(rows.last().mine);
}

void ChatThreadTest::twoQueuedTextsGetMinusOneAndMinusTwo()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    auto model = t.open();
    ThreadFixture::waitLoaded(*model);
    const int peerLoads = t.peerLoads();
    QVERIFY(model->sendText("  first  "));
    QVERIFY(model->sendText("second"));
    QCOMPARE(model->pending().size(), 2);
    // Local ids count down from -1, so they never clash with server ids, which are positive.
    QCOMPARE(model->pending().at(0).id(), -1);
    QCOMPARE(model->pending().at(1).id(), -2);
    // The body is trimmed at queue time.
    QCOMPARE(model->pending().at(0).body(), QString("first"));
    QCOMPARE(model->pending().at(0).sendState(), ChatSendState::sending);
    QCOMPARE(model->pending().at(0).to(), QString("Nur@Acme.az"));
    // The row key is built from the negated id, so -2 becomes "local-2".
    QCOMPARE(model->rowList().rows().last().key, QString("local-2"));
    QCOMPARE(ChatThreadRows::markOf(model->pending().at(0)), QString("sending"));

    QTRY_VERIFY_WITH_TIMEOUT(model->pending().isEmpty(), 5000);
    // Each server copy replaces its pending entry, in sending order, after the loaded messages.
    QCOMPARE(bodiesOf(*model->messages()), QStringList({"m1", "m2", "first", "second"}));
    QCOMPARE(t.f.mailCount("POST", "/chat/Nur@Acme.az"), 2);
    QTRY_VERIFY_WITH_TIMEOUT(t.peerLoads() >= peerLoads + 1, 5000);
}

void ChatThreadTest::blankTextQueuesNothing()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    auto model = t.open();
    ThreadFixture::waitLoaded(*model);
    // Text that is only whitespace is refused: nothing is queued and nothing is posted.
    QVERIFY(!model->sendText("  \n "));
    QVERIFY(model->pending().isEmpty());
    QCOMPARE(t.f.mailCount("POST", "/chat/Nur@Acme.az"), 0);
}

void ChatThreadTest::failedSendShowsTheErrorAndRetriesWithTheSameId()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    auto model = t.open();
    ThreadFixture::waitLoaded(*model);
    t.sendStatus = 500;
    QVERIFY(model->sendText("hello"));
    QTRY_COMPARE_WITH_TIMEOUT(model->pending().first().sendState(), ChatSendState::failed, 5000);
    // The failed state is also shown on the last row.
    QCOMPARE(model->rowList().rows().last().message.sendState(), ChatSendState::failed);
    QCOMPARE(ChatThreadRows::markOf(model->rowList().rows().last().message), QString("failed"));

    t.sendStatus = 200;
    // A retry keeps id -1 and sets the state back to sending at once, before any answer.
    model->retry(-1);
    QCOMPARE(model->pending().size(), 1);
    QCOMPARE(model->pending().first().id(), -1);
    QCOMPARE(model->pending().first().sendState(), ChatSendState::sending);
    QTRY_VERIFY_WITH_TIMEOUT(model->pending().isEmpty(), 5000);
    QCOMPARE(model->messages()->last().body(), QString("hello"));
    // One failed post and one successful post.
    QCOMPARE(t.f.mailCount("POST", "/chat/Nur@Acme.az"), 2);
}

void ChatThreadTest::slowFirstPollAnsweredAfterTheSecondKeepsTheNewerList()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    // The first load answers one message after 400 ms; the poll answers three at once.
    t.answers = {history(1), history(3)};
    t.delays = {400ms, 0ms};
    auto model = t.open();
    // The first load must have been sent before the poll, so the two requests are in that order.
    QTRY_COMPARE_WITH_TIMEOUT(t.threadLoads(), 1, 5000);
    ThreadFixture::poll(*model);
    QTRY_COMPARE_WITH_TIMEOUT(model->messages().value_or(QList<ChatMessage>()).size(), 3, 5000);
    // The slower first answer arrives during this wait and is dropped, because a newer answer has
    // already been taken.
    QTest::qWait(600); // the first answer arrives now, and is dropped
    QCOMPARE(t.threadLoads(), 2);
    QCOMPARE(model->messages()->size(), 3);
}

void ChatThreadTest::aThreadActsForTheOwnerItIsHanded()
{
    ThreadFixture t;
    AuthController &session = t.f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    t.messages = history(2, "ann-private");
    auto model = t.open();
    ThreadFixture::waitLoaded(*model);
    // The number of loads so far, to show that switching accounts asks for nothing.
    const int loads = t.threadLoads();

    // A switch alone leaves the thread Ann's: it asks nothing for Bob (its page closes).
    t.messages = history(1, "bob-own");
    t.delays = {300ms};
    await(session.switchTo("bob@acme.az"));
    QTest::qWait(100);
    // The thread still shows the previous owner's list, and no load was made for the new identity.
    QCOMPARE(bodiesOf(model->messages().value_or(QList<ChatMessage>())), QStringList({"ann-private1", "ann-private2"}));
    QCOMPARE(t.threadLoads(), loads);

    // Handed Bob, it starts afresh for him; Bob's answer comes late and meanwhile nothing of
    // Ann's shows.
    model->setOwner(t.activeOwner());
    // Given a new owner, the model clears its list and goes back to the skeleton at once.
    QVERIFY(!model->messages().has_value());
    QCOMPARE(model->body(), QString("skeleton"));
    QCOMPARE(model->rowList().rows().size(), 0);
    auto reopened = t.open();
    // A model opened now for the new owner has nothing cached, because the cache is kept per
    // owner.
    QVERIFY(!reopened->messages().has_value());
    QTRY_VERIFY_WITH_TIMEOUT(model->messages().has_value(), 5000);
    QCOMPARE(bodiesOf(*model->messages()), QStringList({"bob-own1"}));
    QTRY_VERIFY_WITH_TIMEOUT(reopened->messages().has_value(), 5000);
    QCOMPARE(bodiesOf(*reopened->messages()), QStringList({"bob-own1"}));
    // The newest thread load used the new identity's token.
    QCOMPARE(t.lastTo("GET", "/chat/Nur@Acme.az").header("authorization"), QByteArray("Bearer token-bob"));
}

void ChatThreadTest::firstLoadFailureShowsTheErrorUntilAPollSucceeds()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    int status = 503;
    // Replaces the fixture's thread route; `status` is read on every request.
    t.f.onMail("GET", "/chat/Nur@Acme.az", [&](const RecordedRequest &) {
        return status != 200 ? FakeReply::json(status, QJsonObject{{"message", "Try later"}})
                             : FakeReply::data(history(1), QJsonObject{{"me", "ann@acme.az"}});
    });
    auto model = t.open();
    QTRY_COMPARE_WITH_TIMEOUT(model->body(), QString("error"), 5000);
    // The server's message is exposed through the error map.
    QCOMPARE(model->error().toMap().value("message").toString(), QString("Try later"));
    status = 200;
    ThreadFixture::poll(*model);
    QTRY_COMPARE_WITH_TIMEOUT(model->body(), QString("list"), 5000);
    // A later failure keeps the list.
    status = 503;
    ThreadFixture::poll(*model);
    // Waits for the third load, the failed one, before checking that the list is still there.
    QTRY_COMPARE_WITH_TIMEOUT(t.threadLoads(), 3, 5000);
    QTest::qWait(50);
    QCOMPARE(model->body(), QString("list"));
}

void ChatThreadTest::managerViewUsesTheCompanyToken()
{
    ThreadFixture t;
    t.f.start(with(QJsonObject{}, people::manager()));
    auto model = t.open();
    ThreadFixture::waitLoaded(*model);
    // The manager session exposes the company token instead of a personal one.
    QCOMPARE(model->token(), std::optional<QString>("company-token"));
    QCOMPARE(t.lastTo("GET", "/chat/Nur@Acme.az").header("authorization"), QByteArray("Bearer company-token"));
    QVERIFY(model->sendText("hi"));
    QTRY_VERIFY_WITH_TIMEOUT(model->pending().isEmpty(), 5000);
    // Sending uses the same token as loading.
    QCOMPARE(t.lastTo("POST", "/chat/Nur@Acme.az").header("authorization"), QByteArray("Bearer company-token"));
}

void ChatThreadTest::voiceIsSentAsMultipartAndItsFileDeleted()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    auto model = t.open();
    ThreadFixture::waitLoaded(*model);
    QTemporaryDir dir;
    const QString path = dir.filePath("take.m4a");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("voice-bytes");
    file.close();

    model->queue(model->localMessage(QString(), "voice", 2400, path));
    QCOMPARE(model->pending().first().id(), -1);
    QVERIFY(model->pending().first().isVoice());
    QTRY_VERIFY_WITH_TIMEOUT(model->pending().isEmpty(), 5000);
    QTRY_COMPARE(t.f.mailCount("POST", "/chat/Nur@Acme.az/voice"), 1);
    const RecordedRequest voice = t.lastTo("POST", "/chat/Nur@Acme.az/voice");
    const QList<MultipartPart> parts = voice.parts();
    // The upload has two parts: the audio file and then its duration.
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].name, QString("audio"));
    // The uploaded file name is fixed, whatever the local file is called.
    QCOMPARE(parts[0].fileName, QString("voice.m4a"));
    QCOMPARE(parts[0].contentType, QByteArray("audio/mp4"));
    QCOMPARE(parts[0].data, QByteArray("voice-bytes"));
    QCOMPARE(parts[1].name, QString("duration_ms"));
    // The duration is sent as decimal text.
    QCOMPARE(parts[1].data, QByteArray("2400"));
    // After a successful upload the local recording is deleted.
    QVERIFY(!QFile::exists(path));
    QVERIFY(model->messages()->last().isVoice());
}

void ChatThreadTest::writeEmailOpensComposeToThePeer()
{
    ThreadFixture t;
    t.f.start(mailboxes({people::ann}, "ann@acme.az"));
    QSignalSpy opened(t.app.navigator(), &Navigator::composeOpened);
    auto model = t.open();
    model->writeEmail();
    // composeOpened is emitted before writeEmail returns.
    QCOMPARE(opened.count(), 1);
    const ComposeArgs args = opened.first().first().value<ComposeArgs>();
    QCOMPARE(args.mode, ComposeMode::fresh);
    // The compose form is addressed to the peer's email exactly as given.
    QCOMPARE(args.initialTo, std::optional<QString>("Nur@Acme.az"));
    QVERIFY(!args.editingScheduled);
}

void ChatThreadTest::layout_data()
{
    // Entries: "o" own, "t" theirs, followed by the day of March 2026 ("-" without a date).
    QTest::addColumn<QStringList>("entries");
    // One character per row, '1' where the row has a tail.
    QTest::addColumn<QString>("tails");
    // The day label per row; an empty string means the row has no label.
    QTest::addColumn<QStringList>("pills");

    QTest::newRow("three own then theirs: only the third own has a tail")
        << QStringList{"o8", "o8", "o8", "t8"} << "0011" << QStringList{"Today", "", "", ""};
    QTest::newRow("a new day ends the run and gets its pill")
        << QStringList{"t7", "t8", "t8"} << "101" << QStringList{"Yesterday", "Today", ""};
    QTest::newRow("an undated entry: no pill, its neighbours get pill and tail")
        << QStringList{"o8", "o-", "o8"} << "111" << QStringList{"Today", "", "Today"};
    QTest::newRow("an older day shows its month and day")
        << QStringList{"t2", "o2"} << "11" << QStringList{"March 2", ""};
}

void ChatThreadTest::layout()
{
    QFETCH(QStringList, entries);
    QList<ChatMessage> shown;
    qint64 id = 1;
    for (const QString &entry : entries) {
        // What follows the side letter is the day of the month, or "-" for an undated entry.
        const QString day = entry.mid(1);
        const QJsonValue created =
            day == "-" ? QJsonValue() : QJsonValue(QStringLiteral("2026-03-0%1T10:00:00").arg(day));
        shown.append(ChatMessage::parse(message(id++, entry[0] == 'o' ? "ann@acme.az" : "nur@acme.az", "x", created)));
    }
    // Noon on the day the "8" entries use, so 8 is labelled "Today", 7 "Yesterday" and older days
    // get their month and day.
    const QDateTime now(QDate(2026, 3, 8), QTime(12, 0));
    const QList<ChatRow> rows = ChatThreadRows::layout(
        shown, [](const ChatMessage &m) { return m.from() == "ann@acme.az"; }, LEn(), now);
    QString tails;
    QStringList pills;
    for (const ChatRow &row : rows) {
        tails.append(row.tail ? '1' : '0');
        pills.append(row.dayPill);
    }
    QTEST(tails, "tails");
    QTEST(pills, "pills");
    // dayKey writes year, month and day without zero padding; a missing time gives an empty key.
    QCOMPARE(ChatThreadRows::dayKey(QDateTime(QDate(2024, 3, 7), QTime(9, 5))), QString("2024-3-7"));
    QCOMPARE(ChatThreadRows::dayKey(std::nullopt), QString());
}

QTEST_MAIN(ChatThreadTest)
#include "tst_chat_thread.moc"
