/*
 * Builds the session-scoped family that gives one MessageController per MessageRef, together with
 * the services it uses. The api is read once when the services are built. The other three services
 * read the container through a guarded pointer on each call and fall back to defaults once it is
 * gone.
 */
#include "features/mail/MessageController.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LNotifier.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/RemoteImages.h"

namespace vexlo {

namespace {

// The fallback when the container is gone: a fetch then asks for no remote images.
QCoro::Task<bool> imagesBlocked() { co_return false; }

} // namespace

const Family<MessageController, MessageRef> messageProvider{
    [](ProviderContainer &container, const MessageRef &ref) {
        return new MessageController(container, ref, MessageController::servicesOf(container));
    },
    ProviderScope::session};

MessageController::Services MessageController::servicesOf(ProviderContainer &container)
{
    QPointer<ProviderContainer> owner(&container);
    return Services{
        container.read(apiProvider),
        [owner] { return owner && owner->read(authControllerProvider)->state().isManagerView(); },
        [owner] { return owner ? vexlo::remoteImagesOn(*owner) : imagesBlocked(); },
        [owner] { return owner ? owner->read(lProvider)->state() : L(); },
    };
}

} // namespace vexlo
