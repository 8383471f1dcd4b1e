#pragma once

#include <QString>
#include <QUrl>

namespace vexlo {

// A text written as one segment of a request path (a folder path, an address, a part, session
// or order id): letters, digits and - _ . ! ~ * ' ( ) stay, every other character becomes the
// percent-encoded bytes of its UTF-8 form ("a/b c" gives "a%2Fb%20c"). A segment that is exactly
// "." or ".." is written "%2E" / "%2E%2E".
QString pathSegment(const QString &text);

// Whether the text cannot be sent as a path segment at all: it is empty, "." or "..".
bool isUnsendableSegment(const QString &text);

// Whether the address has a "." or ".." segment. QUrl decodes "%2E" back to a dot and the
// request line is sent with such segments resolved, so the request would reach another
// endpoint than the one it names; the clients refuse to send it.
bool hasDotSegment(const QUrl &url);

} // namespace vexlo
