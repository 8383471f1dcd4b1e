#include "features/settings/MyAvatarNotifier.h"

#include "core/api/VexloApi.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

MyAvatarNotifier::MyAvatarNotifier(ProviderContainer &container, Services services, QObject *parent)
    : OwnImageNotifier(container, std::move(services),
                       Picture{
                           [](const AccountInfo &account) { return account.avatarUrl(); },
                           [](VexloApi &api) { return api.avatarBytes(); },
                           "own photo:",
                       },
                       parent)
{
}

const Provider<MyAvatarNotifier> myAvatarProvider{
    [](ProviderContainer &container) { return new MyAvatarNotifier(container, ownImageServices(container)); },
    ProviderScope::session};

} // namespace vexlo
