/*
 * Implements the voice recorder over a platform recording backend. start() lets concurrent starts
 * share one begin() through m_starting and the startSettled signal; begin() asks for permission,
 * makes a private file, starts the backend and binds the tick timer to a new generation. Ticks
 * update the elapsed time and launch at most one level request, and end() bumps the generation so
 * stray ticks and answers are dropped. stop() and cancel() wait for any start in flight, then keep
 * the file when it is long enough or delete it.
 */
#include "features/chat/VoiceRecorder.h"

#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "features/chat/VoiceDuration.h"
#include "features/chat/VoiceFiles.h"

#include <QFile>
#include <QLoggingCategory>

#include <QCoro/QCoroSignal>

#include <algorithm>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcVoice, "vexlo.chat.voice")

void removeFile(const QString &path)
{
    // Empty paths and files already gone are skipped; only a failed removal of an existing file is
    // logged.
    if (!path.isEmpty() && QFile::exists(path) && !QFile::remove(path))
        qCWarning(lcVoice) << "a recording could not be deleted";
}

} // namespace

QString RecordingState::elapsedText() const { return formatDuration(std::chrono::milliseconds(elapsedMs)); }

VoiceRecorder::VoiceRecorder(std::unique_ptr<VoiceRecorderBackend> backend, Services services, QObject *parent)
    : StateNotifier(RecordingState{}, parent), m_backend(std::move(backend)), m_services(std::move(services))
{
    m_timer.setInterval(tickMs);
}

VoiceRecorder::~VoiceRecorder() { m_timer.stop(); }

QCoro::Task<> VoiceRecorder::settled()
{
    // With a start in flight this resumes on its startSettled, which start() emits when that start
    // finishes.
    if (!m_starting)
        co_return;
    co_await qCoro(this, &VoiceRecorder::startSettled);
}

QCoro::Task<RecordingStart> VoiceRecorder::start()
{
    if (state().recording)
        co_return RecordingStart::running;
    const AnswerGuard live(this);
    if (m_starting) {
        // A second press while starting: the same start answers both.
        co_await settled();
        if (!live)
            co_return RecordingStart::failed;
        // The first start's answer is shared through m_lastStart unless a recording runs by now:
        // if the first was refused, both callers get refused.
        co_return live->state().recording ? RecordingStart::running : live->m_lastStart;
    }
    m_starting = true;
    // A lock left from an earlier start must not lock this one.
    m_lockWhenStarted = false;
    RecordingStart started = RecordingStart::failed;
    try {
        // NoAudioInput maps to noInput; any other exception is logged and leaves failed.
        started = co_await begin();
    } catch (const NoAudioInput &error) {
        qCWarning(lcVoice) << "recording did not start:" << error.what();
        started = RecordingStart::noInput;
    } catch (const std::exception &error) {
        qCWarning(lcVoice) << "recording did not start:" << error.what();
    } catch (...) {
        qCWarning(lcVoice) << "recording did not start";
    }
    // If the recorder was destroyed meanwhile, nothing is touched and the caller gets failed.
    if (!live)
        co_return RecordingStart::failed;
    live->m_starting = false;
    live->m_lastStart = started;
    const bool running = started == RecordingStart::running;
    // A lock asked for while starting applies now, so that a locked press never leaves an
    // unlocked recording running with no finger on the button.
    if (running && live->m_lockWhenStarted)
        live->lock();
    live->m_lockWhenStarted = false;
    // Wakes every stop, cancel or second start waiting in settled().
    emit live->startSettled(running);
    co_return started;
}

QCoro::Task<RecordingStart> VoiceRecorder::begin()
{
    if (!m_backend)
        co_return RecordingStart::failed;
    const AnswerGuard live(this);
    const bool allowed = co_await m_backend->hasPermission();
    if (!live)
        co_return RecordingStart::failed;
    if (!allowed)
        co_return RecordingStart::refused;
    const QDateTime startedAt = live->m_services.now();
    const std::optional<QString> path = live->m_services.newFile(startedAt.toMSecsSinceEpoch());
    // Without a file the backend is not started.
    if (!path) {
        qCWarning(lcVoice) << "no private file for a recording";
        co_return RecordingStart::failed;
    }
    try {
        co_await m_backend->start(*path, VoiceRecordingSettings{});
    } catch (...) {
        // The file made for the recording is removed before the error goes on to start().
        removeFile(*path);
        throw;
    }
    if (!live) {
        removeFile(*path);
        co_return RecordingStart::failed;
    }
    // The new generation tells this recording's ticks and level answers from those of earlier
    // ones.
    const quint64 generation = ++live->m_generation;
    live->m_path = path;
    // The start time is taken after the backend start returned, so the wait for permission and
    // setup is not counted.
    live->m_startedAt = live->m_services.now();
    live->setState(RecordingState{true, false, 0, 0.0});
    // The previous recording's timeout connection is dropped before this one is added, so one tick
    // runs per interval.
    live->m_timer.disconnect(live.get());
    connect(&live->m_timer, &QTimer::timeout, live.get(), [recorder = live.get(), generation] { recorder->tick(generation); });
    live->m_timer.start();
    co_return RecordingStart::running;
}

void VoiceRecorder::tick(quint64 generation)
{
    if (generation != m_generation || !state().recording)
        return;
    RecordingState next = state();
    // Elapsed time comes from the clock, not from counting ticks, so late ticks do not drift: 1.2
    // s after the start shows 1200.
    next.elapsedMs = m_startedAt ? m_startedAt->msecsTo(m_services.now()) : 0;
    setState(next);
    // At most one level request is out; ticks meanwhile only refresh the time.
    if (m_askingLevel)
        return;
    m_askingLevel = true;
    detached(askLevel(generation), lcVoice, "level");
}

QCoro::Task<> VoiceRecorder::askLevel(quint64 generation)
{
    const AnswerGuard live(this);
    std::optional<double> level;
    try {
        level = co_await m_backend->level();
    } catch (...) {
        level.reset(); // an unknown level leaves the bar as it is
    }
    if (!live)
        co_return;
    // Cleared before the generation check, so a stale answer still frees the slot for the next
    // tick.
    live->m_askingLevel = false;
    if (!level || generation != live->m_generation || !live->state().recording)
        co_return;
    RecordingState next = live->state();
    // Maps -60 to 0 dBFS linearly onto 0 to 1: -30 gives 0.5, -75 gives 0, +3 gives 1.
    next.amplitude = std::clamp((*level + 60.0) / 60.0, 0.0, 1.0);
    live->setState(next);
}

void VoiceRecorder::end()
{
    // Bumping the generation invalidates the timer's closure and any pending level answer of the
    // ended recording.
    ++m_generation;
    m_timer.stop();
    m_timer.disconnect(this);
    setState(RecordingState{});
}

QCoro::Task<std::optional<VoiceRecorder::Recording>> VoiceRecorder::stop()
{
    const AnswerGuard live(this);
    // A stop during a start waits for it, so a quick release still stops the recording that start
    // brings up.
    co_await settled();
    if (!live || !live->state().recording)
        co_return std::nullopt;
    // Measured before end() clears the state and before the backend's stop answers.
    const std::chrono::milliseconds duration(
        live->m_startedAt ? live->m_startedAt->msecsTo(live->m_services.now()) : 0);
    live->end();
    std::optional<QString> reported;
    try {
        reported = co_await live->m_backend->stop();
    } catch (...) {
        reported.reset();
    }
    if (!live)
        co_return std::nullopt;
    // The path the backend reports wins; if its stop failed, the file made in begin() is used.
    const QString path = reported.value_or(live->m_path.value_or(QString()));
    live->m_path.reset();
    if (path.isEmpty())
        co_return std::nullopt;
    // A 450 ms tap is deleted and gives none; exactly 700 ms is kept.
    if (QFile::exists(path) && duration >= shortest)
        co_return Recording{duration, path};
    removeFile(path);
    co_return std::nullopt;
}

QCoro::Task<> VoiceRecorder::cancel()
{
    const AnswerGuard live(this);
    // Like stop(), it waits for a start in flight, so a cancel while starting removes the file
    // that start makes.
    co_await settled();
    if (!live || !live->state().recording)
        co_return;
    live->end();
    co_await live->discard();
}

QCoro::Task<> VoiceRecorder::discard()
{
    const AnswerGuard live(this);
    std::optional<QString> reported;
    try {
        reported = co_await m_backend->stop();
    } catch (...) {
        reported.reset();
    }
    if (!live)
        co_return;
    removeFile(reported.value_or(live->m_path.value_or(QString())));
    live->m_path.reset();
}

void VoiceRecorder::lock()
{
    // While starting, the lock is remembered and applied by start() once the recording runs.
    if (m_starting && !state().recording) {
        m_lockWhenStarted = true;
        return;
    }
    // A second lock, or a lock with no recording, changes nothing.
    if (!state().recording || state().locked)
        return;
    RecordingState next = state();
    next.locked = true;
    setState(next);
}

const Provider<VoiceRecorder> recorderProvider{[](ProviderContainer &container) {
    const Platform &platform = container.platform();
    // A guarded container pointer makes a new file after the container is gone return none.
    QPointer<ProviderContainer> owner(&container);
    std::unique_ptr<VoiceRecorderBackend> backend = platform.voice ? platform.voice->createRecorder() : nullptr;
    const Clock *clock = platform.clock;
    return new VoiceRecorder(std::move(backend),
                             VoiceRecorder::Services{
                                 [owner](qint64 epochMs) -> std::optional<QString> {
                                     if (!owner)
                                         return std::nullopt;
                                     return voicefiles::newRecording(*owner, epochMs);
                                 },
                                 [clock] { return clock ? clock->now() : QDateTime::currentDateTime(); },
                             });
}};

} // namespace vexlo
