/*
 * Loads the chat peers for whichever identity the session has and publishes them as an async
 * value. The session watch calls follow() on every change of the controller. follow() resets and
 * reloads only when the derived identity differs from the last one. reload() asks the API and
 * publishes its answer only while its request is the newest of the current session generation.
 */
#include "features/chat/ChatPeersNotifier.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"

#include <QPointer>

namespace vexlo {

using Peers = AsyncValue<ChatPeerList>;

ChatPeersNotifier::ChatPeersNotifier(ProviderContainer &container, Services services, QObject *parent)
    : StateNotifier(Peers{}, parent)
    , m_services(std::move(services))
    , m_session(container, authControllerProvider, this, [this] { follow(); })
{
    follow();
}

ChatPeersNotifier::Identity ChatPeersNotifier::identityOf(const AuthState &session)
{
    // An active mailbox wins over a company token, and its identity carries no token.
    if (session.activeEmail())
        return Identity{true, std::nullopt};
    // An empty company token counts as none.
    if (session.company() && !session.company()->token().isEmpty())
        return Identity{false, session.company()->token()};
    return Identity{};
}

void ChatPeersNotifier::follow()
{
    // The list of a session that has ended asks nothing more: the next session has its own.
    if (isDisposed())
        return;
    const AuthController *session = m_session.current();
    if (!session)
        return;
    const Identity identity = identityOf(session->state());
    // An unchanged identity keeps the list as it is and asks nothing.
    if (m_identity == identity)
        return;
    m_identity = identity;
    // Nothing of the earlier identity stays on screen.
    setState(Peers{});
    reload();
}

QCoro::Task<> ChatPeersNotifier::reload()
{
    // Each reload increases m_request and the guard holds that number, so an answer is dropped
    // once a newer request has started or the session generation has moved on.
    ++m_request;
    const AnswerGuard live(this, m_services.generation, &m_request);
    if (!live)
        co_return;
    // With no identity known yet, for example when no controller existed at construction, there is
    // neither a mailbox nor a token, and an empty list is published without a request.
    const Identity identity = m_identity.value_or(Identity{});
    if (!identity.mailbox && !identity.companyToken) {
        setState(Peers::of(ChatPeerList{}));
        co_return;
    }
    VexloApi *api = m_services.api();
    std::optional<ChatPeerList> peers;
    std::optional<ApiError> failure;
    try {
        // A mailbox identity passes std::nullopt as the token.
        peers = co_await api->chatPeers(identity.companyToken);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live)
        co_return;
    // A failure keeps the value shown before next to the error.
    live->setState(peers ? Peers::of(*peers) : Peers::failed(*failure, live->state().value));
}

const Provider<ChatPeersNotifier> chatPeersProvider{
    [](ProviderContainer &container) {
        QPointer<ProviderContainer> owner(&container);
        // The services hold a QPointer to the container, so the strings and the generation fall
        // back to defaults once the container is gone.
        return new ChatPeersNotifier(container, ChatPeersNotifier::Services{
                                                    [owner]() { return owner->read(apiProvider); },
                                                    [owner] { return owner ? owner->read(lProvider)->state() : L(); },
                                                    [owner] { return owner ? owner->sessionGeneration() : 0; },
                                                });
    },
    ProviderScope::session};

} // namespace vexlo
