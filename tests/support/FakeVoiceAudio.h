#pragma once

#include "core/platform/VoiceAudio.h"

#include <QFile>
#include <QList>
#include <QObject>
#include <QStringList>

#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace vexlo::test {

// Holds calls of the fake audio until the test opens it.
class AudioGate : public QObject {
    Q_OBJECT
public:
    bool closed = false;
    void open()
    {
        closed = false;
        emit opened();
    }
    QCoro::Task<> pass()
    {
        if (closed)
            co_await qCoro(this, &AudioGate::opened);
    }
signals:
    void opened();
};

// The recorder of the fake audio: it writes a small fixture file where it is told to record,
// answers the permission as set, and reports the scripted input levels in turn.
struct FakeRecorderScript {
    static inline const QByteArray fixture = QByteArray("\0\0\0\x18" "ftypM4A ", 12) + QByteArray(500, '\x11');

    bool permission = true;
    AudioGate permissionGate; // close it to hold the permission answer back
    bool failStart = false;
    bool noInput = false; // the machine has no input device
    bool reportNoPath = false;
    QList<double> levels; // dBFS, one per level request; none left: the request fails
    AudioGate levelGate;
    AudioGate stopGate; // close it to hold the end of a recording back
    int permissionAsks = 0;
    int starts = 0;
    int stops = 0;
    int levelAsks = 0;
    QString lastPath;
    VoiceRecordingSettings lastSettings;
};

class FakeVoiceRecorder : public VoiceRecorderBackend {
public:
    explicit FakeVoiceRecorder(FakeRecorderScript &script) : m_script(script) {}

    QCoro::Task<bool> hasPermission() override
    {
        ++m_script.permissionAsks;
        co_await m_script.permissionGate.pass();
        co_return m_script.permission;
    }
    QCoro::Task<> start(QString path, VoiceRecordingSettings settings) override
    {
        ++m_script.starts;
        if (m_script.noInput)
            throw NoAudioInput();
        if (m_script.failStart)
            throw std::runtime_error("no encoder");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write");
        file.write(FakeRecorderScript::fixture);
        m_script.lastPath = path;
        m_script.lastSettings = settings;
        co_return;
    }
    QCoro::Task<std::optional<QString>> stop() override
    {
        ++m_script.stops;
        co_await m_script.stopGate.pass();
        co_return m_script.reportNoPath ? std::nullopt : std::optional<QString>(m_script.lastPath);
    }
    QCoro::Task<double> level() override
    {
        ++m_script.levelAsks;
        co_await m_script.levelGate.pass();
        if (m_script.levels.isEmpty())
            throw std::runtime_error("no level");
        co_return m_script.levels.takeFirst();
    }

private:
    FakeRecorderScript &m_script;
};

// The player of the fake audio: it loads any file that exists (unless told to fail), and the
// test moves its position and ends the file.
class FakeVoicePlayer : public VoicePlaybackBackend {
public:
    QCoro::Task<> load(QString path) override
    {
        if (failLoad || !QFile::exists(path))
            throw std::runtime_error("cannot play");
        loaded.append(path);
        m_position = 0;
        co_return;
    }
    void play() override { m_playing = true; ++plays; }
    void pause() override { m_playing = false; }
    void stop() override
    {
        m_playing = false;
        m_position = 0;
    }
    void seek(qint64 positionMs) override { m_position = positionMs; }
    bool isPlaying() const override { return m_playing; }
    qint64 position() const override { return m_position; }

    // Playback moves on by `ms`.
    void advance(qint64 ms)
    {
        m_position += ms;
        emit positionChanged(m_position);
    }
    void finish()
    {
        m_playing = false;
        emit finished();
    }

    bool failLoad = false;
    QStringList loaded;
    int plays = 0;

private:
    bool m_playing = false;
    qint64 m_position = 0;
};

// The fake audio platform; `player` is the last player it made.
class FakeVoiceAudio : public VoiceAudio {
public:
    std::unique_ptr<VoiceRecorderBackend> createRecorder() override
    {
        return std::make_unique<FakeVoiceRecorder>(recorder);
    }
    std::unique_ptr<VoicePlaybackBackend> createPlayer() override
    {
        auto made = std::make_unique<FakeVoicePlayer>();
        player = made.get();
        return made;
    }
    QCoro::Task<> configureSession() override
    {
        ++sessionSetups;
        co_return;
    }

    FakeRecorderScript recorder;
    FakeVoicePlayer *player = nullptr;
    int sessionSetups = 0;
};

} // namespace vexlo::test
