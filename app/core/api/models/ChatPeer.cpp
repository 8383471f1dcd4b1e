/*
 * Reads one colleague of the chat list together with the state of the conversation. The unread
 * count defaults to 0 when absent, and the optional texts and the last date reach QML as undefined
 * when they are unset.
 */
#include "core/api/models/ChatPeer.h"

#include "core/api/models/NameLabel.h"
#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

ChatPeer ChatPeer::parse(const QJsonObject &object)
{
    ChatPeer peer;
    peer.m_email = parse::textForm(object.value(u"email"));
    peer.m_name = parse::optionalText(object.value(u"name"));
    peer.m_position = parse::optionalText(object.value(u"position"));
    peer.m_isManager = parse::trueFlag(object.value(u"is_manager"));
    peer.m_unread = parse::integer(object.value(u"unread")).value_or(0);
    peer.m_lastMessage = parse::optionalText(object.value(u"last_message"));
    peer.m_lastAt = parse::date(object.value(u"last_at"));
    peer.m_lastFromMe = parse::trueFlag(object.value(u"last_from_me"));
    return peer;
}

// Unlike the labels of ChatPair, the fallback here is the whole address, not only the part before
// "@".
QString ChatPeer::label() const { return nameOr(m_name, m_email); }

QVariant ChatPeer::qmlName() const { return qmlvalue::orUndefined(m_name); }
QVariant ChatPeer::qmlPosition() const { return qmlvalue::orUndefined(m_position); }
QVariant ChatPeer::qmlLastMessage() const { return qmlvalue::orUndefined(m_lastMessage); }
QVariant ChatPeer::qmlLastAt() const { return qmlvalue::orUndefined(m_lastAt); }

} // namespace vexlo
