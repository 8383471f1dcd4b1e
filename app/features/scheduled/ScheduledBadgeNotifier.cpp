/*
 * Keeps a ScheduledBadge in step with the session's scheduled list: the constructor and the
 * watch's callback run follow(), which recomputes it from the controller's state.
 */
#include "features/scheduled/ScheduledBadgeNotifier.h"

namespace vexlo {

ScheduledBadgeNotifier::ScheduledBadgeNotifier(ProviderContainer &container, QObject *parent)
    : StateNotifier(ScheduledBadge{}, parent), m_list(container, scheduledProvider, this, [this] { follow(); })
{
    follow();
}

void ScheduledBadgeNotifier::follow()
{
    if (const ScheduledController *list = m_list.current()) {
        const ScheduledBadge next = ScheduledBadge::of(list->state());
        // Only a changed badge is published, so listeners get no stateChanged for unchanged
        // counts.
        if (!(next == state()))
            setState(next);
    }
}

const Provider<ScheduledBadgeNotifier> scheduledBadgeProvider{
    [](ProviderContainer &container) { return new ScheduledBadgeNotifier(container); },
    ProviderScope::session};

} // namespace vexlo
