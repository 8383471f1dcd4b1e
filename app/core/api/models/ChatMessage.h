#pragma once

#include "core/api/models/ChatSendState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>

namespace vexlo {

// One chat message, text or voice.
class ChatMessage {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString from READ from CONSTANT)
    Q_PROPERTY(QString to READ to CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QVariant createdAt READ qmlCreatedAt CONSTANT)
    Q_PROPERTY(bool isRead READ isRead CONSTANT)
    Q_PROPERTY(QVariant audioUrl READ qmlAudioUrl CONSTANT)
    Q_PROPERTY(QVariant durationMs READ qmlDurationMs CONSTANT)
    Q_PROPERTY(vexlo::chatsend::ChatSendState sendState READ sendState CONSTANT)
    Q_PROPERTY(QVariant localPath READ qmlLocalPath CONSTANT)
    Q_PROPERTY(bool isVoice READ isVoice CONSTANT)

public:
    ChatMessage() = default;
    // A message this device sends, before the server confirms it (a negative id, the send
    // state `sending`).
    ChatMessage(qint64 id, QString from, QString to, QString body, QString kind,
                std::optional<QDateTime> createdAt, bool isRead, std::optional<QString> audioUrl,
                std::optional<qint64> durationMs, ChatSendState sendState,
                std::optional<QString> localPath);

    // A message as the server has it: always `sent`, with no local path. Throws
    // parse::ModelTypeError when "audio_url" is not a text.
    static ChatMessage parse(const QJsonObject &object);

    // A copy with only the send state changed.
    ChatMessage copyWith(ChatSendState sendState) const;

    qint64 id() const { return m_id; }
    // Sender's address.
    const QString &from() const { return m_from; }
    // Recipient's address.
    const QString &to() const { return m_to; }
    const QString &body() const { return m_body; }
    // "text", or "voice" for a voice message.
    const QString &kind() const { return m_kind; }
    const std::optional<QDateTime> &createdAt() const { return m_createdAt; }
    bool isRead() const { return m_isRead; }
    const std::optional<QString> &audioUrl() const { return m_audioUrl; }
    // Length of the recording.
    const std::optional<qint64> &durationMs() const { return m_durationMs; }
    ChatSendState sendState() const { return m_sendState; }
    // The recorded file while a voice message of this device is being sent.
    const std::optional<QString> &localPath() const { return m_localPath; }

    // The recording's length; zero when unknown.
    std::chrono::milliseconds duration() const;
    // A voice message with something to play: a server address or a local recording.
    bool isVoice() const;

private:
    QVariant qmlCreatedAt() const;
    QVariant qmlAudioUrl() const;
    QVariant qmlDurationMs() const;
    QVariant qmlLocalPath() const;

    qint64 m_id = 0;
    QString m_from;
    QString m_to;
    QString m_body;
    QString m_kind = QStringLiteral("text");
    std::optional<QDateTime> m_createdAt;
    bool m_isRead = false;
    std::optional<QString> m_audioUrl;
    std::optional<qint64> m_durationMs;
    ChatSendState m_sendState = ChatSendState::sent;
    std::optional<QString> m_localPath;
};

} // namespace vexlo
