/*
 * Counts the open messages of the list's value and notes whether any of them failed; a list
 * without a value gives zero and no failure.
 */
#include "features/scheduled/ScheduledBadge.h"

namespace vexlo {

ScheduledBadge ScheduledBadge::of(const AsyncValue<QList<ScheduledMessage>> &list)
{
    ScheduledBadge badge;
    for (const ScheduledMessage &message : list.value.value_or(QList<ScheduledMessage>())) {
        if (!message.isOpen())
            continue;
        ++badge.count;
        badge.anyFailed = badge.anyFailed || message.isFailed();
    }
    return badge;
}

} // namespace vexlo
