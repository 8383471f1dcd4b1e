#pragma once

#include "core/api/models/MessageSummary.h"
#include "core/api/models/MoveResult.h"

#include <QList>

namespace vexlo {

// Rows a move took out of a list, with the server's answer to the move.
struct MovedMessages {
    QList<MessageSummary> rows;
    MoveResult answer;
};

} // namespace vexlo
