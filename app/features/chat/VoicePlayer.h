#pragma once

#include "core/api/models/ChatMessage.h"
#include "core/platform/VoiceAudio.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vexlo {

// Which voice message the player holds, plays, or fetches, by its key (VoicePlayer::keyOf).
struct VoicePlayerState {
    Q_GADGET
    QML_VALUE_TYPE(voicePlayerState)
    Q_PROPERTY(QVariant current READ qmlCurrent)
    Q_PROPERTY(QVariant playing READ qmlPlaying)
    Q_PROPERTY(QVariant loading READ qmlLoading)
public:
    std::optional<QString> current; // loaded into the player, also while paused and after its end
    std::optional<QString> playing; // plays now
    std::optional<QString> loading; // its audio is being fetched

    QVariant qmlCurrent() const { return current ? QVariant(*current) : QVariant(); }
    QVariant qmlPlaying() const { return playing ? QVariant(*playing) : QVariant(); }
    QVariant qmlLoading() const { return loading ? QVariant(*loading) : QVariant(); }
    bool operator==(const VoicePlayerState &) const = default;
};

// The one player of voice messages in the process. toggle() plays a message, pauses it when
// it plays, and resumes it where it was paused; playing another stops the one that played,
// which then starts over at its next play. The end of a file rewinds it. A message's audio is
// its local recording when it has one, else a file fetched once per process and kept in the
// account's private folder while it exists. Messages are told apart by a key that is unique in
// the process: a local recording by its file (local ids start again in every thread), any
// other by where its audio comes from and its id.
class VoicePlayer : public StateNotifier<VoicePlayerState> {
    Q_OBJECT
    Q_PROPERTY(vexlo::VoicePlayerState state READ state NOTIFY stateChanged)
public:
    using Loader = std::function<QCoro::Task<QByteArray>()>;

    struct Services {
        // Writes the fetched audio of a message to a new private file; none when it cannot.
        std::function<std::optional<QString>(qint64, const QByteArray &)> saveDownload;
        // Sets up the platform's audio session; run once, before the first play.
        std::function<QCoro::Task<>()> configure;
    };

    // Without a backend nothing plays: toggle() throws.
    VoicePlayer(std::unique_ptr<VoicePlaybackBackend> backend, Services services, QObject *parent = nullptr);

    // The key of a message: "file:<path>" while it has a local recording, else
    // "<origin>:<id>" ("chat" for the user's own chats, another origin for other sources).
    static QString keyOf(const ChatMessage &message, const QString &origin = QStringLiteral("chat"));

    // Plays or pauses `message` under `key`. A tap on a message whose audio is still being
    // fetched or loaded changes nothing: it plays once it is ready. Throws what fetching,
    // writing or loading throws (the loading mark is cleared first).
    QCoro::Task<> toggle(QString key, ChatMessage message, Loader loader);

    // The position of the message of `key` in the player: 0 unless it is the one loaded.
    qint64 positionOf(const QString &key) const;

signals:
    // The player's position moved (ms) in the message loaded.
    void positionChanged(qint64 positionMs);

private:
    QCoro::Task<QString> localFile(QString key, ChatMessage message, Loader loader);
    QCoro::Task<> configure();
    void update(std::optional<QString> current, std::optional<QString> playing, std::optional<QString> loading);

    std::unique_ptr<VoicePlaybackBackend> m_backend;
    Services m_services;
    bool m_configured = false;
    std::optional<QString> m_ready; // the key whose audio the backend holds
    QHash<QString, QString> m_files; // key -> downloaded file
};

// The player of the process; the container disposes it.
extern const Provider<VoicePlayer> audioPlayerProvider;

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::VoicePlayerState)
