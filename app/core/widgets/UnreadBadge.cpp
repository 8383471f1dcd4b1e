/*
 * Turns an unread count into badge text, capped at "999+".
 */
#include "core/widgets/UnreadBadge.h"

namespace vexlo {

QString UnreadBadge::text(qint64 count)
{
    if (count < 1)
        return {};
    if (count < 1000)
        return QString::number(count);
    return QStringLiteral("999+");
}

} // namespace vexlo
