#pragma once

#include "core/api/ChatPeerList.h"
#include "core/auth/AuthController.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/state/ProviderWatch.h"
#include "l10n/L.h"

#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class VexloApi;

// The colleagues the user can chat with and the total of unread chat messages. Loaded for the
// identity of the session: the active mailbox (with its own token), else the company session
// with its mail-service token; with neither, an empty list and 0 without a request. A change
// of that identity loads afresh (showing no earlier rows); reload() keeps what is shown until
// the answer comes. Only the newest request's answer is published.
class ChatPeersNotifier : public StateNotifier<AsyncValue<ChatPeerList>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
public:
    struct Services {
        std::function<VexloApi *()> api;
        std::function<L()> strings;
        std::function<quint64()> generation; // the container's session generation
    };

    // Follows the container's session controller; loads at once.
    ChatPeersNotifier(ProviderContainer &container, Services services, QObject *parent = nullptr);

    bool loading() const { return state().loading; }

    // Loads the peers again, keeping the current ones meanwhile.
    QCoro::Task<> reload();

    // The token of the chat calls: none for an active mailbox (the client's own), else the
    // company session's mail-service token; nothing to ask with neither.
    struct Identity {
        bool mailbox = false;
        std::optional<QString> companyToken;
        bool operator==(const Identity &) const = default;
    };
    static Identity identityOf(const AuthState &session);

private:
    void follow();

    Services m_services;
    quint64 m_request = 0;
    std::optional<Identity> m_identity;
    ProviderWatch<AuthController> m_session;
};

// The chat peers of the session's identity; rebuilt for every session.
extern const Provider<ChatPeersNotifier> chatPeersProvider;

} // namespace vexlo
