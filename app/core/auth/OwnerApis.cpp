#include "core/auth/OwnerApis.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/errors/ApiError.h"
#include "core/state/ProviderContainer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace vexlo {

const Provider<OwnerApis> ownerApisProvider{[](ProviderContainer &container) { return new OwnerApis(container); }};

namespace {

// The token a request made for `token`'s identity carries: that token while the identity is
// signed in. Otherwise, and for the ended API (no token), nothing is sent: the request fails
// as a session that ended.
QCoro::Task<std::optional<QString>> ownerToken(QPointer<OwnerApis> apis, std::optional<QString> token,
                                               ApiClient::StringsSource strings)
{
    if (!token || !apis || !apis->signedIn(*token))
        throw ApiError(ApiErrorKind::unauthorized, (strings ? strings() : L()).errSession());
    co_return token;
}

// Whether a request of `client` still waits for its answer.
bool waiting(const ApiClient *client)
{
    const QList<QNetworkReply *> replies = client->findChildren<QNetworkReply *>();
    return std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *reply) { return reply->isRunning(); });
}

} // namespace

OwnerApis::OwnerApis(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container), m_auth(container.read(authControllerProvider))
{
    const ApiClient &shared = *container.read(apiClientProvider);
    const ApiClient::StringsSource strings = shared.stringsSource();
    auto *client = new ApiClient(
        {}, [strings] { return ownerToken(nullptr, std::nullopt, strings); }, strings, shared.config(), this);
    m_ended = new VexloApi(*client, this);
    connect(m_auth, &Notifier::stateChanged, this, &OwnerApis::follow);
}

VexloApi *OwnerApis::of(const QString &token)
{
    if (!signedIn(token))
        return m_ended;
    const auto found = m_apis.constFind(token);
    if (found != m_apis.cend())
        return found->api;
    const Owned made = make(token);
    m_apis.insert(token, made);
    return made.api;
}

bool OwnerApis::signedIn(const QString &token) const
{
    if (!m_auth || token.isEmpty())
        return false;
    const AuthState &session = m_auth->state();
    if (session.company() && session.company()->token() == token)
        return true;
    const QList<StoredAccount> &accounts = session.accounts();
    return std::any_of(accounts.cbegin(), accounts.cend(),
                       [&token](const StoredAccount &account) { return account.token() == token; });
}

OwnerApis::Owned OwnerApis::make(const QString &token)
{
    const ApiClient &shared = *m_container->read(apiClientProvider);
    const ApiClient::StringsSource strings = shared.stringsSource();
    QPointer<OwnerApis> self(this);
    auto *client = new ApiClient(
        [self, token] {
            if (self)
                self->refused(token);
        },
        [self, token, strings] { return ownerToken(self, token, strings); }, strings, shared.config());
    auto *api = new VexloApi(*client, this);
    client->setParent(api);
    return {api, client};
}

void OwnerApis::follow()
{
    for (auto it = m_apis.begin(); it != m_apis.end();) {
        if (signedIn(it.key())) {
            ++it;
            continue;
        }
        const Owned gone = it.value();
        it = m_apis.erase(it);
        retire(gone);
    }
}

void OwnerApis::refused(const QString &token)
{
    if (m_auth && m_auth->ownerRefused(token))
        return;
    // Nothing ended now (a sign-out runs): the next refusal of the token is reported again.
    const auto found = m_apis.constFind(token);
    if (found != m_apis.cend())
        found->client->resetSessionFlag();
}

void OwnerApis::retire(Owned owned)
{
    auto *network = owned.client->findChild<QNetworkAccessManager *>(QString(), Qt::FindDirectChildrenOnly);
    if (!network || !waiting(owned.client)) {
        owned.api->deleteLater();
        return;
    }
    // A request already sent is answered first; the step waiting for it resumes before the API goes.
    connect(network, &QNetworkAccessManager::finished, owned.api, [owned] {
        if (!waiting(owned.client))
            owned.api->deleteLater();
    });
}

} // namespace vexlo
