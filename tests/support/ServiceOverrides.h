#pragma once

#include "core/api/CorvaneApi.h"
#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/state/ProviderContainer.h"

#include <QPointer>
#include <QUrl>

namespace vexlo::test {

// Points the container's mail-service client and hosting-provider client at `origin` (the
// fake service), wired otherwise as the application wires them. Call before the first read.
inline void useService(ProviderContainer &container, const QUrl &origin)
{
    container.overrideWith(apiClientProvider, [origin](ProviderContainer &owner) {
        return newApiClient(owner, ApiClient::Config{origin});
    });
    container.overrideWith(corvaneApiProvider, [origin](ProviderContainer &owner) {
        QPointer<ProviderContainer> guard(&owner);
        return new CorvaneApi([guard] { return guard ? guard->read(lProvider)->state() : L(); },
                              CorvaneApi::Config{origin});
    });
}

} // namespace vexlo::test
