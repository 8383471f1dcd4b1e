#pragma once

#include <QString>

namespace vexlo {

// What UnreadBadge.qml shows for a count.
class UnreadBadge {
public:
    // Empty below 1 (the badge then takes no space), the count below 1000, else "999+".
    static QString text(qint64 count);
};

} // namespace vexlo
