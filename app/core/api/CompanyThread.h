#pragma once

#include "core/api/models/ChatMessage.h"

#include <QList>

namespace vexlo {

// One page of the chat between two members of the company (a manager's oversight), in server
// order, and whether older messages are left.
struct CompanyThread {
    QList<ChatMessage> messages;
    bool hasMore = false;
};

} // namespace vexlo
