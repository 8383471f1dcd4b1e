/*
 * Builds one thread message from its JSON object and exposes its optional sender and date to QML
 * as QVariants.
 */
#include "core/api/models/ThreadEntry.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

ThreadEntry ThreadEntry::parse(const QJsonObject &object)
{
    ThreadEntry entry;
    // The uid falls back to 0 when parse::integer gives no value.
    entry.m_uid = parse::integer(object.value(u"uid")).value_or(0);
    entry.m_folderId = parse::textForm(object.value(u"folder_id"));
    entry.m_snippet = parse::textForm(object.value(u"snippet"));
    entry.m_from = MailAddress::parse(object.value(u"from"));
    entry.m_date = parse::date(object.value(u"date"));
    entry.m_isUnread = parse::trueFlag(object.value(u"is_unread"));
    return entry;
}

QVariant ThreadEntry::qmlFrom() const { return qmlvalue::orUndefined(m_from); }
QVariant ThreadEntry::qmlDate() const { return qmlvalue::orUndefined(m_date); }

} // namespace vexlo
