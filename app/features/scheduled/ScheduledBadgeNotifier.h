#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/state/ProviderWatch.h"
#include "features/scheduled/ScheduledBadge.h"
#include "features/scheduled/ScheduledController.h"

#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The badge of the current scheduled list, recomputed at every change of the list.
class ScheduledBadgeNotifier : public StateNotifier<ScheduledBadge> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(vexlo::ScheduledBadge state READ state NOTIFY stateChanged)
public:
    explicit ScheduledBadgeNotifier(ProviderContainer &container, QObject *parent = nullptr);

private:
    void follow();

    ProviderWatch<ScheduledController> m_list;
};

extern const Provider<ScheduledBadgeNotifier> scheduledBadgeProvider;

} // namespace vexlo
