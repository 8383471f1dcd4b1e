/*
 * Models a chat message both as the server returns it and as this device queues it before
 * confirmation. parse always yields a sent message with no local path, while the full constructor
 * builds local ones whose send state later changes through copyWith. QML reads every optional
 * field as undefined when it is unset, and isVoice decides whether there is a recording to play.
 */
#include "core/api/models/ChatMessage.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

ChatMessage::ChatMessage(qint64 id, QString from, QString to, QString body, QString kind,
                         std::optional<QDateTime> createdAt, bool isRead, std::optional<QString> audioUrl,
                         std::optional<qint64> durationMs, ChatSendState sendState,
                         std::optional<QString> localPath)
    : m_id(id)
    , m_from(std::move(from))
    , m_to(std::move(to))
    , m_body(std::move(body))
    , m_kind(std::move(kind))
    , m_createdAt(std::move(createdAt))
    , m_isRead(isRead)
    , m_audioUrl(std::move(audioUrl))
    , m_durationMs(durationMs)
    , m_sendState(sendState)
    , m_localPath(std::move(localPath))
{
}

ChatMessage ChatMessage::parse(const QJsonObject &object)
{
    ChatMessage message;
    message.m_id = parse::integer(object.value(u"id")).value_or(0);
    message.m_from = parse::textForm(object.value(u"from"));
    message.m_to = parse::textForm(object.value(u"to"));
    message.m_body = parse::textForm(object.value(u"body"));
    // An absent kind reads as a text message, the same as the member default.
    message.m_kind = parse::textForm(object.value(u"kind"), QStringLiteral("text"));
    message.m_createdAt = parse::date(object.value(u"created_at"));
    message.m_isRead = parse::trueFlag(object.value(u"is_read"));
    message.m_audioUrl = parse::optionalText(object.value(u"audio_url"));
    message.m_durationMs = parse::integer(object.value(u"duration_ms"));
    // parse never sets m_localPath, so a message read from the server can only play from its audio
    // URL.
    message.m_sendState = ChatSendState::sent;
    return message;
}

ChatMessage ChatMessage::copyWith(ChatSendState sendState) const
{
    // Copying the whole value keeps the id, the local path and every other field; only the state
    // differs, so the message keeps its identity across the state change.
    ChatMessage copy = *this;
    copy.m_sendState = sendState;
    return copy;
}

// An unknown length reads as 0 ms, for example for a parsed message without "duration_ms".
std::chrono::milliseconds ChatMessage::duration() const { return std::chrono::milliseconds(m_durationMs.value_or(0)); }

bool ChatMessage::isVoice() const
{
    // The kind "voice" alone is not enough: a voice message with an empty or unset audio URL and
    // no local path is not counted as voice.
    return m_kind == QLatin1String("voice")
        && (!m_audioUrl.value_or(QString()).isEmpty() || !m_localPath.value_or(QString()).isEmpty());
}

QVariant ChatMessage::qmlCreatedAt() const { return qmlvalue::orUndefined(m_createdAt); }
QVariant ChatMessage::qmlAudioUrl() const { return qmlvalue::orUndefined(m_audioUrl); }
QVariant ChatMessage::qmlDurationMs() const { return qmlvalue::orUndefined(m_durationMs); }
QVariant ChatMessage::qmlLocalPath() const { return qmlvalue::orUndefined(m_localPath); }

} // namespace vexlo
