#pragma once

#include "core/platform/VoiceAudio.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QDateTime>
#include <QMetaType>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vexlo {

// What the record button and the recording bar show of a recording.
struct RecordingState {
    Q_GADGET
    QML_VALUE_TYPE(recordingState)
    Q_PROPERTY(bool recording MEMBER recording)
    Q_PROPERTY(bool locked MEMBER locked)
    Q_PROPERTY(qint64 elapsedMs MEMBER elapsedMs)
    Q_PROPERTY(double amplitude MEMBER amplitude)
    Q_PROPERTY(QString elapsedText READ elapsedText)
public:
    bool recording = false;
    bool locked = false; // goes on without a finger on the button
    qint64 elapsedMs = 0;
    double amplitude = 0.0; // last input level, 0 (-60 dBFS or less) to 1 (0 dBFS)

    QString elapsedText() const;
    bool operator==(const RecordingState &) const = default;
};

// How a start of the recorder ended: a recording runs, the microphone was refused, the machine
// has no input device, or the platform could not record otherwise (no encoder, no private file).
enum class RecordingStart { running, refused, noInput, failed };

// The recorder of voice messages. start() asks for the microphone and records into a new
// private file; stop() hands the file over when it is at least 700 ms long and deletes it
// otherwise; cancel() deletes it. Calls that meet a start still in flight share it and act
// once it is done: a second start starts nothing, and a lock, a stop or a cancel given while
// starting applies to the recording it starts. A tick every 150 ms updates the elapsed time
// and asks for the input level, one request at a time; ticks and answers of an ended
// recording are ignored.
class VoiceRecorder : public StateNotifier<RecordingState> {
    Q_OBJECT
    Q_PROPERTY(vexlo::RecordingState state READ state NOTIFY stateChanged)
public:
    static constexpr int tickMs = 150;
    static constexpr std::chrono::milliseconds shortest{700};

    struct Services {
        // A new empty private file for a recording started at that time (ms since the epoch).
        std::function<std::optional<QString>(qint64)> newFile;
        std::function<QDateTime()> now;
    };
    struct Recording {
        std::chrono::milliseconds duration;
        QString file;
    };

    // Without a backend nothing records: start() answers false.
    VoiceRecorder(std::unique_ptr<VoiceRecorderBackend> backend, Services services, QObject *parent = nullptr);
    ~VoiceRecorder() override;

    // Whether a recording runs afterwards, and why not when it does not. A start while one
    // runs answers running and starts nothing.
    QCoro::Task<RecordingStart> start();
    QCoro::Task<std::optional<Recording>> stop();
    QCoro::Task<> cancel();
    void lock();

    bool isStarting() const { return m_starting; }
    const QTimer &tickTimer() const { return m_timer; }

signals:
    void startSettled(bool running);

private:
    QCoro::Task<RecordingStart> begin();
    QCoro::Task<> settled();
    QCoro::Task<> askLevel(quint64 generation);
    void tick(quint64 generation);
    void end();
    // Ends the platform recording and removes its file.
    QCoro::Task<> discard();

    std::unique_ptr<VoiceRecorderBackend> m_backend;
    Services m_services;
    QTimer m_timer;
    std::optional<QString> m_path;
    std::optional<QDateTime> m_startedAt;
    quint64 m_generation = 0;
    bool m_starting = false;
    bool m_lockWhenStarted = false;
    bool m_askingLevel = false;
    RecordingStart m_lastStart = RecordingStart::failed; // what the start in flight answered
};

// The recorder of the process.
extern const Provider<VoiceRecorder> recorderProvider;

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::RecordingState)
