#include "features/chat/VoicePlayer.h"

#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "features/chat/VoiceFiles.h"

#include <QFile>
#include <QPointer>

#include <stdexcept>

namespace vexlo {

VoicePlayer::VoicePlayer(std::unique_ptr<VoicePlaybackBackend> backend, Services services, QObject *parent)
    : StateNotifier(VoicePlayerState{}, parent), m_backend(std::move(backend)), m_services(std::move(services))
{
    if (!m_backend)
        return;
    connect(m_backend.get(), &VoicePlaybackBackend::positionChanged, this, &VoicePlayer::positionChanged);
    // At the end the message rewinds, so that its next play starts over.
    connect(m_backend.get(), &VoicePlaybackBackend::finished, this, [this] {
        update(state().current, std::nullopt, state().loading);
        m_backend->seek(0);
        m_backend->pause();
        emit positionChanged(0);
    });
}

void VoicePlayer::update(std::optional<qint64> current, std::optional<qint64> playing, std::optional<qint64> loading)
{
    const VoicePlayerState next{current, playing, loading};
    if (next == state())
        return;
    setState(next);
}

qint64 VoicePlayer::positionOf(qint64 id) const
{
    return m_backend && state().current == id ? m_backend->position() : 0;
}

QCoro::Task<> VoicePlayer::configure()
{
    if (m_configured)
        co_return;
    m_configured = true;
    if (m_services.configure)
        co_await m_services.configure();
}

QCoro::Task<> VoicePlayer::toggle(qint64 id, Loader loader, std::optional<QString> localPath)
{
    if (!m_backend)
        throw std::runtime_error("no audio player");
    if (state().current == id && m_backend->isPlaying()) {
        m_backend->pause();
        update(state().current, std::nullopt, state().loading);
        co_return;
    }
    QPointer<VoicePlayer> self(this);
    co_await configure();
    if (!self)
        co_return;
    if (state().current != id) {
        m_backend->stop();
        update(id, std::nullopt, state().loading);
        emit positionChanged(0);
        try {
            const QString file = co_await localFile(id, std::move(loader), std::move(localPath));
            if (!self || self->state().current != id)
                co_return; // another message was asked for meanwhile
            co_await self->m_backend->load(file);
        } catch (...) {
            // Nothing is loaded: the next tap tries the whole way again.
            if (self && self->state().current == id)
                self->update(std::nullopt, std::nullopt, self->state().loading);
            throw;
        }
        if (!self || self->state().current != id)
            co_return;
    }
    self->update(id, id, self->state().loading);
    self->m_backend->play();
}

QCoro::Task<QString> VoicePlayer::localFile(qint64 id, Loader loader, std::optional<QString> localPath)
{
    // The user's own recording, not yet uploaded.
    if (localPath && !localPath->isEmpty())
        co_return QString(*localPath);
    const auto known = m_files.constFind(id);
    if (known != m_files.constEnd() && QFile::exists(*known))
        co_return QString(*known);
    QPointer<VoicePlayer> self(this);
    update(state().current, state().playing, id);
    QByteArray bytes;
    std::optional<QString> path;
    try {
        if (!loader)
            throw std::runtime_error("no loader of the audio");
        bytes = co_await loader();
        if (self)
            path = self->m_services.saveDownload(id, bytes);
        if (self && !path)
            throw std::runtime_error("the audio could not be saved");
    } catch (...) {
        if (self && self->state().loading == id)
            self->update(self->state().current, self->state().playing, std::nullopt);
        throw;
    }
    if (!self)
        throw std::runtime_error("player gone");
    self->m_files.insert(id, *path);
    if (self->state().loading == id)
        self->update(self->state().current, self->state().playing, std::nullopt);
    co_return QString(*path);
}

const Provider<VoicePlayer> audioPlayerProvider{[](ProviderContainer &container) {
    const Platform &platform = container.platform();
    QPointer<ProviderContainer> owner(&container);
    VoiceAudio *voice = platform.voice;
    std::unique_ptr<VoicePlaybackBackend> backend = voice ? voice->createPlayer() : nullptr;
    return new VoicePlayer(std::move(backend),
                           VoicePlayer::Services{
                               [owner](qint64 id, const QByteArray &bytes) -> std::optional<QString> {
                                   if (!owner)
                                       return std::nullopt;
                                   return voicefiles::saveDownload(*owner, id, bytes);
                               },
                               [voice]() -> QCoro::Task<> {
                                   if (voice)
                                       co_await voice->configureSession();
                               },
                           });
}};

} // namespace vexlo
