#pragma once

#include "core/networking/ApiClient.h"
#include "core/state/Provider.h"

#include <functional>

namespace vexlo {

class AuthController;
class ProviderContainer;
class SecureStore;
class VexloApi;

// The process's mail-service client: the vault's token on each request, the texts in force,
// and refusals of the vault's token reported to the session controller.
extern const Provider<ApiClient> apiClientProvider;
// The typed mail-service API over apiClientProvider's client.
extern const Provider<VexloApi> apiProvider;

// The client as apiClientProvider builds it. `controller` is asked for the session controller
// at the moment of a refusal, not before: the controller itself needs the client, so it may
// not exist yet when the client is built.
ApiClient *newApiClient(SecureStore &store, std::function<AuthController *()> controller,
                        ApiClient::StringsSource strings,
                        ApiClient::Config config = ApiClient::defaultConfig());

// The client as apiClientProvider builds it for `container`, sending to `config`'s origin.
ApiClient *newApiClient(ProviderContainer &container, ApiClient::Config config);

} // namespace vexlo
