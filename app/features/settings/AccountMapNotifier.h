#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/storage/StoredAccount.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class AuthController;
class ProviderContainer;
class VexloApi;

// A map from each signed-in mailbox's address (as stored) to one value fetched with that
// mailbox's own token. All mailboxes are asked at once and the map is published when every
// answer is in; a mailbox whose request fails has no entry. The map is computed again when a
// mailbox is added, removed or renamed; when only the session key changes (a switch), only the
// active mailbox is asked again and the others keep their entries, so nothing is sent with the
// token of a mailbox that was left. Meanwhile the previous map stays, and the answers of an
// earlier computation are dropped.
class AccountMapNotifier : public StateNotifier<QVariantMap> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it through the account switcher")
    Q_PROPERTY(QVariantMap state READ state NOTIFY stateChanged)
public:
    // One mailbox's entry, or none to leave it out. Must not throw.
    using Fetch = std::function<QCoro::Task<std::optional<QVariant>>(VexloApi &, StoredAccount)>;

    // With fewer than `minimumAccounts` mailboxes the map is empty and nothing is asked.
    AccountMapNotifier(AuthController &auth, VexloApi &api, Fetch fetch, int minimumAccounts = 1,
                       QObject *parent = nullptr);

    // Computations started so far (one at construction, one per change that matters).
    int computations() const { return int(m_tag); }

private:
    void follow();
    // Asks every mailbox, or only the active one while the others keep their entries.
    void recompute(bool onlyActive = false);
    static QCoro::Task<> compute(QPointer<AccountMapNotifier> self, VexloApi *api, Fetch fetch,
                                 quint64 tag, QList<StoredAccount> accounts, QVariantMap kept);

    QPointer<AuthController> m_auth;
    VexloApi &m_api;
    Fetch m_fetch;
    int m_minimum;
    QList<StoredAccount> m_accounts;
    int m_sessionKey = 0;
    quint64 m_tag = 0;
};

// The unread count of the mailbox's inbox (see inboxUnread), asked for with its token; none
// without an inbox or when the request fails.
QCoro::Task<std::optional<QVariant>> inboxUnreadOf(VexloApi &api, StoredAccount account);
// The same, where the active mailbox's count is the one its folder list says as the mail area
// reads it (one request for both); asked for as above only when no list has come within a
// while. None once the session it was asked in has ended.
QCoro::Task<std::optional<QVariant>> inboxUnreadIn(QPointer<ProviderContainer> owner, VexloApi &api,
                                                   StoredAccount account);
// The bytes of the mailbox's avatar picture; none when the request fails.
QCoro::Task<std::optional<QVariant>> avatarOf(VexloApi &api, StoredAccount account);

// Inbox unread counts of every signed-in mailbox (qint64 values), by inboxUnreadIn.
extern const Provider<AccountMapNotifier> accountUnreadProvider;
// Avatar pictures (QByteArray values); empty with fewer than two mailboxes.
extern const Provider<AccountMapNotifier> accountAvatarsProvider;

} // namespace vexlo
