#pragma once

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

// Which voice message the player holds, plays, or fetches.
struct VoicePlayerState {
    Q_GADGET
    QML_VALUE_TYPE(voicePlayerState)
    Q_PROPERTY(QVariant current READ qmlCurrent)
    Q_PROPERTY(QVariant playing READ qmlPlaying)
    Q_PROPERTY(QVariant loading READ qmlLoading)
public:
    std::optional<qint64> current; // loaded into the player, also while paused and after its end
    std::optional<qint64> playing; // plays now
    std::optional<qint64> loading; // its audio is being fetched

    QVariant qmlCurrent() const { return current ? QVariant(*current) : QVariant(); }
    QVariant qmlPlaying() const { return playing ? QVariant(*playing) : QVariant(); }
    QVariant qmlLoading() const { return loading ? QVariant(*loading) : QVariant(); }
    bool operator==(const VoicePlayerState &) const = default;
};

// The one player of voice messages in the process. toggle() plays a message, pauses it when
// it plays, and resumes it where it was paused; playing another stops the one that played,
// which then starts over at its next play. The end of a file rewinds it. A message's audio is
// its local recording when it has one, else a file fetched once per process and kept in the
// account's private folder while it exists.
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

    // Plays or pauses message `id`. Throws what fetching, writing or loading throws (the
    // loading mark is cleared first).
    QCoro::Task<> toggle(qint64 id, Loader loader, std::optional<QString> localPath);

    // The position of message `id` in the player: 0 unless it is the one loaded.
    qint64 positionOf(qint64 id) const;

signals:
    // The player's position moved (ms) in the message loaded.
    void positionChanged(qint64 positionMs);

private:
    QCoro::Task<QString> localFile(qint64 id, Loader loader, std::optional<QString> localPath);
    QCoro::Task<> configure();
    void update(std::optional<qint64> current, std::optional<qint64> playing, std::optional<qint64> loading);

    std::unique_ptr<VoicePlaybackBackend> m_backend;
    Services m_services;
    bool m_configured = false;
    QHash<qint64, QString> m_files;
};

// The player of the process; the container disposes it.
extern const Provider<VoicePlayer> audioPlayerProvider;

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::VoicePlayerState)
