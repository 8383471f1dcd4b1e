#pragma once

#include "core/api/models/ChatPeer.h"

#include <QList>

namespace vexlo {

// The chat list: the peers in server order and the total of unread chat messages.
struct ChatPeerList {
    QList<ChatPeer> peers;
    qint64 unreadTotal = 0;
};

} // namespace vexlo
