#pragma once

#include "core/api/CorvaneApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LNotifier.h"
#include "core/state/ProviderContainer.h"
#include "core/storage/SecureStore.h"
#include "support/AuthFixture.h"
#include "support/FakeService.h"
#include "support/QuickScene.h"
#include "support/ServiceOverrides.h"
#include "support/TestPlatform.h"

#include <QPointer>
#include <QSignalSpy>

#include <chrono>

namespace vexlo::test {

// Makes the container's mail-service client and hosting-provider client talk to the fake
// service; everything else the container builds as the application does. Call it before the
// first read of either client.
inline void routeToFake(ProviderContainer &container, FakeService &service)
{
    useService(container, service.origin());
}

// Puts a vault item in the fake keychain the way an earlier run left it.
inline void seedVault(FakeKeychain &keychain, const QJsonObject &members)
{
    QJsonObject stamped = members;
    stamped.insert(QStringLiteral("vexlo.build"), Env::version());
    keychain.items.insert(QStringLiteral("vexlo.vault"), QJsonDocument(stamped).toJson(QJsonDocument::Compact));
}

// Makes "/auth/me" answer each token "token-<name>" with the mailbox <name>@acme.az, after
// `delay`, and refuse the tokens in `refused`.
inline void answerMeByToken(FakeService &service, const QStringList &refused = {},
                            std::chrono::milliseconds delay = std::chrono::milliseconds(0))
{
    service.on("GET", QStringLiteral("/api/v1/auth/me"), [refused, delay](const RecordedRequest &request) {
        const QString token = QString::fromLatin1(request.header("authorization")).section(' ', 1);
        const QJsonObject account{{"email", token.section('-', 1) + "@acme.az"}};
        FakeReply reply = refused.contains(token)
                              ? FakeReply::json(401, QJsonObject{{"message", "Unauthenticated."}})
                              : FakeReply::data(QJsonObject{{"account", account}});
        reply.delay = delay;
        return reply;
    });
}

// Reads the container's session controller and waits until it has restored the session.
inline AuthController &restoredSession(ProviderContainer &container)
{
    AuthController *auth = container.read(authControllerProvider);
    if (auth->state().stage() == AuthStage::checking) {
        QSignalSpy restored(auth, &Notifier::stateChanged);
        restored.wait(5000);
    }
    return *auth;
}

// Signs the scene in from `vault`, as an earlier run left it: seeds the vault and waits until
// the session is restored.
inline AuthController &signedIn(QuickScene &scene, const QJsonObject &vault)
{
    seedVault(scene.platform().keychain, vault);
    return restoredSession(scene.container());
}

// Ann signed in over the scene, her mailbox the only one stored.
inline AuthController &annSignedIn(QuickScene &scene)
{
    return signedIn(scene, mailboxes({people::ann}, people::ann.email()));
}

// The whole application state of one process, over the fake keychain and the fake service:
// the session controller restores from the vault that `start` is given.
struct SessionFixture {
    SessionFixture() { routeToFake(container, service); }

    AuthController &start(const QJsonObject &vault)
    {
        seedVault(platform.keychain, vault);
        return restoredSession(container);
    }

    void onMail(const QByteArray &method, const QString &path, FakeReply reply)
    {
        service.on(method, QStringLiteral("/api/v1") + path, std::move(reply));
    }
    void onMail(const QByteArray &method, const QString &path, FakeService::Handler handler)
    {
        service.on(method, QStringLiteral("/api/v1") + path, std::move(handler));
    }
    int mailCount(const QByteArray &method, const QString &path) const
    {
        return service.count(method, QStringLiteral("/api/v1") + path);
    }

    TestPlatform platform;
    FakeService service;
    ProviderContainer container{platform.services()};
};

} // namespace vexlo::test
