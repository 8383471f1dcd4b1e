#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "core/auth/PageOwner.h"
#include "features/chat/ChatThreadModel.h"
#include "features/chat/RecordGesture.h"
#include "features/chat/VoiceBubbleModel.h"
#include "features/chat/VoiceFiles.h"
#include "features/chat/VoiceRecorder.h"
#include "support/AuthFixture.h"
#include "support/Await.h"
#include "support/FakeVoiceAudio.h"
#include "support/SessionFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;

namespace {

// Plays events on a gesture whose recording locks and ends as the thread's would, and logs
// what the gesture asked for.
struct GestureLog {
    explicit GestureLog(bool hasText, bool locked)
    {
        gesture.setHasText(hasText);
        gesture.setLocked(locked);
        QObject::connect(&gesture, &RecordGesture::recordStart, [this] { log.append("start"); });
        QObject::connect(&gesture, &RecordGesture::lock, [this] {
            log.append("lock");
            gesture.setLocked(true);
        });
        QObject::connect(&gesture, &RecordGesture::cancel, [this] {
            log.append("cancel");
            gesture.setLocked(false);
        });
        QObject::connect(&gesture, &RecordGesture::recordEnd, [this] {
            log.append("end");
            gesture.setLocked(false);
        });
        QObject::connect(&gesture, &RecordGesture::drag, [this](QPointF offset) {
            log.append(QStringLiteral("drag %1,%2").arg(offset.x()).arg(offset.y()));
        });
    }

    // "down x y", "move x y", "up x y", "cancel"; a trailing "@n" names the pointer (0 else).
    void play(const QStringList &events)
    {
        for (const QString &event : events) {
            QStringList words = event.split(' ');
            int pointer = 0;
            if (words.last().startsWith('@'))
                pointer = words.takeLast().mid(1).toInt();
            const QPointF at = words.size() >= 3 ? QPointF(words[1].toDouble(), words[2].toDouble()) : QPointF();
            if (words[0] == "down")
                gesture.down(pointer, at);
            else if (words[0] == "move")
                gesture.move(pointer, at);
            else if (words[0] == "up")
                gesture.up(pointer, at);
            else if (words[0] == "cancel")
                gesture.cancelPointer(pointer);
        }
    }

    RecordGesture gesture;
    QStringList log;
};

// A chat thread with Nur whose platform has the fake audio.
struct RecordingThread {
    RecordingThread()
    {
        f.platform.services().voice = &audio;
        f.onMail("GET", "/chat/nur@acme.az", FakeReply::data(QJsonArray{}, QJsonObject{{"me", "ann@acme.az"}}));
        f.onMail("GET", "/chat", FakeReply::data(QJsonArray{}));
        f.onMail("POST", "/chat/nur@acme.az/voice", [](const RecordedRequest &) {
            return FakeReply::data(QJsonObject{{"id", 101}, {"from", "ann@acme.az"}, {"to", "nur@acme.az"},
                                               {"kind", "voice"}, {"audio_url", "/chat-file/101"},
                                               {"duration_ms", 2000}, {"created_at", "2026-03-08T09:00:00Z"}});
        });
        f.onMail("GET", "/chat-file/101", [](const RecordedRequest &) {
            return FakeReply::raw(200, FakeRecorderScript::fixture);
        });
        f.start(mailboxes({people::ann}, "ann@acme.az"));
        model = std::make_unique<ChatThreadModel>();
        model->setApp(&app);
        model->setPeer(ChatPeer::parse(QJsonObject{{"email", "nur@acme.az"}}));
        model->setOwner(PageOwner::active(f.container)->key());
        model->componentComplete();
        QTRY_VERIFY(model->messages().has_value());
    }

    VoiceRecorder *recorder() { return f.container.read(recorderProvider); }
    RecordedRequest lastTo(const QByteArray &method, const QString &path) const
    {
        RecordedRequest found;
        for (const RecordedRequest &request : f.service.requests()) {
            if (request.method == method && request.path == "/api/v1" + path)
                found = request;
        }
        return found;
    }
    QStringList voiceFiles() const
    {
        return QDir(voicefiles::folderOf(const_cast<SessionFixture &>(f).container).path())
            .entryList({"vexlo-voice_*"}, QDir::Files);
    }

    FakeVoiceAudio audio;
    SessionFixture f;
    AppFacade app{f.container};
    std::unique_ptr<ChatThreadModel> model;
};

} // namespace

// The record button's gesture, and the four handlers of the thread that it drives.
class RecordGestureTest : public QObject {
    Q_OBJECT
private slots:
    void gesture_data();
    void gesture();

    void recordedMessageIsUploadedAndPlaysBack();
    void shortPressShowsTheHint();
    void failedStartNamesItsCause_data();
    void failedStartNamesItsCause();
    void lockWhileStartingLeavesALockedRecording();
    void cancelWhileStartingDiscardsTheRecording();
    void closingTheScreenDiscardsTheRecording();
    void closingTheScreenWhileStoppingDeletesTheFile();
};

void RecordGestureTest::gesture_data()
{
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("lockedAfter");

    QTest::newRow("press and release: records and sends")
        << false << false << QStringList{"down 500 700", "up 500 700"} << QStringList{"start", "end"} << false;
    QTest::newRow("(-30,-90) locks at the move; the release leaves it running")
        << false << false << QStringList{"down 0 0", "move -30 -90", "up -30 -90"} << QStringList{"start", "lock"}
        << true;
    QTest::newRow("(-60,-90) neither locks nor cancels; the drag is clamped to (-60,-80)")
        << false << false << QStringList{"down 0 0", "move -60 -90"} << QStringList{"start", "drag -60,-80"} << false;
    QTest::newRow("(-111,0) cancels; the later release does nothing")
        << false << false << QStringList{"down 0 0", "move -111 0", "up -111 0"} << QStringList{"start", "cancel"}
        << false;
    QTest::newRow("(-200,-100) cancels: the lock needs x above -55")
        << false << false << QStringList{"down 0 0", "move -200 -100"} << QStringList{"start", "cancel"} << false;
    QTest::newRow("exactly on the lines: a drag, no lock, no cancel")
        << false << false << QStringList{"down 0 0", "move -55 -80", "move -110 0"}
        << QStringList{"start", "drag -55,-80", "drag -110,0"} << false;
    QTest::newRow("a move right or down reports no positive offset")
        << false << false << QStringList{"down 0 0", "move 30 40"} << QStringList{"start", "drag 0,0"} << false;
    QTest::newRow("locked: a release 30 px away does not send")
        << false << true << QStringList{"down 0 0", "up 30 0"} << QStringList{} << true;
    QTest::newRow("locked: a release 10 px away sends")
        << false << true << QStringList{"down 0 0", "up 10 0"} << QStringList{"end"} << false;
    QTest::newRow("locked: moves are ignored")
        << false << true << QStringList{"down 0 0", "move -200 -100", "up 5 5"} << QStringList{"end"} << false;
    QTest::newRow("text in the input: a press never records")
        << true << false << QStringList{"down 0 0", "move -30 -90", "up 0 0"} << QStringList{} << false;
    QTest::newRow("pointer cancelled by the system while unlocked: cancel")
        << false << false << QStringList{"down 0 0", "cancel"} << QStringList{"start", "cancel"} << false;
    QTest::newRow("pointer cancelled after the lock: nothing more")
        << false << false << QStringList{"down 0 0", "move 0 -90", "cancel"} << QStringList{"start", "lock"} << true;
    QTest::newRow("a second pointer is ignored until the first ends")
        << false << false << QStringList{"down 0 0 @0", "down 5 5 @1", "up 5 5 @1", "move -120 0 @1", "up 0 0 @0"}
        << QStringList{"start", "end"} << false;
}

void RecordGestureTest::gesture()
{
    QFETCH(bool, hasText);
    QFETCH(bool, locked);
    QFETCH(QStringList, events);
    GestureLog g(hasText, locked);
    g.play(events);
    QTEST(g.log, "expected");
    QTEST(g.gesture.locked(), "lockedAfter");
}

void RecordGestureTest::recordedMessageIsUploadedAndPlaysBack()
{
    RecordingThread t;
    await(t.model->startRecordingFlow());
    QVERIFY(t.model->recording().recording);
    t.f.platform.clock.advance(2000);
    await(t.model->finishRecordingFlow());
    QCOMPARE(t.model->pending().size(), 1);
    const ChatMessage queued = t.model->pending().first();
    QCOMPARE(queued.id(), -1);
    QCOMPARE(queued.kind(), QString("voice"));
    QCOMPARE(queued.durationMs(), std::optional<qint64>(2000));
    QVERIFY(queued.localPath().has_value());

    QTRY_VERIFY_WITH_TIMEOUT(t.model->pending().isEmpty(), 5000);
    const RecordedRequest upload = t.lastTo("POST", "/chat/nur@acme.az/voice");
    const QList<MultipartPart> parts = upload.parts();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.first().fileName, QString("voice.m4a"));
    QCOMPARE(parts.first().data, FakeRecorderScript::fixture);
    QCOMPARE(upload.field("duration_ms"), QString("2000"));
    QVERIFY(!QFile::exists(*queued.localPath()));
    QVERIFY(t.voiceFiles().isEmpty());

    // The sent message plays back from the server's copy.
    VoiceBubbleModel bubble;
    bubble.setApp(&t.app);
    bubble.setMessage(t.model->messages()->last());
    await(bubble.toggleFlow());
    QVERIFY(bubble.playing());
    QCOMPARE(t.f.mailCount("GET", "/chat-file/101"), 1);
    QVERIFY(t.audio.player && !t.audio.player->loaded.isEmpty());
    QFile played(t.audio.player->loaded.last());
    QVERIFY(played.open(QIODevice::ReadOnly));
    QCOMPARE(played.readAll(), FakeRecorderScript::fixture);
}

void RecordGestureTest::shortPressShowsTheHint()
{
    RecordingThread t;
    await(t.model->startRecordingFlow());
    t.f.platform.clock.advance(600);
    await(t.model->finishRecordingFlow());
    QVERIFY(t.model->pending().isEmpty());
    QCOMPARE(t.app.snacks()->text(), t.app.l().chatHoldToRecord());
    QVERIFY(t.voiceFiles().isEmpty());
}

void RecordGestureTest::failedStartNamesItsCause_data()
{
    QTest::addColumn<bool>("permission");
    QTest::addColumn<bool>("noInput");
    QTest::addColumn<bool>("failStart");
    QTest::addColumn<QString>("text"); // the name of the shown text
    QTest::newRow("permission refused") << false << false << false << "chatMicDenied";
    // Regression: a machine without an input device said the permission was refused, then that
    // an unexpected answer was received.
    QTest::newRow("no input device") << true << true << false << "chatNoMicrophone";
    QTest::newRow("no encoder: the unexpected-error text") << true << false << true << "errUnexpected";
}

void RecordGestureTest::failedStartNamesItsCause()
{
    QFETCH(bool, permission);
    QFETCH(bool, noInput);
    QFETCH(bool, failStart);
    RecordingThread t;
    t.audio.recorder.permission = permission;
    t.audio.recorder.noInput = noInput;
    t.audio.recorder.failStart = failStart;
    await(t.model->startRecordingFlow());
    QVERIFY(!t.model->recording().recording);
    QFETCH(QString, text);
    QCOMPARE(t.app.snacks()->text(), t.app.l().text(text));
    // The release then finds nothing recorded; its hint replaces the permission text.
    await(t.model->finishRecordingFlow());
    QCOMPARE(t.app.snacks()->text(), t.app.l().chatHoldToRecord());
}

void RecordGestureTest::lockWhileStartingLeavesALockedRecording()
{
    RecordingThread t;
    t.audio.recorder.permissionGate.closed = true;
    t.model->startRecording();
    QVERIFY(t.recorder()->isStarting());
    t.model->lockRecording();
    t.audio.recorder.permissionGate.open();
    QTRY_VERIFY(t.model->recording().recording);
    QVERIFY(t.model->recording().locked);
}

void RecordGestureTest::cancelWhileStartingDiscardsTheRecording()
{
    RecordingThread t;
    t.audio.recorder.permissionGate.closed = true;
    t.model->startRecording();
    t.model->cancelRecording();
    t.audio.recorder.permissionGate.open();
    QTRY_COMPARE(t.audio.recorder.stops, 1);
    QTRY_VERIFY(!t.model->recording().recording);
    QVERIFY(t.voiceFiles().isEmpty());
}

void RecordGestureTest::closingTheScreenDiscardsTheRecording()
{
    RecordingThread t;
    await(t.model->startRecordingFlow());
    t.model->lockRecording();
    QCOMPARE(t.voiceFiles().size(), 1);
    t.model.reset();
    QTRY_VERIFY(!t.recorder()->state().recording);
    QVERIFY(t.voiceFiles().isEmpty());
}

void RecordGestureTest::closingTheScreenWhileStoppingDeletesTheFile()
{
    RecordingThread t;
    await(t.model->startRecordingFlow());
    t.f.platform.clock.advance(3000);
    t.audio.recorder.stopGate.closed = true;
    QCoro::Task<> finish = t.model->finishRecordingFlow();
    QCOMPARE(t.audio.recorder.stops, 1);
    t.model.reset();
    t.audio.recorder.stopGate.open();
    await(std::move(finish));
    QVERIFY(!t.recorder()->state().recording);
    QVERIFY(t.voiceFiles().isEmpty());
    QCOMPARE(t.f.mailCount("POST", "/chat/nur@acme.az/voice"), 0);
}

QTEST_MAIN(RecordGestureTest)
#include "tst_record_gesture.moc"
