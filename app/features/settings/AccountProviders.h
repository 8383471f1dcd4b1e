#pragma once

#include "core/auth/PageOwner.h"
#include "core/i18n/LNotifier.h"
#include "core/state/ProviderContainer.h"
#include "features/settings/AccountValueNotifier.h"

#include <QPointer>

namespace vexlo {

// What an account-scoped notifier reads from the container: the API of the account it is made
// for (one made with nobody signed in asks nothing), the user's texts and the session generation.
template <class T>
typename AccountValueNotifier<T>::Services accountValueServices(ProviderContainer &container)
{
    QPointer<ProviderContainer> owner(&container);
    return {
        ownerApiSource(container),
        [owner] { return owner ? owner->read(lProvider)->state() : L(); },
        [owner] { return owner ? owner->sessionGeneration() : 0; },
    };
}

} // namespace vexlo
