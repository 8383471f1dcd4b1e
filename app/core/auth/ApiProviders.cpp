/*
 * Registers the providers for the mail-service client and its typed API, and builds the client
 * from callbacks rather than direct references. The container overload looks the session
 * controller and strings up through the container only when called. The store overload adds the
 * vault's token read and the expiry report. Each callback holds a QPointer, so once its owner is
 * gone it gives no controller, default strings or no token.
 */
#include "core/auth/ApiProviders.h"

#include "core/api/VexloApi.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LNotifier.h"
#include "core/state/ProviderContainer.h"
#include "core/storage/SecureStore.h"

#include <QPointer>

namespace vexlo {

const Provider<ApiClient> apiClientProvider{
    [](ProviderContainer &container) { return newApiClient(container, ApiClient::defaultConfig()); }};

const Provider<VexloApi> apiProvider{
    [](ProviderContainer &container) { return new VexloApi(*container.read(apiClientProvider)); }};

namespace {

// A finished task with no token, for requests made after the vault is gone.
QCoro::Task<std::optional<QString>> noToken() { co_return std::nullopt; }

} // namespace

ApiClient *newApiClient(ProviderContainer &container, ApiClient::Config config)
{
    QPointer<ProviderContainer> owner(&container);
    return newApiClient(
        *container.read(secureStoreProvider),
        [owner]() -> AuthController * { return owner ? owner->read(authControllerProvider) : nullptr; },
        [owner] { return owner ? owner->read(lProvider)->state() : L(); }, std::move(config));
}

ApiClient *newApiClient(SecureStore &store, std::function<AuthController *()> controller,
                        ApiClient::StringsSource strings, ApiClient::Config config)
{
    QPointer<SecureStore> vault(&store);
    return new ApiClient(
        [controller = std::move(controller)] {
            if (AuthController *current = controller ? controller() : nullptr)
                current->reportExpiry();
        },
        [vault] { return vault ? vault->readToken() : noToken(); }, std::move(strings), std::move(config));
}

} // namespace vexlo
