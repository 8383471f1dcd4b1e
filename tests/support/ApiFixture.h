#pragma once

#include "core/api/VexloApi.h"
#include "core/networking/ApiClient.h"
#include "l10n/L.h"
#include "support/FakeService.h"

#include <QString>

#include <optional>

namespace vexlo::test {

// The fake mail service, a real client that sends to it, and the typed API on top. The vault
// holds "vault-token"; `expiries` counts the sessions the client ended.
struct ApiFixture {
    FakeService service;
    std::optional<QString> vaultToken = QStringLiteral("vault-token");
    int expiries = 0;
    ApiClient client;
    VexloApi api{client};

    ApiFixture()
        : client(
              [this] { ++expiries; },
              [this]() -> QCoro::Task<std::optional<QString>> {
                  // A copy: GCC 12 moves from a member named in co_return.
                  std::optional<QString> token = vaultToken;
                  co_return token;
              },
              [] { return L(LEn()); }, ApiClient::Config{service.origin()})
    {
    }

    // Scripts the answer to a path under the API's base path.
    void on(const QByteArray &method, const QString &path, FakeReply reply)
    {
        service.on(method, QStringLiteral("/api/v1") + path, std::move(reply));
    }
    void on(const QByteArray &method, const QString &path, FakeService::Handler handler)
    {
        service.on(method, QStringLiteral("/api/v1") + path, std::move(handler));
    }
};

} // namespace vexlo::test
