/*
 * Reads a scheduled send from JSON and classifies it by its raw status text. The qml getters turn
 * an absent send time, error or message into undefined for QML.
 */
#include "core/api/models/ScheduledMessage.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

ScheduledMessage ScheduledMessage::parse(const QJsonObject &object)
{
    ScheduledMessage scheduled;
    scheduled.m_id = parse::integer(object.value(u"id")).value_or(0);
    scheduled.m_draftUid = parse::integer(object.value(u"draft_uid")).value_or(0);
    scheduled.m_sendAt = parse::date(object.value(u"send_at"));
    scheduled.m_status = parse::textForm(object.value(u"status"));
    // A blank error text counts as no error.
    scheduled.m_lastError = parse::trimmedText(object.value(u"last_error"));
    const QJsonValue message = object.value(u"message");
    // A "message" of any other type, null included, leaves the summary absent instead of throwing.
    if (message.isObject())
        scheduled.m_message = MessageSummary::parse(message.toObject());
    scheduled.m_draftMissing = parse::trueFlag(object.value(u"draft_missing"));
    return scheduled;
}

// The status comparisons are exact and case-sensitive, so "Pending" matches none of them and
// isOpen is false.
bool ScheduledMessage::isPending() const { return m_status == QLatin1String("pending"); }
bool ScheduledMessage::isSending() const { return m_status == QLatin1String("sending"); }
bool ScheduledMessage::isFailed() const { return m_status == QLatin1String("failed"); }
bool ScheduledMessage::isOpen() const { return isPending() || isSending() || isFailed(); }

QVariant ScheduledMessage::qmlSendAt() const { return qmlvalue::orUndefined(m_sendAt); }
QVariant ScheduledMessage::qmlLastError() const { return qmlvalue::orUndefined(m_lastError); }
QVariant ScheduledMessage::qmlMessage() const { return qmlvalue::orUndefined(m_message); }

} // namespace vexlo
