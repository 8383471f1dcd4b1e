#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vexlo {

// How a voice message is recorded: AAC-LC in an MP4 container, with no processing of the
// input, from the default input device; paused when the system interrupts the audio.
struct VoiceRecordingSettings {
    int bitRate = 64000;
    int sampleRate = 44100;
    int channels = 2;
    bool autoGain = false;
    bool echoCancellation = false;
    bool noiseSuppression = false;
    bool pauseOnInterruption = true;
};

// What a recorder's start() throws when the machine has no input device to record from.
class NoAudioInput : public std::runtime_error {
public:
    NoAudioInput() : std::runtime_error("no audio input device") {}
};

// The platform's audio recorder for voice messages; one per recorder notifier.
class VoiceRecorderBackend {
public:
    virtual ~VoiceRecorderBackend() = default;
    // Whether the microphone may be used, asking the user when that is not decided yet.
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Starts recording into the file at `path` (which exists, empty and private). Throws
    // NoAudioInput when there is no input device, std::runtime_error when the recording cannot
    // start for another reason.
    virtual QCoro::Task<> start(QString path, VoiceRecordingSettings settings) = 0;
    // Ends the recording; the file it wrote, or none when it reports none.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    // The current input level in dBFS (0 the loudest, -160 silence). Throws when unknown.
    virtual QCoro::Task<double> level() = 0;
};

// The platform's audio player for voice messages: one file at a time.
class VoicePlaybackBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Loads the file, ready to play from its start. Throws std::runtime_error when it cannot
    // be played.
    virtual QCoro::Task<> load(QString path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual bool isPlaying() const = 0;
    virtual qint64 position() const = 0;

signals:
    void positionChanged(qint64 positionMs);
    // Playback reached the end of the file.
    void finished();
};

// Makes the recorder and the player, and sets up the audio session once for both (playing
// and recording, spoken audio, to the speaker); where the platform has no such session the
// setup does nothing.
class VoiceAudio {
public:
    virtual ~VoiceAudio() = default;
    virtual std::unique_ptr<VoiceRecorderBackend> createRecorder() = 0;
    virtual std::unique_ptr<VoicePlaybackBackend> createPlayer() = 0;
    virtual QCoro::Task<> configureSession() { co_return; }
};

} // namespace vexlo
