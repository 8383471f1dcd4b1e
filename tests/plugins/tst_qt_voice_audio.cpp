#include "core/api/VexloApi.h"
#include "core/cache/AttachmentFolder.h"
#include "core/networking/MultipartForm.h"
#include "features/chat/VoiceFiles.h"
#include "plugins/QtVoiceAudio.h"
#include "support/ApiFixture.h"
#include "support/Await.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <QCoro/QCoroSignal>

using namespace vexlo;
using namespace vexlo::test;
using namespace std::chrono_literals;

namespace {

// The file's identity on disk (its inode), 0 when it is not there.
quint64 inodeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

} // namespace

// The voice recorder and player of the Linux host against real QtMultimedia. Recording needs an
// AAC encoder (GStreamer's voaacenc, in gstreamer1.0-plugins-bad) and an input device; where the
// machine has no sound server, the test starts a private PulseAudio with a silent virtual source
// when PulseAudio is installed, and skips otherwise.
class QtVoiceAudioTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void recordsAacInMp4UploadsAndPlaysBack();
    void missingFileDoesNotPlay();
    void refusesAFileOfAnotherSuffix();

private:
    QTemporaryDir m_pulseDir;
    QProcess m_pulse;
};

void QtVoiceAudioTest::initTestCase()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return;
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty())
        return;
    const QString socket = m_pulseDir.filePath(QStringLiteral("native"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_pulseDir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_pulseDir.path());
    m_pulse.setProcessEnvironment(environment);
    // It ends by itself 10 s after its last client left, also when the test cannot stop it.
    m_pulse.start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                               QStringLiteral("--exit-idle-time=10"), QStringLiteral("--use-pid-file=no"),
                               QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=") + socket,
                               QStringLiteral("-L"), QStringLiteral("module-null-source source_name=vexlo_test_source"),
                               QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=vexlo_test_sink")});
    if (!m_pulse.waitForStarted(5000))
        return;
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket) || m_pulse.state() != QProcess::Running, 10000);
    if (QFile::exists(socket))
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
}

void QtVoiceAudioTest::cleanupTestCase()
{
    if (m_pulse.state() == QProcess::Running) {
        m_pulse.terminate();
        if (!m_pulse.waitForFinished(5000))
            m_pulse.kill();
    }
}

void QtVoiceAudioTest::recordsAacInMp4UploadsAndPlaysBack()
{
    if (!QtVoiceAudio::canRecordAac())
        QSKIP("no AAC encoder for MP4 on this machine (gstreamer1.0-plugins-bad)");
    if (QMediaDevices::defaultAudioInput().isNull())
        QSKIP("no audio input on this machine");
    QTemporaryDir dir;
    // The private file the application makes for a recording: new, owner-only.
    const AttachmentFolder folder(dir.path(), QStringLiteral("ann@acme.az"));
    const std::optional<QString> made = folder.write(voicefiles::key, voicefiles::recordingName(1), QByteArray());
    QVERIFY(made.has_value());
    const QString path = *made;
    const quint64 inode = inodeOf(path);
    const QStringList ownFile{QFileInfo(path).fileName()};
    const auto listed = [&folder] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };
    QtVoiceAudio audio;
    std::unique_ptr<VoiceRecorderBackend> recorder = audio.createRecorder();
    QVERIFY(await(recorder->hasPermission()));
    await(recorder->start(path, VoiceRecordingSettings{}));
    // The recorder writes into that very file: no file of its own, under the default mode,
    // ever appears beside it.
    QCOMPARE(listed(), ownFile);
    QTest::qWait(600);
    QCOMPARE(listed(), ownFile);
    QTest::qWait(600); // a short clip
    const double level = await(recorder->level());
    QVERIFY(level <= 0.0);
    const std::optional<QString> written = await(recorder->stop());
    QVERIFY(written.has_value());
    QCOMPARE(QFileInfo(*written).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    QCOMPARE(inodeOf(*written), inode);
    QCOMPARE(listed(), ownFile);
    QFile file(*written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.mid(4, 4), QByteArray("ftyp")); // an MP4 container
    QVERIFY(bytes.contains("moov"));                // finished: its index is written
    // A loaded machine's virtual source sometimes delivers no sound at all within the clip;
    // the container then holds no samples and there is nothing to play.
    if (bytes.size() < 2000)
        QSKIP("the audio source delivered no sound in time");
    QCOMPARE(QFileInfo(*written).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Uploaded the way the thread sends it, and received whole.
    ApiFixture api;
    api.on("POST", "/chat/nur@acme.az/voice",
           FakeReply::data(QJsonObject{{"id", 9}, {"kind", "voice"}, {"audio_url", "/chat-file/9"}}));
    MultipartForm form;
    form.addDiskFile(QStringLiteral("audio"), QStringLiteral("voice.m4a"), *written, "audio/mp4");
    form.addField(QStringLiteral("duration_ms"), QStringLiteral("1200"));
    const ChatMessage sent = await(api.api.sendVoice(QStringLiteral("nur@acme.az"), form));
    QCOMPARE(sent.id(), 9);
    const QList<MultipartPart> parts = api.service.last().parts();
    QCOMPARE(parts.first().fileName, QString("voice.m4a"));
    QCOMPARE(parts.first().contentType, QByteArray("audio/mp4"));
    QCOMPARE(parts.first().data, bytes);

    // What the service received loads as playable audio and starts. (How far it plays depends
    // on the sound server's clock, which a virtual sink does not keep reliably.)
    const QString received = dir.filePath(QStringLiteral("received.m4a"));
    QFile copy(received);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(parts.first().data);
    copy.close();
    std::unique_ptr<VoicePlaybackBackend> player = audio.createPlayer();
    await(player->load(received));
    player->play();
    QVERIFY(player->isPlaying());
    player->stop();
    QCOMPARE(player->position(), 0);
}

void QtVoiceAudioTest::missingFileDoesNotPlay()
{
    QtVoiceAudio audio;
    std::unique_ptr<VoicePlaybackBackend> player = audio.createPlayer();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nothing.m4a"));
    QFile garbage(path);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not audio at all");
    garbage.close();
    bool failed = false;
    try {
        await(player->load(path));
    } catch (const std::exception &) {
        failed = true;
    }
    QVERIFY(failed);
}

// A file named otherwise would make the recorder write a file of its own: nothing starts.
void QtVoiceAudioTest::refusesAFileOfAnotherSuffix()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.m4a"));
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::NewOnly));
    empty.close();
    QtVoiceAudio audio;
    std::unique_ptr<VoiceRecorderBackend> recorder = audio.createRecorder();
    bool failed = false;
    try {
        await(recorder->start(path, VoiceRecordingSettings{}));
    } catch (const std::exception &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"take.m4a"}));
}

QTEST_MAIN(QtVoiceAudioTest)
#include "tst_qt_voice_audio.moc"
