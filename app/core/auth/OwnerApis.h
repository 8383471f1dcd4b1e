#pragma once

#include "core/state/Provider.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vexlo {

class ApiClient;
class AuthController;
class ProviderContainer;
class VexloApi;

// The mail-service APIs that act for one signed-in identity each (PageOwner::api). Each has a
// client of its own: every request carries the identity's token, and the service's refusal of
// that token ends that identity's session (AuthController::ownerRefused), as a refusal of the
// active account's token ends the active one.
//
// An API is released as soon as its token leaves the session state (a sign-out, an expiry, a
// company session ended or replaced): from then on it sends nothing and fails each request as a
// session that ended, and it is deleted once the requests it had already sent are answered.
// Whoever keeps an API across a wait holds it in a QPointer.
class OwnerApis : public QObject {
public:
    explicit OwnerApis(ProviderContainer &container, QObject *parent = nullptr);

    // The API that acts for the identity whose token is `token`; the ended API when no identity
    // signed in holds that token.
    VexloApi *of(const QString &token);
    // The API of an identity that is no longer signed in: it sends nothing, and every request
    // fails as a session that ended.
    VexloApi *ended() const { return m_ended; }

    // Whether an identity of the session state holds `token` (a mailbox or the company session).
    bool signedIn(const QString &token) const;

private:
    struct Owned {
        VexloApi *api = nullptr;
        ApiClient *client = nullptr;
    };

    Owned make(const QString &token);
    // Drops the API of every token that left the session state.
    void follow();
    // The service refused `token`: its identity's session ends, or, when that cannot be now,
    // the next refusal is reported again.
    void refused(const QString &token);
    // Deletes the API once no request of its client is waiting for an answer.
    static void retire(Owned owned);

    QPointer<ProviderContainer> m_container;
    QPointer<AuthController> m_auth;
    QHash<QString, Owned> m_apis;
    VexloApi *m_ended = nullptr;
};

// The process's owner APIs; they live as long as the container.
extern const Provider<OwnerApis> ownerApisProvider;

} // namespace vexlo
