#pragma once

#include <QString>

#include <optional>

namespace vexlo {

// A text written as one segment of a request path: letters, digits and - _ . ! ~ * ' ( ) stay,
// every other character becomes the percent-encoded bytes of its UTF-8 form ("a/b c" gives
// "a%2Fb%20c"). Nothing for an empty text, ".", or "..": QUrl decodes "%2E" back to a dot and
// the path would then name another endpoint, so such a segment cannot be sent.
std::optional<QString> pathSegment(const QString &text);

} // namespace vexlo
