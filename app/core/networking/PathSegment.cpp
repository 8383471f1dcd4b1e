#include "core/networking/PathSegment.h"

#include <QUrl>

namespace vexlo {

std::optional<QString> pathSegment(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

} // namespace vexlo
