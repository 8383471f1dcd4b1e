#pragma once

#include <QObject>

namespace vexlo {
namespace chatsend {
Q_NAMESPACE

// The local delivery state of a chat message.
enum class ChatSendState {
    sending, // queued on this device, not yet confirmed
    sent,    // confirmed by the server; every message read from an answer
    failed,  // the send failed and may be retried
};
Q_ENUM_NS(ChatSendState)

} // namespace chatsend

using chatsend::ChatSendState;

} // namespace vexlo
