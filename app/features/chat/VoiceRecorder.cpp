#include "features/chat/VoiceRecorder.h"

#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "features/chat/VoiceDuration.h"
#include "features/chat/VoiceFiles.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include <algorithm>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcVoice, "vexlo.chat.voice")

void removeFile(const QString &path)
{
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
    if (!m_starting)
        co_return;
    co_await qCoro(this, &VoiceRecorder::startSettled);
}

QCoro::Task<bool> VoiceRecorder::start()
{
    if (state().recording)
        co_return true;
    QPointer<VoiceRecorder> self(this);
    if (m_starting) {
        // A second press while starting: the same start answers both.
        co_await settled();
        co_return self && self->state().recording;
    }
    m_starting = true;
    m_lockWhenStarted = false;
    bool running = false;
    try {
        running = co_await begin();
    } catch (const std::exception &error) {
        qCWarning(lcVoice) << "recording did not start:" << error.what();
    } catch (...) {
        qCWarning(lcVoice) << "recording did not start";
    }
    if (!self)
        co_return false;
    self->m_starting = false;
    // A lock asked for while starting applies now, so that a locked press never leaves an
    // unlocked recording running with no finger on the button.
    if (running && self->m_lockWhenStarted)
        self->lock();
    self->m_lockWhenStarted = false;
    emit self->startSettled(running);
    co_return running;
}

QCoro::Task<bool> VoiceRecorder::begin()
{
    if (!m_backend)
        co_return false;
    QPointer<VoiceRecorder> self(this);
    const bool allowed = co_await m_backend->hasPermission();
    if (!self || !allowed)
        co_return false;
    const QDateTime startedAt = m_services.now();
    const std::optional<QString> path = m_services.newFile(startedAt.toMSecsSinceEpoch());
    if (!path) {
        qCWarning(lcVoice) << "no private file for a recording";
        co_return false;
    }
    try {
        co_await m_backend->start(*path, VoiceRecordingSettings{});
    } catch (...) {
        removeFile(*path);
        throw;
    }
    if (!self) {
        removeFile(*path);
        co_return false;
    }
    const quint64 generation = ++m_generation;
    m_path = path;
    m_startedAt = m_services.now();
    setState(RecordingState{true, false, 0, 0.0});
    m_timer.disconnect(this);
    connect(&m_timer, &QTimer::timeout, this, [this, generation] { tick(generation); });
    m_timer.start();
    co_return true;
}

void VoiceRecorder::tick(quint64 generation)
{
    if (generation != m_generation || !state().recording)
        return;
    RecordingState next = state();
    next.elapsedMs = m_startedAt ? m_startedAt->msecsTo(m_services.now()) : 0;
    setState(next);
    if (m_askingLevel)
        return;
    m_askingLevel = true;
    detached(askLevel(generation), lcVoice, "level");
}

QCoro::Task<> VoiceRecorder::askLevel(quint64 generation)
{
    QPointer<VoiceRecorder> self(this);
    std::optional<double> level;
    try {
        level = co_await m_backend->level();
    } catch (...) {
        level.reset(); // an unknown level leaves the bar as it is
    }
    if (!self)
        co_return;
    self->m_askingLevel = false;
    if (!level || generation != self->m_generation || !self->state().recording)
        co_return;
    RecordingState next = self->state();
    next.amplitude = std::clamp((*level + 60.0) / 60.0, 0.0, 1.0);
    self->setState(next);
}

void VoiceRecorder::end()
{
    ++m_generation;
    m_timer.stop();
    m_timer.disconnect(this);
    setState(RecordingState{});
}

QCoro::Task<std::optional<VoiceRecorder::Recording>> VoiceRecorder::stop()
{
    QPointer<VoiceRecorder> self(this);
    co_await settled();
    if (!self || !self->state().recording)
        co_return std::nullopt;
    const std::chrono::milliseconds duration(
        self->m_startedAt ? self->m_startedAt->msecsTo(self->m_services.now()) : 0);
    self->end();
    std::optional<QString> reported;
    try {
        reported = co_await self->m_backend->stop();
    } catch (...) {
        reported.reset();
    }
    if (!self)
        co_return std::nullopt;
    const QString path = reported.value_or(self->m_path.value_or(QString()));
    self->m_path.reset();
    if (path.isEmpty())
        co_return std::nullopt;
    if (QFile::exists(path) && duration >= shortest)
        co_return Recording{duration, path};
    removeFile(path);
    co_return std::nullopt;
}

QCoro::Task<> VoiceRecorder::cancel()
{
    QPointer<VoiceRecorder> self(this);
    co_await settled();
    if (!self || !self->state().recording)
        co_return;
    self->end();
    co_await self->discard();
}

QCoro::Task<> VoiceRecorder::discard()
{
    QPointer<VoiceRecorder> self(this);
    std::optional<QString> reported;
    try {
        reported = co_await m_backend->stop();
    } catch (...) {
        reported.reset();
    }
    if (!self)
        co_return;
    removeFile(reported.value_or(self->m_path.value_or(QString())));
    self->m_path.reset();
}

void VoiceRecorder::lock()
{
    if (m_starting && !state().recording) {
        m_lockWhenStarted = true;
        return;
    }
    if (!state().recording || state().locked)
        return;
    RecordingState next = state();
    next.locked = true;
    setState(next);
}

const Provider<VoiceRecorder> recorderProvider{[](ProviderContainer &container) {
    const Platform &platform = container.platform();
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
