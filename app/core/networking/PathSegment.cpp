#include "core/networking/PathSegment.h"

#include <algorithm>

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

bool isUnsendableSegment(const QString &text)
{
    return text.isEmpty() || text == u"." || text == u"..";
}

bool hasDotSegment(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyEncoded); // "%2F" stays inside its segment
    const auto segments = QStringView(path).split(QLatin1Char('/'));
    return std::any_of(segments.cbegin(), segments.cend(), [](QStringView segment) {
        return segment == u"." || segment == u"..";
    });
}

} // namespace vexlo
