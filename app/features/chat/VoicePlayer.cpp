/*
 * Implements the voice player over a platform playback backend. toggle() chooses between pausing,
 * waiting for a fetch in flight and load-then-play, and gets the audio through localFile(), which
 * reuses a local recording or an earlier download before calling the loader. update() publishes
 * the current, playing and loading keys only when they differ. m_ready marks which key the backend
 * holds, so a tap during a load starts no second one.
 */
#include "features/chat/VoicePlayer.h"

#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/chat/VoiceFiles.h"

#include <QFile>

#include <stdexcept>

namespace vexlo {

VoicePlayer::VoicePlayer(std::unique_ptr<VoicePlaybackBackend> backend, Services services, QObject *parent)
    : StateNotifier(VoicePlayerState{}, parent), m_backend(std::move(backend)), m_services(std::move(services))
{
    // Without a backend no signals are connected; toggle() then throws.
    if (!m_backend)
        return;
    connect(m_backend.get(), &VoicePlaybackBackend::positionChanged, this, &VoicePlayer::positionChanged);
    // At the end the message rewinds, so that its next play starts over.
    connect(m_backend.get(), &VoicePlaybackBackend::finished, this, [this] {
        // Only playing is cleared; current and m_ready stay, so the next tap on this message skips
        // loading and plays from 0.
        update(state().current, std::nullopt, state().loading);
        m_backend->seek(0);
        m_backend->pause();
        emit positionChanged(0);
    });
}

void VoicePlayer::update(std::optional<QString> current, std::optional<QString> playing,
                         std::optional<QString> loading)
{
    const VoicePlayerState next{std::move(current), std::move(playing), std::move(loading)};
    // An unchanged state emits no stateChanged, so the bubbles do not re-read their positions for
    // nothing.
    if (next == state())
        return;
    setState(next);
}

QString VoicePlayer::keyOf(const ChatMessage &message, const QString &origin)
{
    // An empty local path counts as none: id 42 from origin "chat" gives "chat:42".
    if (message.localPath() && !message.localPath()->isEmpty())
        return QStringLiteral("file:") + *message.localPath();
    return origin + QLatin1Char(':') + QString::number(message.id());
}

qint64 VoicePlayer::positionOf(const QString &key) const
{
    return m_backend && state().current == key ? m_backend->position() : 0;
}

QCoro::Task<> VoicePlayer::configure()
{
    // The flag is set before the await, so a toggle during the first setup does not run it again;
    // a setup that throws is not run again either.
    if (m_configured)
        co_return;
    m_configured = true;
    if (m_services.configure)
        co_await m_services.configure();
}

QCoro::Task<> VoicePlayer::toggle(QString key, ChatMessage message, Loader loader)
{
    if (!m_backend)
        throw std::runtime_error("no audio player");
    // Pausing keeps current and m_ready, so the next tap resumes where it stopped.
    if (state().current == key && m_backend->isPlaying()) {
        m_backend->pause();
        update(state().current, std::nullopt, state().loading);
        co_return;
    }
    // Its audio is on the way: the tap that asked for it plays it.
    if (state().current == key && m_ready != key)
        co_return;
    const AnswerGuard live(this);
    co_await configure();
    if (!live)
        co_return;
    // For another message: stop the old one, mark this key current but not ready, and report
    // position 0 so the previous bubble resets before the download.
    if (live->state().current != key) {
        live->m_backend->stop();
        live->m_ready.reset();
        live->update(key, std::nullopt, live->state().loading);
        emit live->positionChanged(0);
        try {
            const QString file = co_await live->localFile(key, std::move(message), std::move(loader));
            if (!live || live->state().current != key)
                co_return; // another message was asked for meanwhile
            co_await live->m_backend->load(file);
        } catch (...) {
            // Nothing is loaded: the next tap tries the whole way again.
            if (live && live->state().current == key)
                live->update(std::nullopt, std::nullopt, live->state().loading);
            // Rethrown so the bubble can show the failure.
            throw;
        }
        // If another toggle switched message during the load, this one leaves the newer request's
        // state alone.
        if (!live || live->state().current != key)
            co_return;
        live->m_ready = key;
    }
    live->update(key, key, live->state().loading);
    live->m_backend->play();
}

QCoro::Task<QString> VoicePlayer::localFile(QString key, ChatMessage message, Loader loader)
{
    // The user's own recording, not yet uploaded.
    if (message.localPath() && !message.localPath()->isEmpty())
        co_return QString(*message.localPath());
    // A remembered download is reused only while its file still exists; otherwise it is fetched
    // again.
    const auto known = m_files.constFind(key);
    if (known != m_files.constEnd() && QFile::exists(*known))
        co_return QString(*known);
    if (!loader)
        throw std::runtime_error("no loader of the audio");
    const AnswerGuard live(this);
    update(state().current, state().playing, key);
    // The mark goes however the download ends.
    StartedState fetching(live, [this, key] {
        if (state().loading == key)
            update(state().current, state().playing, std::nullopt);
    });
    const QByteArray bytes = co_await loader();
    // If the player is gone after the fetch, the bytes are not saved.
    if (!live)
        throw std::runtime_error("player gone");
    const std::optional<QString> path = live->m_services.saveDownload(message.id(), bytes);
    if (!path)
        throw std::runtime_error("the audio could not be saved");
    live->m_files.insert(key, *path);
    co_return QString(*path);
}

const Provider<VoicePlayer> audioPlayerProvider{[](ProviderContainer &container) {
    const Platform &platform = container.platform();
    // A guarded container pointer makes a save after the container is gone return none.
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
