/*
 * Builds a Folder from one JSON object of the folder list and hands its optional fields to QML as
 * QVariant values through the qmlvalue helper.
 */
#include "core/api/models/Folder.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

Folder Folder::parse(const QJsonObject &object)
{
    Folder folder;
    folder.m_id = parse::textForm(object.value(u"id"), QStringLiteral("null"));
    folder.m_name = parse::textForm(object.value(u"name"));
    folder.m_slug = parse::optionalText(object.value(u"slug"));
    folder.m_displayName = parse::optionalText(object.value(u"display_name"));
    // The counts stay optional, so a folder that came without counts can be told apart from one
    // with zero.
    folder.m_unreadCount = parse::integer(object.value(u"unread_count"));
    folder.m_totalCount = parse::integer(object.value(u"total_count"));
    folder.m_selectable = parse::notFalseFlag(object.value(u"selectable"));
    // Not kept, but a parent of the wrong type means the list is not what we expect.
    parse::optionalText(object.value(u"parent"));
    return folder;
}

// These back the slug, displayName, unreadCount and totalCount properties, which QML reads as
// QVariant rather than as std::optional.
QVariant Folder::qmlSlug() const { return qmlvalue::orUndefined(m_slug); }
QVariant Folder::qmlDisplayName() const { return qmlvalue::orUndefined(m_displayName); }
QVariant Folder::qmlUnreadCount() const { return qmlvalue::orUndefined(m_unreadCount); }
QVariant Folder::qmlTotalCount() const { return qmlvalue::orUndefined(m_totalCount); }

} // namespace vexlo
