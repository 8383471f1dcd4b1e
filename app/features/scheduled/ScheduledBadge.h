#pragma once

#include "core/api/models/ScheduledMessage.h"
#include "core/state/AsyncValue.h"

#include <QList>

namespace vexlo {

// The folder drawer's mark of the scheduled list: how many messages are still open and
// whether one of them failed.
class ScheduledBadge {
    Q_GADGET
    Q_PROPERTY(bool anyFailed MEMBER anyFailed CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
public:
    bool anyFailed = false;
    int count = 0;

    // Of the list's value; none counts as an empty list.
    static ScheduledBadge of(const AsyncValue<QList<ScheduledMessage>> &list);

    bool operator==(const ScheduledBadge &other) const = default;
};

} // namespace vexlo
