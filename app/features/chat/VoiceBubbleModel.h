#pragma once

#include "AppFacade.h"
#include "core/api/models/ChatMessage.h"
#include "features/chat/VoicePlayer.h"
#include "features/chat/VoiceSource.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

// What one voice-message bubble shows of the shared player: whether its audio is fetched or
// plays, its position (moved in 200 ms steps) and progress, and the duration text (the
// position while it is above zero, else the length). A tap plays or pauses it; a failure shows
// a snack bar.
class VoiceBubbleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // The ChatMessage.
    Q_PROPERTY(QVariant message READ qmlMessage WRITE setQmlMessage NOTIFY changed)
    // Token override of the download (a text), or undefined.
    Q_PROPERTY(QVariant token READ token WRITE setToken NOTIFY changed)
    // Where the audio comes from instead of the chat file of the message; none by default.
    Q_PROPERTY(vexlo::VoiceSource *source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
public:
    static constexpr qint64 stepMs = 200;
    static constexpr int bars = 26;

    explicit VoiceBubbleModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QVariant qmlMessage() const { return QVariant::fromValue(m_message); }
    void setQmlMessage(const QVariant &message);
    void setMessage(const ChatMessage &message);
    QVariant token() const { return m_token; }
    void setToken(const QVariant &token);
    VoiceSource *source() const { return m_source; }
    void setSource(VoiceSource *source);
    // Replaces the default download of the audio (the chat file of the message).
    void setLoader(VoicePlayer::Loader loader) { m_loader = std::move(loader); }

    bool loading() const;
    bool playing() const;
    qint64 positionMs() const { return m_position; }
    double progress() const;
    QString durationText() const;

    // The height of bar `index` (0 to 25) of the waveform of message `seed`: 5 to 18 px, the
    // same pattern every time for one message.
    Q_INVOKABLE static int barHeight(qint64 seed, int index);

    Q_INVOKABLE void toggle();
    QCoro::Task<> toggleFlow();

signals:
    void changed();

private:
    // The message's key in the player.
    QString key() const;
    void bind();
    void follow(qint64 positionMs);

    QPointer<AppFacade> m_app;
    QPointer<VoicePlayer> m_player;
    ChatMessage m_message;
    QVariant m_token;
    VoicePlayer::Loader m_loader;
    QPointer<VoiceSource> m_source;
    qint64 m_position = 0;
};

} // namespace vexlo
