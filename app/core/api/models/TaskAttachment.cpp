/*
 * Reads one task attachment. A missing id or size becomes 0, a non-text mime throws
 * ModelTypeError, and an absent mime reaches QML as undefined.
 */
#include "core/api/models/TaskAttachment.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

TaskAttachment TaskAttachment::parse(const QJsonObject &object)
{
    TaskAttachment attachment;
    attachment.m_id = parse::integer(object.value(QLatin1String("id"))).value_or(0);
    attachment.m_name = parse::textForm(object.value(QLatin1String("name")));
    attachment.m_mime = parse::optionalText(object.value(QLatin1String("mime")));
    attachment.m_size = parse::integer(object.value(QLatin1String("size"))).value_or(0);
    return attachment;
}

QVariant TaskAttachment::mimeValue() const { return qmlvalue::orUndefined(m_mime); }

} // namespace vexlo
