/*
 * Reads one attachment from a server object and exposes its optional fields to QML, where unset
 * values become undefined.
 */
#include "core/api/models/Attachment.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

Attachment Attachment::parse(const QJsonObject &object)
{
    Attachment attachment;
    // An absent id reads as the text "null" rather than as empty.
    attachment.m_id = parse::textForm(object.value(u"id"), QStringLiteral("null"));
    attachment.m_name = parse::textForm(object.value(u"name"));
    attachment.m_kind = parse::optionalText(object.value(u"kind"));
    attachment.m_mime = parse::optionalText(object.value(u"mime"));
    // The size stays optional (no value_or), so an unread size reaches QML as undefined rather
    // than 0.
    attachment.m_size = parse::integer(object.value(u"size"));
    attachment.m_contentId = parse::optionalText(object.value(u"content_id"));
    return attachment;
}

QVariant Attachment::qmlKind() const { return qmlvalue::orUndefined(m_kind); }
QVariant Attachment::qmlMime() const { return qmlvalue::orUndefined(m_mime); }
QVariant Attachment::qmlSize() const { return qmlvalue::orUndefined(m_size); }
QVariant Attachment::qmlContentId() const { return qmlvalue::orUndefined(m_contentId); }

} // namespace vexlo
