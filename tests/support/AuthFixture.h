#pragma once

#include "core/api/CorvaneApi.h"
#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/auth/PageOwner.h"
#include "core/i18n/LNotifier.h"
#include "core/state/ProviderContainer.h"
#include "core/storage/SecureStore.h"
#include "core/storage/StoredAccount.h"
#include "support/Await.h"
#include "support/FakeService.h"
#include "support/TestPlatform.h"
#include "support/VaultFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vexlo::test {

// A session controller in a container over the fake keychain, talking to the fake service
// (mail service and hosting provider on one origin) through a real client wired as the
// application wires it. `seed` writes the vault before `start` builds the controller, which
// restores from it.
struct AuthFixture {
    AuthFixture()
        : store(container.read(secureStoreProvider))
        , client(newApiClient(
              *store, [this] { return auth.get(); }, [this] { return strings(); },
              ApiClient::Config{service.origin()}))
        , api(std::make_unique<VexloApi>(*client))
        , corvane(std::make_unique<CorvaneApi>([this] { return strings(); },
                                               CorvaneApi::Config{service.origin()}))
    {
    }

    ~AuthFixture()
    {
        // Let what a test left waiting run out before the keychain goes.
        platform.keychain.stall = false;
        platform.keychain.release();
    }

    L strings() { return container.read(lProvider)->state(); }

    // Puts `vault` in place, then builds the controller.
    AuthController &start(const QJsonObject &vault)
    {
        seed(vault);
        return start();
    }

    // Builds the controller and waits until it has restored the session from the vault.
    AuthController &start()
    {
        auth = std::make_unique<AuthController>(
            container, AuthController::Services{*store, *client, *api, *corvane, [this] { return strings(); }});
        if (auth->state().stage() == AuthStage::checking) {
            QSignalSpy restored(auth.get(), &Notifier::stateChanged);
            restored.wait(5000);
        }
        return *auth;
    }

    const AuthState &state() const { return auth->state(); }

    // Runs an operation of the controller to its end.
    template <class T>
    T run(QCoro::Task<T> task)
    {
        return await(std::move(task));
    }

    // Puts a vault in place the way an earlier run left it.
    void seed(const QJsonObject &members)
    {
        QJsonObject stamped = members;
        stamped.insert(QStringLiteral("vexlo.build"), Env::version());
        platform.keychain.items.insert(QStringLiteral("vexlo.vault"),
                                       QJsonDocument(stamped).toJson(QJsonDocument::Compact));
    }

    // The vault item as the keychain holds it now.
    QJsonObject vault() const
    {
        return QJsonDocument::fromJson(platform.keychain.items.value(QStringLiteral("vexlo.vault"))).object();
    }

    // Scripts an answer of the mail service ("/api/v1" + path) or the hosting provider
    // ("/api/mobile" + path).
    void onMail(const QByteArray &method, const QString &path, FakeReply reply)
    {
        service.on(method, QStringLiteral("/api/v1") + path, std::move(reply));
    }
    void onProvider(const QByteArray &method, const QString &path, FakeReply reply)
    {
        service.on(method, QStringLiteral("/api/mobile") + path, std::move(reply));
    }
    int mailCount(const QByteArray &method, const QString &path) const
    {
        return service.count(method, QStringLiteral("/api/v1") + path);
    }
    // The requests sent to a mail-service path, in order.
    QList<RecordedRequest> mailRequests(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.path == QStringLiteral("/api/v1") + path)
                found.append(request);
        }
        return found;
    }

    TestPlatform platform;
    ProviderContainer container{platform.services()};
    FakeService service;
    SecureStore *store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<VexloApi> api;
    std::unique_ptr<CorvaneApi> corvane;
    std::unique_ptr<AuthController> auth;
};

// The "vexlo.company" text of a session.
inline QString companyText(const CompanySession &session)
{
    return QString::fromUtf8(QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
}

// The vault members of stored mailboxes; the active one is also the last signed in.
inline QJsonObject mailboxes(const QList<StoredAccount> &accounts, const QString &active = {})
{
    QJsonObject members{{QStringLiteral("vexlo.accounts"), accountsText(accounts)}};
    if (!active.isEmpty()) {
        members.insert(QStringLiteral("vexlo.active"), active);
        members.insert(QStringLiteral("vexlo.email"), active);
    }
    return members;
}

// The vault members with a company session added.
inline QJsonObject with(QJsonObject members, const CompanySession &company)
{
    members.insert(QStringLiteral("vexlo.company"), companyText(company));
    return members;
}

inline QString optionalText(const std::optional<QString> &text) { return text.value_or(QString()); }

// The address of the state's company session; empty without one.
inline QString companyEmail(const AuthState &state) { return state.company() ? state.company()->email() : QString(); }

// The owner named "company" or by a mailbox's address, among those signed in.
inline std::optional<PageOwner> ownerNamed(const AuthState &session, const QString &name)
{
    for (const PageOwner &owner : PageOwner::all(session)) {
        const bool company = owner.kind() == PageOwner::Kind::company;
        if ((company && name == QLatin1String("company")) || (!company && owner.email() == name))
            return owner;
    }
    return std::nullopt;
}

inline QStringList domainNames(const CompanySession &session)
{
    QStringList names;
    for (const CompanyDomain &domain : session.domains())
        names.append(domain.domain());
    return names;
}

// Mailboxes and company sessions the session tests sign in.
namespace people {
inline const StoredAccount ann(QStringLiteral("ann@acme.az"), QStringLiteral("token-ann"), QStringLiteral("Ann"));
inline const StoredAccount bob(QStringLiteral("bob@acme.az"), QStringLiteral("token-bob"), QStringLiteral("Bob"));
// A company member's mailbox opened by a manager.
inline const StoredAccount cem(QStringLiteral("cem@acme.az"), QStringLiteral("token-cem"), std::nullopt, true);

// A company manager's own session.
inline CompanySession manager()
{
    const QJsonObject stored{
        {QStringLiteral("jwt"), QStringLiteral("jwt-boss")},
        {QStringLiteral("token"), QStringLiteral("company-token")},
        {QStringLiteral("email"), QStringLiteral("boss@acme.az")},
        {QStringLiteral("name"), QStringLiteral("Boss")},
        {QStringLiteral("company"), QStringLiteral("Acme")},
        {QStringLiteral("domains"), QJsonArray{QJsonObject{{QStringLiteral("domain"), QStringLiteral("acme.az")}}}},
    };
    return *CompanySession::parse(stored);
}

// The session a co-manager mailbox carries: the mailbox's own token.
inline CompanySession coManagerOf(const StoredAccount &account)
{
    const QJsonObject company{{QStringLiteral("name"), QStringLiteral("Acme")}, {QStringLiteral("co_manager"), true}};
    return CompanySession::coManagerOf(company, account.email(), std::nullopt, account.token());
}
} // namespace people

} // namespace vexlo::test
