#pragma once

#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/state/ProviderContainer.h"
#include "features/settings/AccountValueNotifier.h"

#include <QPointer>

namespace vexlo {

// What an account-scoped notifier reads from the container: the mail-service client of the
// moment, the user's texts and the session generation.
template <class T>
typename AccountValueNotifier<T>::Services accountValueServices(ProviderContainer &container)
{
    QPointer<ProviderContainer> owner(&container);
    return {
        [owner]() { return owner->read(apiProvider); },
        [owner] { return owner ? owner->read(lProvider)->state() : L(); },
        [owner] { return owner ? owner->sessionGeneration() : 0; },
    };
}

} // namespace vexlo
