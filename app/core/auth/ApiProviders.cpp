#include "core/auth/ApiProviders.h"

#include "core/api/VexloApi.h"
#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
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

// The vault's token for a request. With nobody signed in the request is not sent: it fails as a
// session that ended, so nothing a screen or a provider still asks for on its way out leaves
// without a token. The sign-in steps give their own empty token and never come here.
QCoro::Task<std::optional<QString>> sessionToken(QPointer<SecureStore> vault, ApiClient::StringsSource strings)
{
    std::optional<QString> token;
    if (vault)
        token = co_await vault->readToken();
    if (!token || token->isEmpty())
        throw ApiError(ApiErrorKind::unauthorized, (strings ? strings() : L()).errSession());
    co_return token;
}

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
    ApiClient::StringsSource texts = strings;
    return new ApiClient(
        [controller = std::move(controller)] {
            if (AuthController *current = controller ? controller() : nullptr)
                current->reportExpiry();
        },
        [vault, texts] { return sessionToken(vault, texts); }, std::move(strings), std::move(config));
}

} // namespace vexlo
