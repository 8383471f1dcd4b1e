#include "features/chat/ChatUnreadNotifier.h"

namespace vexlo {

using Unread = AsyncValue<qint64>;

ChatUnreadNotifier::ChatUnreadNotifier(ProviderContainer &container, QObject *parent)
    : StateNotifier(Unread{}, parent), m_peers(container, chatPeersProvider, this, [this] { follow(); })
{
    follow();
}

void ChatUnreadNotifier::follow()
{
    const ChatPeersNotifier *peers = m_peers.current();
    if (!peers)
        return;
    const AsyncValue<ChatPeerList> &source = peers->state();
    if (source.loading)
        setState(Unread{});
    else if (source.error)
        setState(Unread::failed(*source.error));
    else
        setState(Unread::of(source.value ? source.value->unreadTotal : 0));
}

const Provider<ChatUnreadNotifier> chatUnreadProvider{
    [](ProviderContainer &container) { return new ChatUnreadNotifier(container); },
    ProviderScope::session};

} // namespace vexlo
