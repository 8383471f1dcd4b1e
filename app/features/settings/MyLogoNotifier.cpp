#include "features/settings/MyLogoNotifier.h"

#include "core/api/VexloApi.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

MyLogoNotifier::MyLogoNotifier(ProviderContainer &container, Services services, QObject *parent)
    : OwnImageNotifier(container, std::move(services),
                       Picture{
                           [](const AccountInfo &account) { return account.logoUrl(); },
                           [](VexloApi &api) { return api.logoBytes(); },
                           "own logo:",
                       },
                       parent)
{
}

const Provider<MyLogoNotifier> myLogoProvider{
    [](ProviderContainer &container) { return new MyLogoNotifier(container, ownImageServices(container)); },
    ProviderScope::session};

} // namespace vexlo
