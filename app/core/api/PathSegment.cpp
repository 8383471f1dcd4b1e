#include "core/api/PathSegment.h"

#include <QUrl>

namespace vexlo {

QString pathSegment(const QString &text)
{
    if (text == u".")
        return QStringLiteral("%2E");
    if (text == u"..")
        return QStringLiteral("%2E%2E");
    // Unreserved characters are never encoded; these are kept as well.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

} // namespace vexlo
