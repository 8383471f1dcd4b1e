/*
 * Connects one voice bubble to the player read from the app's provider container. setApp()
 * rebinds, and the player's position and state signals feed follow(), which publishes the position
 * only at 200 ms steps. Loading, playing, progress and the duration text are read from the
 * player's state by comparing it with this bubble's key. A tap runs toggleFlow() detached, and a
 * failure becomes a snack bar if both the bubble and the app still exist.
 */
#include "features/chat/VoiceBubbleModel.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/chat/VoiceDuration.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcVoiceBubble, "vexlo.chat.voice")

} // namespace

VoiceBubbleModel::VoiceBubbleModel(QObject *parent) : QObject(parent) {}

void VoiceBubbleModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    bind();
    emit changed();
}

// When the player read is the one already bound, the existing connections stay and nothing is
// reconnected; otherwise the old player's connections are dropped first, so two players never
// drive follow().
void VoiceBubbleModel::bind()
{
    VoicePlayer *player = m_app ? m_app->container().read(audioPlayerProvider) : nullptr;
    if (player == m_player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (!player)
        return;
    connect(player, &VoicePlayer::positionChanged, this, &VoiceBubbleModel::follow);
    // A state change can make this message the loaded one or unload it, so the position is re-read
    // for this key at once; changed() is emitted even when follow() skips, since loading and
    // playing may have moved.
    connect(player, &Notifier::stateChanged, this, [this] {
        follow(m_player ? m_player->positionOf(key()) : 0);
        emit changed();
    });
}

void VoiceBubbleModel::setQmlMessage(const QVariant &message)
{
    if (message.canConvert<ChatMessage>())
        setMessage(message.value<ChatMessage>());
}

void VoiceBubbleModel::setMessage(const ChatMessage &message)
{
    m_message = message;
    m_position = m_player ? m_player->positionOf(key()) : 0;
    emit changed();
}

void VoiceBubbleModel::setToken(const QVariant &token)
{
    m_token = token;
    emit changed();
}

void VoiceBubbleModel::setSource(VoiceSource *source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit changed();
}

void VoiceBubbleModel::follow(qint64 positionMs)
{
    // Only the message loaded in the player moves; the bubble redraws in 200 ms steps.
    const qint64 next = m_player && m_player->state().current == key() ? positionMs : 0;
    // Publishes only when the position crosses a step or reaches or leaves zero: 1250 and 1390 are
    // both step 6 and are skipped, 1410 is step 7; 0 and 150 share step 0 but a start or rewind
    // still shows.
    if (next / stepMs == m_position / stepMs && (next == 0) == (m_position == 0))
        return;
    m_position = next;
    emit changed();
}

QString VoiceBubbleModel::key() const
{
    // Audio from another source is another space of ids than the user's own chats.
    return VoicePlayer::keyOf(m_message, m_loader || m_source ? QStringLiteral("source") : QStringLiteral("chat"));
}

bool VoiceBubbleModel::loading() const { return m_player && m_player->state().loading == key(); }

bool VoiceBubbleModel::playing() const { return m_player && m_player->state().playing == key(); }

double VoiceBubbleModel::progress() const
{
    const qint64 duration = m_message.duration().count();
    if (duration <= 0)
        return 0.0;
    return std::clamp(double(m_position) / double(duration), 0.0, 1.0);
}

QString VoiceBubbleModel::durationText() const
{
    return formatDuration(m_position > 0 ? std::chrono::milliseconds(m_position) : m_message.duration());
}

int VoiceBubbleModel::barHeight(qint64 seed, int index)
{
    // Gives 0 to 13 and so heights 5 to 18: seed 3, index 2 gives (21 + 26) % 14 = 5, height 10. A
    // negative seed leaves a negative remainder, which is shifted up by 14.
    const qint64 spread = (seed * 7 + qint64(index) * 13) % 14;
    return 5 + int(spread < 0 ? spread + 14 : spread);
}

void VoiceBubbleModel::toggle() { detached(toggleFlow(), lcVoiceBubble, "toggle"); }

QCoro::Task<> VoiceBubbleModel::toggleFlow()
{
    if (!m_app || !m_player)
        co_return;
    const AnswerGuard live(this);
    // The failure is the window's to show while the bubble is there.
    QPointer<AppFacade> app = m_app;
    const QString shownKey = key();
    VoicePlayer::Loader loader = m_loader;
    // The audio comes from the explicit loader, else the source's loader for this message, else
    // the chat file by id.
    if (!loader && m_source)
        loader = m_source->loaderFor(m_message);
    if (!loader) {
        QPointer<VexloApi> api = m_app->container().read(apiProvider);
        const qint64 id = m_message.id();
        const std::optional<QString> token =
            m_token.isValid() && !m_token.isNull() ? std::optional<QString>(m_token.toString()) : std::nullopt;
        // The API is held by a guarded pointer, so a client gone before the download throws
        // instead of being used.
        loader = [api, id, token]() -> QCoro::Task<QByteArray> {
            if (!api)
                throw std::runtime_error("no client");
            const QByteArray bytes = co_await api->chatFile(id, token);
            co_return bytes;
        };
    }
    bool failed = false;
    // Any exception from the player becomes one flag, and the notice needs both this bubble and
    // the app to have outlived the await.
    try {
        co_await m_player->toggle(shownKey, m_message, std::move(loader));
    } catch (...) {
        failed = true;
    }
    if (failed && live && app)
        app->snacks()->notice(app->l().chatPlaybackFailed());
}

} // namespace vexlo
