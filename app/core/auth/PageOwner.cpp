/*
 * Works out which signed-in identity, a mailbox account or the company session, a page acts for,
 * and hands out the mail-service API bound to that identity's token. Owners exist only while the
 * session is at the loggedIn stage. key() names an owner by its kind, lowered address and a short
 * SHA-256 prefix of its token, and find() matches a name against every signed-in owner. apiSource
 * holds an owner's API in a QPointer, so a caller keeps working after that API is deleted by
 * falling back to the ended API or the vault's.
 */
#include "core/auth/PageOwner.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/auth/OwnerApis.h"
#include "core/state/ProviderContainer.h"

#include <QCryptographicHash>
#include <QPointer>

namespace vexlo {

namespace {

// Addresses match without regard to case; the first matching account wins, and no match gives
// none.
std::optional<QString> tokenOfAccount(const AuthState &session, const QString &email)
{
    for (const StoredAccount &account : session.accounts()) {
        if (account.email().compare(email, Qt::CaseInsensitive) == 0)
            return account.token();
    }
    return std::nullopt;
}

} // namespace

std::optional<PageOwner> PageOwner::active(const AuthState &session)
{
    if (session.stage() != AuthStage::loggedIn)
        return std::nullopt;
    // An active email with no matching account falls through to the company session rather than to
    // none.
    if (session.activeEmail()) {
        const std::optional<QString> token = tokenOfAccount(session, *session.activeEmail());
        if (token)
            return PageOwner(Kind::mailbox, *session.activeEmail(), *token);
    }
    return company(session);
}

std::optional<PageOwner> PageOwner::company(const AuthState &session)
{
    if (session.stage() != AuthStage::loggedIn || !session.company())
        return std::nullopt;
    // The company owner has an empty email, so its key reads "company::" followed by the digest.
    return PageOwner(Kind::company, QString(), session.company()->token());
}

std::optional<PageOwner> PageOwner::active(ProviderContainer &container)
{
    return active(container.read(authControllerProvider)->state());
}

VexloApi *PageOwner::api(ProviderContainer &container) const
{
    return container.read(ownerApisProvider)->of(m_token);
}

QList<PageOwner> PageOwner::all(const AuthState &session)
{
    QList<PageOwner> owners;
    if (session.stage() != AuthStage::loggedIn)
        return owners;
    // Mailboxes come first in account order and the company session last, which is also the order
    // find() searches.
    for (const StoredAccount &account : session.accounts())
        owners.append(PageOwner(Kind::mailbox, account.email(), account.token()));
    if (const std::optional<PageOwner> companySession = company(session))
        owners.append(*companySession);
    return owners;
}

bool PageOwner::aliveIn(const AuthState &session) const
{
    if (session.stage() != AuthStage::loggedIn)
        return false;
    // A company owner stays alive only while that same token is open; a new company sign-in with
    // another token ends it.
    if (m_kind == Kind::company)
        return session.company() && session.company()->token() == m_token;
    // The mailbox is looked up by address and its current token must equal the one taken, so a
    // sign-in again with a new token ends this owner; a missing account gives none, which never
    // equals a token.
    return tokenOfAccount(session, m_email) == m_token;
}

bool PageOwner::activeIn(const AuthState &session) const
{
    const std::optional<PageOwner> now = active(session);
    // Compared by key, so kind, lowered address and token digest must all match.
    return now && now->key() == key();
}

QString PageOwner::key() const
{
    // A short one-way digest tells sign-ins apart without carrying the token to the screens.
    const QByteArray digest =
        QCryptographicHash::hash(m_token.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    const QString kind = m_kind == Kind::company ? QStringLiteral("company") : QStringLiteral("mailbox");
    return kind + QLatin1Char(':') + m_email.toLower() + QLatin1Char(':') + QString::fromLatin1(digest);
}

VexloApi *activeOwnerApi(ProviderContainer &container)
{
    const std::optional<PageOwner> owner = PageOwner::active(container);
    // With nobody active the ended API is returned instead of null.
    return owner ? owner->api(container) : container.read(ownerApisProvider)->ended();
}

std::function<VexloApi *()> ownerApiSource(ProviderContainer &container)
{
    // False means that without an owner the source gives the ended API, never the vault's.
    return PageOwner::apiSource(container, PageOwner::active(container), false);
}

std::function<VexloApi *()> ownerApiSource(ProviderContainer &container, const QString &key)
{
    return PageOwner::apiSource(container, PageOwner::find(container, key), false);
}

std::optional<PageOwner> PageOwner::find(const AuthState &session, const QString &key)
{
    // No owner's key is empty, since each holds a kind and two colons, so an empty key can match
    // nothing.
    if (key.isEmpty())
        return std::nullopt;
    for (const PageOwner &owner : all(session)) {
        if (owner.key() == key)
            return owner;
    }
    return std::nullopt;
}

std::optional<PageOwner> PageOwner::find(ProviderContainer &container, const QString &key)
{
    return find(container.read(authControllerProvider)->state(), key);
}

std::function<VexloApi *()> PageOwner::apiSource(ProviderContainer &container, const std::optional<PageOwner> &owner,
                                                 bool vaultWithoutOwner)
{
    // The API is taken once, now; the lambda never reads the session again, so a later change of
    // the active identity does not move it.
    QPointer<VexloApi> api = owner ? owner->api(container) : nullptr;
    QPointer<ProviderContainer> source(&container);
    const bool vault = !owner && vaultWithoutOwner;
    return [api, source, vault]() -> VexloApi * {
        if (api)
            return api.data();
        // Once the container is gone the source gives null.
        if (!source)
            return nullptr;
        // The owner's API went with its session, or there is no owner: the vault's API where
        // asked for, else one that sends nothing.
        return vault ? source->read(apiProvider) : source->read(ownerApisProvider)->ended();
    };
}

} // namespace vexlo
