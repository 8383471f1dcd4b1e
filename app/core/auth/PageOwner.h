#pragma once

#include "core/auth/AuthState.h"

#include <QString>

#include <functional>
#include <optional>

namespace vexlo {

class ProviderContainer;
class VexloApi;

// The identity a page or a piece of data belongs to: a mailbox account or the company session,
// with the token its requests carry. Taken once, when the page or its data is made, and never
// read again from the session: a page acts for its owner, whatever is active at the tap.
class PageOwner {
public:
    enum class Kind { mailbox, company };

    // The active identity: the active mailbox, else the company session; none when signed out.
    static std::optional<PageOwner> active(const AuthState &session);
    // The company session, when there is one.
    static std::optional<PageOwner> company(const AuthState &session);
    // Every identity signed in: each mailbox account, then the company session.
    static QList<PageOwner> all(const AuthState &session);
    // The active identity of the container's session.
    static std::optional<PageOwner> active(ProviderContainer &container);

    // A mail-service API that acts for this owner: every request carries its token, and the
    // service's refusal of it ends this owner's session, as a refusal of the active account's
    // token ends the active one. Once the owner is no longer signed in the API sends nothing
    // (each request fails as a session that ended) and goes soon after: a step that keeps it
    // across a wait holds it in a QPointer.
    VexloApi *api(ProviderContainer &container) const;

    Kind kind() const { return m_kind; }
    // The mailbox's address; empty for the company session.
    const QString &email() const { return m_email; }
    // The token of the identity as it was when the owner was taken.
    const QString &token() const { return m_token; }

    // Whether the identity still exists in `session` with the same token: a mailbox still
    // signed in, or the same company session (not ended, not replaced).
    bool aliveIn(const AuthState &session) const;
    // Whether it is the identity active in `session`.
    bool activeIn(const AuthState &session) const;

    // An opaque name of the identity for screens: equal for the same identity, different
    // after a sign-in again; it holds no token.
    QString key() const;

    // The identity named `key` (see key()) among those signed in to `session`; none when it
    // ended, or when `key` is empty.
    static std::optional<PageOwner> find(const AuthState &session, const QString &key);
    // The identity named `key` among those signed in to the container's session.
    static std::optional<PageOwner> find(ProviderContainer &container, const QString &key);
    // Where something made for `owner` reads its mail-service API: the owner's (see api()), and
    // one that sends nothing once the owner's session ended. Without an owner: the vault's API
    // when `vaultWithoutOwner`, else one that sends nothing.
    static std::function<VexloApi *()> apiSource(ProviderContainer &container,
                                                 const std::optional<PageOwner> &owner,
                                                 bool vaultWithoutOwner = true);

private:
    PageOwner(Kind kind, QString email, QString token)
        : m_kind(kind), m_email(std::move(email)), m_token(std::move(token)) {}

    Kind m_kind;
    QString m_email;
    QString m_token;
};

// Where something that acts for one identity reads its mail-service API: the API of the
// identity active now (every request carries its token, whatever is active later). Once that
// identity's session has ended, or when nobody is signed in, an API that sends nothing: each
// request fails as a session that ended.
std::function<VexloApi *()> ownerApiSource(ProviderContainer &container);
// Where a page's model reads its mail-service API: that of the owner named `key` (the key() its
// page was given), whatever is active at a tap; an API that sends nothing when no identity of
// that name is signed in, or once its session has ended.
std::function<VexloApi *()> ownerApiSource(ProviderContainer &container, const QString &key);
// The API of the identity active at the moment of the call, for what outlives a session and
// acts for whoever is active; with nobody signed in, an API that sends nothing.
VexloApi *activeOwnerApi(ProviderContainer &container);

} // namespace vexlo
