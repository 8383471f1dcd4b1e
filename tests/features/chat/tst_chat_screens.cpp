/*
 * Runs the chat thread screen, the chat list and both shells as real QML in an offscreen
 * QuickScene, against a FakeService that stands in for the chat API. ChatScene sets up a fake
 * voice backend, registers the routes for loading the thread, sending, listing peers and a
 * catch-all, signs the user in, and then loads one root item that the tests probe by objectName.
 * Most tests first wait for the last bubble of the canned conversation, because that is when the
 * loaded list is fully drawn. Several tests end by requiring that QML logged no warnings.
 */
#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "features/chat/ChatThreadModel.h"
#include "features/inbox/InboxShellController.h"
#include "support/AuthFixture.h"
#include "support/FakeService.h"
#include "support/FakeVoiceAudio.h"
#include "support/QuickItems.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"
#include "support/SessionFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// The recipient is always the other party of the pair, so every message built here runs between
// the same two people. Messages are unread unless the caller says otherwise.
QJsonObject text(qint64 id, const QString &from, const QString &body, const QString &at, bool read = false)
{
    return QJsonObject{{"id", id}, {"from", from}, {"to", from == "ann@acme.az" ? "nur@acme.az" : "ann@acme.az"},
                       {"body", body}, {"kind", "text"}, {"created_at", at}, {"is_read", read}};
}

// Starts from an empty, read text message and turns it into a voice message. Its audio URL is
// keyed by the id, and its duration is in milliseconds, so 14000 is drawn as "0:14" in the thread.
QJsonObject voice(qint64 id, const QString &from, qint64 durationMs, const QString &at)
{
    QJsonObject message = text(id, from, QString(), at, true);
    message.insert("kind", "voice");
    message.insert("audio_url", "/chat-file/" + QString::number(id));
    message.insert("duration_ms", durationMs);
    return message;
}

// A conversation of yesterday and today (the scene's clock stands on 8 March 2026, 9:30).
const QJsonArray conversation{
    text(1, "nur@acme.az", "Did you get the contract from the client?", "2026-03-07T16:20:00"),
    text(2, "ann@acme.az", "Yes, I'll send it over after lunch.", "2026-03-07T16:24:00", true),
    voice(3, "nur@acme.az", 14000, "2026-03-08T08:55:00"),
    text(4, "ann@acme.az", "Listening now", "2026-03-08T09:02:00", true),
    voice(5, "ann@acme.az", 6000, "2026-03-08T09:03:00"),
    text(6, "ann@acme.az", "Also: the meeting moved to 3 pm", "2026-03-08T09:04:00"),
};

// Passing true sets the manager flag, and the thread subtitle then shows "Manager" instead of the
// position.
ChatPeer nur(bool manager = false)
{
    return ChatPeer::parse(QJsonObject{{"email", "nur@acme.az"}, {"name", "Nur Aliyeva"}, {"position", "Designer"},
                                       {"is_manager", manager}});
}

// The chat screens in a window over Ann's signed-in mailbox on the fake service.
struct ChatScene {
    // The order matters. The voice backend is set before any screen can load, the routes exist
    // before sign-in sends its first requests, and the warning log is cleared last so that only
    // warnings raised by the test itself count.
    ChatScene()
    {
        scene.platform().services().voice = &audio;
        useService(scene.container(), service.origin());
        // The handler reads `messages` through `this` at request time, so a test can change the
        // conversation before it opens a screen. The "me" meta tells the thread which side is the
        // user's.
        service.on("GET", "/api/v1/chat/nur@acme.az", [this](const RecordedRequest &) {
            return FakeReply::data(messages, QJsonObject{{"me", "ann@acme.az"}});
        });
        service.on("POST", "/api/v1/chat/nur@acme.az", [this](const RecordedRequest &request) {
            // A non-200 status answers with an error body, so the pending bubble turns to its
            // failed state.
            if (sendStatus != 200)
                return FakeReply::json(sendStatus, QJsonObject{{"message", "Chat is down"}});
            // The server copy takes the next id, starting from serverId (100), so the first
            // successful send appears as bubble-101 with the body the client posted.
            return FakeReply::data(text(++serverId, "ann@acme.az", request.json().toObject().value("body").toString(),
                                        "2026-03-08T09:30:00"));
        });
        // There are three peers in the list: one with unread messages, one whose last message came
        // from the user (drawn with a "You: " prefix), and one with no last message at all.
        service.on("GET", "/api/v1/chat",
                   FakeReply::data(QJsonArray{QJsonObject{{"email", "nur@acme.az"}, {"name", "Nur Aliyeva"},
                                                          {"position", "Designer"}, {"unread", 2},
                                                          {"last_message", "Did you get the contract?"},
                                                          {"last_at", "2026-03-08T08:55:00"}},
                                              QJsonObject{{"email", "orxan@acme.az"}, {"name", "Orxan Mammadov"},
                                                          {"is_manager", true}, {"last_message", "Thanks!"},
                                                          {"last_from_me", true}, {"last_at", "2026-03-07T17:40:00"}},
                                              QJsonObject{{"email", "leyla@acme.az"}, {"name", "Leyla Hasanova"},
                                                          {"position", "Accountant"}}},
                                   QJsonObject{{"unread_total", 2}}));
        // Any other request gets an empty array, so the shells' other screens load with no data
        // instead of failing.
        service.otherwise([](const RecordedRequest &) { return FakeReply::data(QJsonArray{}); });
        annSignedIn(scene);
        WarningLog::clear();
    }
    // Deletes whichever root item was loaded last; when nothing was loaded, screen is null and the
    // delete does nothing.
    ~ChatScene() { delete screen; }

    // The view and the loaded item get the same size, so mapToScene coordinates can be compared
    // against the width. The peer is set only after the load succeeded, and a failed load returns
    // null, which the tests check.
    QQuickItem *openThread(const ChatPeer &peer, QSize size = QSize(480, 760))
    {
        scene.view().resize(size);
        screen = scene.load(QStringLiteral("ChatThreadScreen { width: %1; height: %2 }")
                                .arg(size.width())
                                .arg(size.height())
                                .toUtf8());
        if (screen)
            screen->setProperty("peer", QVariant::fromValue(peer));
        return screen;
    }
    // Needs a loaded screen, because it dereferences screen without checking it.
    ChatThreadModel *thread() const { return screen->property("thread").value<ChatThreadModel *>(); }

    // Writes the window into the pictures folder when VEXLO_PICTURES names one.
    void picture(const QString &name)
    {
        const QString folder = QString::fromLocal8Bit(qgetenv("VEXLO_PICTURES"));
        if (folder.isEmpty())
            return;
        // Waits for polish and then 100 ms more, so the grab shows the laid-out frame and not one
        // still in progress.
        QQuickTest::qWaitForPolish(&scene.view());
        QTest::qWait(100);
        // A failed save fails the test that is running.
        QVERIFY(scene.view().grabWindow().save(QDir(folder).filePath(name)));
    }

    // This is declared before the scene, so it is destroyed after it; the scene's services keep a
    // pointer to it.
    FakeVoiceAudio audio;
    QuickScene scene{QSize(480, 760)};
    FakeService service;
    // A copy of the canned conversation, read by the thread route each time the thread loads.
    QJsonArray messages = conversation;
    // The status the send route answers with; tests set it to 500 to make sends fail.
    int sendStatus = 200;
    // Pre-incremented on every successful send, so server copies are numbered from 101.
    qint64 serverId = 100;
    // Owned here and deleted by the destructor.
    QQuickItem *screen = nullptr;
};

} // namespace

// The chat thread and the chat list with real QML offscreen.
class ChatScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The warning log is installed once for the whole run; each ChatScene then clears it.
    void initTestCase() { WarningLog::install(); }
    void threadShowsHeaderDaysAndBubbles();
    void managerSubtitleWinsOverThePosition();
    void sendAndRetryFromTheComposer();
    void holdingTheMicRecordsAndSlidingUpLocks();
    void shellOpensTheThreadFromTheList();
    void managerShellOpensTheThreadFromItsChatTab();
};

void ChatScreensTest::threadShowsHeaderDaysAndBubbles()
{
    ChatScene s;
    QVERIFY(s.openThread(nur()));
    // bubble-6 is the last message of the conversation, so once it exists the whole list has been
    // drawn.
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.screen, "bubble-6"), 5000);
    QCOMPARE(itemNamed(s.screen, "chatTitle")->property("text").toString(), QString("Nur Aliyeva"));
    QCOMPARE(itemNamed(s.screen, "chatSubtitle")->property("text").toString(), QString("Designer"));
    const QStringList texts = textsIn(s.screen);
    QVERIFY(texts.contains("Yesterday"));
    QVERIFY(texts.contains("Today"));
    QVERIFY(texts.contains("Listening now"));
    // 14000 ms is shown as minutes and seconds.
    QVERIFY(texts.contains("0:14")); // the colleague's voice message
    QVERIFY(texts.contains("0:06"));
    // The time of the last message, which was sent that same day.
    QVERIFY(texts.contains("09:04"));
    // Own bubbles on the right, the colleague's on the left, 48 px kept free.
    QQuickItem *own = itemNamed(itemNamed(s.screen, "bubble-6"), "bubble");
    QQuickItem *theirs = itemNamed(itemNamed(s.screen, "bubble-1"), "bubble");
    QVERIFY(own && theirs);
    // The right edge of the own bubble is 12 px inside the 480 px window, and the left edge of the
    // peer's bubble is 12 px from the left edge.
    QCOMPARE(own->mapToScene({own->width(), 0}).x(), 480.0 - 12);
    QCOMPARE(theirs->mapToScene({0, 0}).x(), 12.0);
    // The last own text before the voice message has no tail: 2 px below it, 6 below a tail.
    QCOMPARE(itemNamed(s.screen, "bubble-4")->height() - itemNamed(itemNamed(s.screen, "bubble-4"), "bubble")->height(), 2.0);
    // bubble-6 is the last own message, so it ends its run and gets the tail spacing.
    QCOMPARE(itemNamed(s.screen, "bubble-6")->height() - own->height(), 6.0);
    s.picture("chat-thread.png");
    // Loading, layout and drawing must not have produced any QML warning.
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void ChatScreensTest::managerSubtitleWinsOverThePosition()
{
    ChatScene s;
    QVERIFY(s.openThread(nur(true)));
    // The manager flag wins even though the peer also has a position.
    QCOMPARE(itemNamed(s.screen, "chatSubtitle")->property("text").toString(), QString("Manager"));
}

void ChatScreensTest::sendAndRetryFromTheComposer()
{
    ChatScene s;
    // The first send must fail, so the retry path can be tested.
    s.sendStatus = 500;
    QVERIFY(s.openThread(nur()));
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.screen, "bubble-6"), 5000);
    QQuickItem *input = itemNamed(s.screen, "chatInput");
    // The send button stays hidden while the composer is empty.
    QVERIFY(!itemNamed(s.screen, "sendButton")->isVisible());
    // The spaces around the text are trimmed away; the bubble later shows "Ready?" on its own.
    input->setProperty("text", "  Ready?  ");
    QTRY_VERIFY(itemNamed(s.screen, "sendButton")->isVisible());
    s.scene.click(itemNamed(s.screen, "sendButton"));
    // The composer empties as soon as the send starts, before the server answers.
    QCOMPARE(input->property("text").toString(), QString());
    // The first pending message gets id -1, and the screen names its bubble after it.
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.screen, "bubble-local-1"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(s.thread()->pending().first().sendState(), ChatSendState::failed, 5000);
    QQuickItem *failed = itemNamed(s.screen, "bubble-local-1");
    QTRY_VERIFY(itemNamed(failed, "retryArea")->isVisible());
    // A failed bubble shows an error icon in its meta row.
    QTRY_COMPARE(itemNamed(failed, "metaState")->property("name").toString(), QString("error_outline"));

    // The status is switched back before the retry tap, so the second post succeeds.
    s.sendStatus = 200;
    s.scene.click(itemNamed(failed, "retryArea"));
    QTRY_VERIFY_WITH_TIMEOUT(s.thread()->pending().isEmpty(), 5000);
    // The retry's server copy took id 101, and the pending bubble went away.
    QTRY_VERIFY(itemNamed(s.screen, "bubble-101"));
    QVERIFY(textsIn(s.screen).contains("Ready?"));
    QVERIFY2(WarningLog::messages().isEmpty(), WarningLog::text().constData());
}

void ChatScreensTest::holdingTheMicRecordsAndSlidingUpLocks()
{
    ChatScene s;
    QVERIFY(s.openThread(nur()));
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.screen, "bubble-6"), 5000);
    QQuickItem *mic = itemNamed(s.screen, "micArea");
    // The view must be polished first, so centreOf reads the mic's laid-out position.
    QQuickTest::qWaitForPolish(&s.scene.view());
    const QPoint press = centreOf(mic);
    // Pressing and holding the mic starts recording, and the recording bar takes the place of the
    // input box.
    QTest::mousePress(&s.scene.view(), Qt::LeftButton, {}, press);
    QTRY_VERIFY(s.thread()->recording().recording);
    QTRY_VERIFY(itemNamed(s.screen, "recordingBar")->isVisible());
    QVERIFY(itemNamed(s.screen, "lockHint")->isVisible());
    QVERIFY(!itemNamed(s.screen, "inputBox")->isVisible());
    // The model reports the drag as an offset from the press point; 40 px up is not yet enough to
    // lock.
    QTest::mouseMove(&s.scene.view(), press + QPoint(-5, -40));
    QTRY_COMPARE(s.thread()->drag(), QPointF(-5, -40));
    s.picture("chat-recording.png");
    // 100 px up locks the recording.
    QTest::mouseMove(&s.scene.view(), press + QPoint(-5, -100));
    QTRY_VERIFY(s.thread()->recording().locked);
    // Once the recording is locked, releasing the button neither stops it nor sends it.
    QTest::mouseRelease(&s.scene.view(), Qt::LeftButton, {}, press + QPoint(-5, -100));
    QTest::qWait(50);
    QVERIFY(s.thread()->recording().recording); // still running, hands free
    QTRY_VERIFY(itemNamed(s.screen, "cancelRecording")->isVisible());
    // Cancelling stops the recorder exactly once and queues no voice message.
    s.scene.click(itemNamed(s.screen, "cancelRecording"));
    QTRY_VERIFY(!s.thread()->recording().recording);
    QCOMPARE(s.audio.recorder.stops, 1);
    QVERIFY(s.thread()->pending().isEmpty());
}

void ChatScreensTest::shellOpensTheThreadFromTheList()
{
    ChatScene s;
    // A wide window, sized to match the shell.
    s.scene.view().resize(1280, 800);
    s.screen = s.scene.load("InboxShell { width: 1280; height: 800 }");
    QVERIFY(s.screen);
    auto *shell = s.screen->findChild<InboxShellController *>();
    QVERIFY(shell);
    // Tab 3 of the inbox shell is the chat list.
    shell->goTab(3);
    QQuickItem *list = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((list = itemNamed(s.screen, "chatListScreen")) && list->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(list, "peer-nur@acme.az"), 5000);
    // The peer whose last message came from the user is shown with the "You: " prefix.
    QVERIFY(textsIn(list).contains("You: Thanks!"));
    s.picture("chat-list.png");
    // Tapping a row opens that peer's thread inside the shell.
    s.scene.click(itemNamed(list, "peer-nur@acme.az"));
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.screen, "chatThreadScreen"), 5000);
    QCOMPARE(itemNamed(s.screen, "chatTitle")->property("text").toString(), QString("Nur Aliyeva"));
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(s.screen, "bubble-6"), 5000);
}

// The manager shell's chat tab is the same list; a tapped colleague's thread covers the shell.
void ChatScreensTest::managerShellOpensTheThreadFromItsChatTab()
{
    ChatScene s;
    s.scene.view().resize(1280, 800);
    // The manager shell, whose chat list is tab 1.
    s.screen = s.scene.load("CompanyShell { width: 1280; height: 800 }");
    QVERIFY(s.screen);
    s.screen->setProperty("tab", 1);
    // The list is found by the page's objectName and not by a chat-specific name.
    QQuickItem *list = itemNamed(s.screen, "tabPage1");
    QTRY_VERIFY(list->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(itemNamed(list, "peer-nur@acme.az"), 5000);
    s.scene.click(itemNamed(list, "peer-nur@acme.az"));
    QQuickItem *thread = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((thread = itemNamed(s.screen, "chatThreadScreen")) && thread->isVisible(), 5000);
    QCOMPARE(itemNamed(s.screen, "chatTitle")->property("text").toString(), QString("Nur Aliyeva"));
    // The opened thread covers the shell, so its side rail is hidden.
    QTRY_VERIFY(!itemNamed(s.screen, "sideRail")->isVisible());
}

QTEST_MAIN(ChatScreensTest)
#include "tst_chat_screens.moc"
