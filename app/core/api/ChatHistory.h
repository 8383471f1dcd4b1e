#pragma once

#include "core/api/models/ChatMessage.h"

#include <QList>
#include <QString>

namespace vexlo {

// The messages with one peer in server order, and the user's own address as the server names
// it (empty when it does not).
struct ChatHistory {
    QList<ChatMessage> messages;
    QString me;
};

} // namespace vexlo
