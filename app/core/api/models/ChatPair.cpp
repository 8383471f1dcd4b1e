/*
 * Reads a pair of chatting company members and how many messages they exchanged, and labels each
 * member by name or by the local part of the address.
 */
#include "core/api/models/ChatPair.h"

#include "core/api/models/NameLabel.h"
#include "core/api/models/ParseRules.h"

namespace vexlo {

namespace {

QJsonObject member(const QJsonValue &value)
{
    // Absent or null gives an empty object, so that member's address reads as empty and its name
    // as unset; any other non-object value fails in requireObject.
    if (value.isUndefined() || value.isNull())
        return {};
    return parse::requireObject(value);
}

QString memberLabel(const std::optional<QString> &name, const QString &email)
{
    // The fallback is the text before the first "@": an address whose "@" is at index 3 gives its
    // first three characters, and an address without "@" is used whole.
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return nameOr(name, at < 0 ? email : email.left(at));
}

} // namespace

ChatPair ChatPair::parse(const QJsonObject &object)
{
    const QJsonObject a = member(object.value(u"a"));
    const QJsonObject b = member(object.value(u"b"));
    ChatPair pair;
    pair.m_aEmail = parse::textForm(a.value(u"email"));
    pair.m_bEmail = parse::textForm(b.value(u"email"));
    pair.m_aName = parse::optionalText(a.value(u"name"));
    pair.m_bName = parse::optionalText(b.value(u"name"));
    pair.m_messages = parse::integer(object.value(u"messages")).value_or(0);
    pair.m_lastAt = parse::date(object.value(u"last_at"));
    return pair;
}

QString ChatPair::aLabel() const { return memberLabel(m_aName, m_aEmail); }
QString ChatPair::bLabel() const { return memberLabel(m_bName, m_bEmail); }

} // namespace vexlo
