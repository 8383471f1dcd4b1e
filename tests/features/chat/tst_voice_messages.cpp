#include "AppFacade.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/chat/VoiceBubbleModel.h"
#include "features/chat/VoiceDuration.h"
#include "features/chat/VoiceFiles.h"
#include "features/chat/VoicePlayer.h"
#include "features/chat/VoiceRecorder.h"
#include "support/AuthFixture.h"
#include "support/Await.h"
#include "support/FakeVoiceAudio.h"
#include "support/SessionFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// The recorder over the fake audio, recording into a temporary folder, on a clock the test
// moves.
struct RecorderFixture {
    RecorderFixture()
        : recorder(std::make_unique<FakeVoiceRecorder>(script),
                   VoiceRecorder::Services{
                       [this](qint64 epochMs) -> std::optional<QString> {
                           const QString path = dir.filePath(QString::number(epochMs) + ".m4a");
                           QFile file(path);
                           if (!file.open(QIODevice::NewOnly))
                               return std::nullopt;
                           return path;
                       },
                       [this] { return clock.now(); },
                   })
    {
    }
    void tick() { QMetaObject::invokeMethod(const_cast<QTimer *>(&recorder.tickTimer()), "timeout"); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }

    FakeRecorderScript script;
    FakeClock clock;
    QTemporaryDir dir;
    VoiceRecorder recorder;
};

// A session whose platform has the fake audio; the player and the bubbles come from its
// container, and voice downloads from the fake service.
struct PlayerFixture {
    PlayerFixture()
    {
        f.platform.services().voice = &audio;
        f.onMail("GET", "/chat-file/7", [this](const RecordedRequest &) {
            FakeReply reply = downloadStatus == 200 ? FakeReply::raw(200, "seven-audio")
                                                    : FakeReply::json(downloadStatus, QJsonObject{});
            reply.delay = downloadDelay;
            return reply;
        });
        f.onMail("GET", "/chat-file/8", FakeReply::raw(200, "eight-audio"));
        f.start(mailboxes({people::ann}, "ann@acme.az"));
    }

    VoicePlayer *player() { return f.container.read(audioPlayerProvider); }
    FakeVoicePlayer &backend()
    {
        player();
        return *audio.player;
    }
    std::unique_ptr<VoiceBubbleModel> bubble(qint64 id, std::optional<QString> localPath = std::nullopt)
    {
        auto model = std::make_unique<VoiceBubbleModel>();
        model->setApp(&app);
        model->setMessage(ChatMessage(id, "nur@acme.az", "ann@acme.az", QString(), "voice", std::nullopt, false,
                                      localPath ? std::nullopt : std::optional<QString>("/chat-file/x"), 10000,
                                      localPath ? ChatSendState::sending : ChatSendState::sent, localPath));
        return model;
    }
    int downloads(qint64 id) const { return f.mailCount("GET", "/chat-file/" + QString::number(id)); }

    FakeVoiceAudio audio;
    SessionFixture f;
    AppFacade app{f.container};
    int downloadStatus = 200;
    std::chrono::milliseconds downloadDelay{0};
};

// A recording of its own in `dir`, holding `bytes`.
QString recordingIn(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

// Voice messages with the fake audio: the recorder, the one player, a bubble and the texts.
class VoiceMessagesTest : public QObject {
    Q_OBJECT
private slots:
    void formatDuration_data();
    void formatDuration();
    void barHeights();

    void recordingHandsOverItsFile();
    void releasedTooEarlyGivesNothingAndDeletesTheFile();
    void secondStartMakesOnePlatformStart();
    void stopDuringTheStartEndsTheRecordingItStarts();
    void lockWhileStartingAppliesOnceStarted();
    void lockOnlyLocksARunningRecording();
    void refusedMicrophoneRecordsNothing();
    void cancelDeletesTheFile();
    void amplitude_data();
    void amplitude();
    void lateLevelAfterTheEndIsIgnored();
    void recordingsGoToThePrivateFolder();
    void voiceFilesGoWithTheAccountsCache();

    void playAThenBStopsAAndResetsIt();
    void pauseAndResumeKeepThePosition();
    void endRewindsToPlayFromTheStart();
    void queuedOwnMessagePlaysFromItsLocalFile();
    void ownMessagesOfTheSameLocalIdPlayTheirOwnRecordings();
    void secondTapDuringTheDownloadWaitsForIt();
    void downloadHappensOncePerProcess();
    void failedDownloadShowsASnackBar();
    void bubbleMovesInStepsOf200ms();
};

void VoiceMessagesTest::formatDuration_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0:00";
    QTest::newRow("59.9 s: whole seconds only") << qint64(59900) << "0:59";
    QTest::newRow("65 s") << qint64(65000) << "1:05";
    QTest::newRow("61 min: minutes without an hour") << qint64(61 * 60000) << "61:00";
    QTest::newRow("below zero counts as zero") << qint64(-500) << "0:00";
}

void VoiceMessagesTest::formatDuration()
{
    QFETCH(qint64, ms);
    QTEST(vexlo::formatDuration(std::chrono::milliseconds(ms)), "text");
}

void VoiceMessagesTest::barHeights()
{
    QList<int> heights;
    for (int i = 0; i < VoiceBubbleModel::bars; ++i)
        heights.append(VoiceBubbleModel::barHeight(3, i));
    // 5 + ((3 * 7 + i * 13) mod 14)
    QCOMPARE(heights.mid(0, 4), QList<int>({12, 11, 10, 9}));
    for (qint64 seed : {qint64(-1), qint64(-2), qint64(0), qint64(987654321)}) {
        for (int i = 0; i < VoiceBubbleModel::bars; ++i) {
            const int h = VoiceBubbleModel::barHeight(seed, i);
            QVERIFY2(h >= 5 && h <= 18, qPrintable(QString("seed %1 bar %2: %3").arg(seed).arg(i).arg(h)));
        }
    }
    QCOMPARE(VoiceBubbleModel::barHeight(-1, 0), 5 + 7); // (-7 mod 14) taken non-negative
}

void VoiceMessagesTest::recordingHandsOverItsFile()
{
    RecorderFixture r;
    QCOMPARE(await(r.recorder.start()), RecordingStart::running);
    QCOMPARE(r.recorder.state().recording, true);
    QCOMPARE(r.recorder.state().locked, false);
    QCOMPARE(r.script.lastSettings.bitRate, 64000);
    QCOMPARE(r.script.lastSettings.sampleRate, 44100);
    QCOMPARE(r.script.lastSettings.channels, 2);
    QVERIFY(!r.script.lastSettings.autoGain && !r.script.lastSettings.echoCancellation
            && !r.script.lastSettings.noiseSuppression);
    QVERIFY(r.recorder.tickTimer().isActive());
    QCOMPARE(r.recorder.tickTimer().interval(), 150);
    r.clock.advance(2345);
    r.tick();
    QCOMPARE(r.recorder.state().elapsedMs, 2345);
    QCOMPARE(r.recorder.state().elapsedText(), QString("0:02"));

    const auto recording = await(r.recorder.stop());
    QVERIFY(recording.has_value());
    QCOMPARE(recording->duration, 2345ms);
    QCOMPARE(recording->file, r.script.lastPath);
    QVERIFY(QFile::exists(recording->file));
    QCOMPARE(r.recorder.state(), RecordingState{});
    QVERIFY(!r.recorder.tickTimer().isActive());
}

void VoiceMessagesTest::releasedTooEarlyGivesNothingAndDeletesTheFile()
{
    RecorderFixture r;
    QCOMPARE(await(r.recorder.start()), RecordingStart::running);
    QCOMPARE(r.files().size(), 1);
    r.clock.advance(600);
    QVERIFY(!await(r.recorder.stop()).has_value());
    QVERIFY(r.files().isEmpty());
    QCOMPARE(r.script.stops, 1);
}

void VoiceMessagesTest::secondStartMakesOnePlatformStart()
{
    RecorderFixture r;
    r.script.permissionGate.closed = true;
    QCoro::Task<RecordingStart> first = r.recorder.start();
    QCoro::Task<RecordingStart> second = r.recorder.start();
    QVERIFY(r.recorder.isStarting());
    r.script.permissionGate.open();
    QCOMPARE(await(std::move(first)), RecordingStart::running);
    QCOMPARE(await(std::move(second)), RecordingStart::running);
    QCOMPARE(r.script.permissionAsks, 1);
    QCOMPARE(r.script.starts, 1);
    // A start while recording answers true and starts nothing.
    QCOMPARE(await(r.recorder.start()), RecordingStart::running);
    QCOMPARE(r.script.starts, 1);
}

void VoiceMessagesTest::stopDuringTheStartEndsTheRecordingItStarts()
{
    RecorderFixture r;
    r.script.permissionGate.closed = true;
    QCoro::Task<RecordingStart> start = r.recorder.start();
    QCoro::Task<std::optional<VoiceRecorder::Recording>> stop = r.recorder.stop();
    r.script.permissionGate.open();
    QCOMPARE(await(std::move(start)), RecordingStart::running);
    QVERIFY(!await(std::move(stop)).has_value()); // 0 ms long
    QCOMPARE(r.script.stops, 1);
    QVERIFY(!r.recorder.state().recording);
    QVERIFY(r.files().isEmpty());
}

void VoiceMessagesTest::lockWhileStartingAppliesOnceStarted()
{
    RecorderFixture r;
    r.script.permissionGate.closed = true;
    QCoro::Task<RecordingStart> start = r.recorder.start();
    r.recorder.lock();
    QVERIFY(!r.recorder.state().locked);
    r.script.permissionGate.open();
    QCOMPARE(await(std::move(start)), RecordingStart::running);
    QVERIFY(r.recorder.state().recording);
    QVERIFY(r.recorder.state().locked);
}

void VoiceMessagesTest::lockOnlyLocksARunningRecording()
{
    RecorderFixture r;
    QSignalSpy changes(&r.recorder, &Notifier::stateChanged);
    r.recorder.lock();
    QCOMPARE(changes.count(), 0);
    QVERIFY(!r.recorder.state().locked);
    QCOMPARE(await(r.recorder.start()), RecordingStart::running);
    r.recorder.lock();
    QVERIFY(r.recorder.state().locked);
    const int afterLock = changes.count();
    r.recorder.lock();
    QCOMPARE(changes.count(), afterLock);
}

void VoiceMessagesTest::refusedMicrophoneRecordsNothing()
{
    RecorderFixture r;
    r.script.permission = false;
    QCOMPARE(await(r.recorder.start()), RecordingStart::refused);
    QCOMPARE(r.script.starts, 0);
    QVERIFY(r.files().isEmpty());
    QVERIFY(!await(r.recorder.stop()).has_value());

    // A platform that fails to start leaves nothing behind either.
    r.script.permission = true;
    r.script.failStart = true;
    QCOMPARE(await(r.recorder.start()), RecordingStart::failed);
    QVERIFY(!r.recorder.state().recording);
    QVERIFY(r.files().isEmpty());

    // Nor does a machine without an input device, which the start names as such.
    r.script.failStart = false;
    r.script.noInput = true;
    QCOMPARE(await(r.recorder.start()), RecordingStart::noInput);
    QVERIFY(!r.recorder.state().recording);
    QVERIFY(r.files().isEmpty());
}

void VoiceMessagesTest::cancelDeletesTheFile()
{
    RecorderFixture r;
    QCOMPARE(await(r.recorder.start()), RecordingStart::running);
    r.clock.advance(5000);
    r.script.reportNoPath = true; // the recorder's own path is used
    await(r.recorder.cancel());
    QVERIFY(!r.recorder.state().recording);
    QVERIFY(r.files().isEmpty());
}

void VoiceMessagesTest::amplitude_data()
{
    QTest::addColumn<double>("dbfs");
    QTest::addColumn<double>("amplitude");
    QTest::newRow("-60 dBFS: silence") << -60.0 << 0.0;
    QTest::newRow("below -60: still 0") << -160.0 << 0.0;
    QTest::newRow("-30 dBFS: half") << -30.0 << 0.5;
    QTest::newRow("0 dBFS: full") << 0.0 << 1.0;
    QTest::newRow("above 0: clamped") << 6.0 << 1.0;
}

void VoiceMessagesTest::amplitude()
{
    QFETCH(double, dbfs);
    QFETCH(double, amplitude);
    RecorderFixture r;
    QCOMPARE(await(r.recorder.start()), RecordingStart::running);
    r.script.levels = {dbfs};
    r.tick();
    QTRY_COMPARE(r.script.levelAsks, 1);
    QTRY_COMPARE(r.recorder.state().amplitude, amplitude);
}

void VoiceMessagesTest::lateLevelAfterTheEndIsIgnored()
{
    RecorderFixture r;
    QCOMPARE(await(r.recorder.start()), RecordingStart::running);
    r.script.levels = {-6.0, -6.0};
    r.script.levelGate.closed = true;
    r.tick();
    r.tick(); // one request at a time
    QCOMPARE(r.script.levelAsks, 1);
    r.clock.advance(1000);
    QVERIFY(await(r.recorder.stop()).has_value());
    r.script.levelGate.open();
    QTest::qWait(20);
    QCOMPARE(r.recorder.state(), RecordingState{});
}

void VoiceMessagesTest::recordingsGoToThePrivateFolder()
{
    FakeVoiceAudio audio;
    SessionFixture f;
    f.platform.services().voice = &audio;
    f.start(mailboxes({people::ann}, "ann@acme.az"));
    VoiceRecorder *recorder = f.container.read(recorderProvider);
    QCOMPARE(await(recorder->start()), RecordingStart::running);
    const QFileInfo file(audio.recorder.lastPath);
    QCOMPARE(file.absolutePath(), QFileInfo(voicefiles::folderOf(f.container).path()).absoluteFilePath());
    QVERIFY(file.fileName().startsWith("vexlo-voice_"));
    QVERIFY(file.fileName().endsWith(".mp4"));
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(QFileInfo(file.absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());
    await(recorder->cancel());
    QVERIFY(!QFile::exists(audio.recorder.lastPath));
}

void VoiceMessagesTest::voiceFilesGoWithTheAccountsCache()
{
    FakeVoiceAudio audio;
    SessionFixture f;
    f.platform.services().voice = &audio;
    AuthController &session = f.start(mailboxes({people::ann, people::bob}, "ann@acme.az"));
    VoiceRecorder *recorder = f.container.read(recorderProvider);
    QCOMPARE(await(recorder->start()), RecordingStart::running);
    f.platform.clock.advance(1500);
    const auto kept = await(recorder->stop()); // recorded, never sent
    QVERIFY(kept.has_value());
    QVERIFY(QFile::exists(kept->file));
    await(session.switchTo("bob@acme.az"));
    await(session.removeAccount("ann@acme.az"));
    QVERIFY(!QFile::exists(kept->file));
}

void VoiceMessagesTest::playAThenBStopsAAndResetsIt()
{
    PlayerFixture p;
    auto a = p.bubble(7);
    auto b = p.bubble(8);
    await(a->toggleFlow());
    QVERIFY(a->playing());
    QCOMPARE(p.audio.sessionSetups, 1);
    p.backend().advance(1200);
    QCOMPARE(a->positionMs(), 1200);

    await(b->toggleFlow());
    QVERIFY(!a->playing());
    QVERIFY(b->playing());
    QCOMPARE(a->positionMs(), 0);
    QCOMPARE(a->durationText(), QString("0:10"));
    QCOMPARE(p.player()->state().current, std::optional<QString>("chat:8"));

    // Back to A: loaded again, from the start.
    await(a->toggleFlow());
    QVERIFY(a->playing());
    QCOMPARE(p.backend().position(), 0);
    QCOMPARE(p.backend().loaded.size(), 3);
    QCOMPARE(p.audio.sessionSetups, 1);
}

void VoiceMessagesTest::pauseAndResumeKeepThePosition()
{
    PlayerFixture p;
    auto a = p.bubble(7);
    await(a->toggleFlow());
    p.backend().advance(3000);
    await(a->toggleFlow());
    QVERIFY(!a->playing());
    QVERIFY(!p.backend().isPlaying());
    QCOMPARE(a->positionMs(), 3000);
    QCOMPARE(a->durationText(), QString("0:03"));
    QCOMPARE(a->progress(), 0.3);
    await(a->toggleFlow());
    QVERIFY(a->playing());
    QCOMPARE(p.backend().position(), 3000);
    QCOMPARE(p.backend().loaded.size(), 1);
}

void VoiceMessagesTest::endRewindsToPlayFromTheStart()
{
    PlayerFixture p;
    auto a = p.bubble(7);
    await(a->toggleFlow());
    p.backend().advance(10000);
    p.backend().finish();
    QVERIFY(!a->playing());
    QCOMPARE(p.player()->state().playing, std::nullopt);
    QCOMPARE(p.backend().position(), 0);
    QCOMPARE(a->positionMs(), 0);
    await(a->toggleFlow());
    QVERIFY(a->playing());
    QCOMPARE(p.backend().position(), 0);
    QCOMPARE(p.backend().loaded.size(), 1);
}

void VoiceMessagesTest::queuedOwnMessagePlaysFromItsLocalFile()
{
    PlayerFixture p;
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.m4a");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(FakeRecorderScript::fixture);
    file.close();
    auto own = p.bubble(-1, path);
    await(own->toggleFlow());
    QVERIFY(own->playing());
    QCOMPARE(p.backend().loaded, QStringList{path});
    QCOMPARE(p.f.service.count("GET", "/api/v1/chat-file/-1"), 0);
}

// Local ids start again at -1 in every thread: two own messages of one id, recorded in two
// threads, each play their own recording.
void VoiceMessagesTest::ownMessagesOfTheSameLocalIdPlayTheirOwnRecordings()
{
    PlayerFixture p;
    QTemporaryDir dir;
    const QString first = recordingIn(dir, "first.mp4", "first");
    const QString second = recordingIn(dir, "second.mp4", "second");
    auto toNur = p.bubble(-1, first);
    await(toNur->toggleFlow());
    p.backend().finish();
    auto toLeyla = p.bubble(-1, second);
    await(toLeyla->toggleFlow());
    QVERIFY(toLeyla->playing());
    QVERIFY(!toNur->playing());
    QCOMPARE(p.backend().loaded, QStringList({first, second}));

    // And while the first plays, a tap on the second plays the second, not a pause of the first.
    await(toNur->toggleFlow());
    QCOMPARE(p.backend().loaded.last(), first);
    await(toLeyla->toggleFlow());
    QCOMPARE(p.backend().loaded.last(), second);
    QVERIFY(p.backend().isPlaying());
}

// A second tap on a message whose audio is still on its way plays nothing else: the audio
// loaded before (another message's) never plays, and the message plays once it is fetched.
void VoiceMessagesTest::secondTapDuringTheDownloadWaitsForIt()
{
    PlayerFixture p;
    auto eight = p.bubble(8);
    await(eight->toggleFlow());
    p.backend().finish();
    const QString eightFile = p.backend().loaded.last();
    const int plays = p.backend().plays;

    p.downloadDelay = 300ms;
    auto seven = p.bubble(7);
    QCoro::Task<> first = seven->toggleFlow();
    QTRY_VERIFY(seven->loading());
    await(seven->toggleFlow());
    QCOMPARE(p.backend().plays, plays);
    QVERIFY(!p.backend().isPlaying());
    QCOMPARE(p.backend().loaded.last(), eightFile);

    await(std::move(first));
    QVERIFY(seven->playing());
    QCOMPARE(p.backend().plays, plays + 1);
    QVERIFY(p.backend().loaded.last() != eightFile);
    QCOMPARE(p.downloads(7), 1);
}

void VoiceMessagesTest::downloadHappensOncePerProcess()
{
    PlayerFixture p;
    auto a = p.bubble(7);
    auto b = p.bubble(8);
    await(a->toggleFlow());
    const QString first = p.backend().loaded.last();
    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("seven-audio"));
    QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(voicefiles::folderOf(p.f.container).path()).absoluteFilePath());
    await(b->toggleFlow());
    await(a->toggleFlow());
    QCOMPARE(p.downloads(7), 1);
    QCOMPARE(p.backend().loaded.last(), first);
    // A file deleted meanwhile (the cache was cleared) is fetched again.
    QVERIFY(QFile::remove(first));
    await(b->toggleFlow());
    await(a->toggleFlow());
    QCOMPARE(p.downloads(7), 2);
}

void VoiceMessagesTest::failedDownloadShowsASnackBar()
{
    PlayerFixture p;
    p.downloadStatus = 500;
    auto a = p.bubble(7);
    await(a->toggleFlow());
    QVERIFY(!a->playing());
    QVERIFY(!a->loading());
    QCOMPARE(p.player()->state().loading, std::nullopt);
    QCOMPARE(p.app.snacks()->text(), p.app.l().chatPlaybackFailed());
    QCOMPARE(LEn().chatPlaybackFailed(), QString("Could not play the voice message."));
    // The next tap tries again, and plays.
    p.downloadStatus = 200;
    await(a->toggleFlow());
    QVERIFY(a->playing());
    QCOMPARE(p.downloads(7), 2);
}

void VoiceMessagesTest::bubbleMovesInStepsOf200ms()
{
    PlayerFixture p;
    auto a = p.bubble(7);
    await(a->toggleFlow());
    QSignalSpy changes(a.get(), &VoiceBubbleModel::changed);
    p.backend().advance(250);
    QCOMPARE(changes.count(), 1);
    p.backend().advance(100); // 350: same 200 ms step
    QCOMPARE(changes.count(), 1);
    QCOMPARE(a->positionMs(), 250);
    p.backend().advance(100); // 450: next step
    QCOMPARE(changes.count(), 2);
    QCOMPARE(a->positionMs(), 450);
}

QTEST_MAIN(VoiceMessagesTest)
#include "tst_voice_messages.moc"
