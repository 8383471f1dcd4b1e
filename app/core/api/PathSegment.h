#pragma once

#include <QString>

namespace vexlo {

// One text segment of a mail-service path (a folder path, an address, a part or session id),
// percent-encoded as a single URI component: letters, digits and - _ . ! ~ * ' ( ) stay, every
// other character becomes the percent-encoded bytes of its UTF-8 form ("a/b c" -> "a%2Fb%20c").
// A segment that is exactly "." or ".." is encoded as "%2E" / "%2E%2E", so that no name can
// step out of its place in the path.
QString pathSegment(const QString &text);

} // namespace vexlo
