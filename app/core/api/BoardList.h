#pragma once

#include "core/api/models/TaskBoard.h"

#include <QList>
#include <QStringList>

namespace vexlo {

// The task boards the user sees, in server order, with the domains whose boards the user
// manages and the number of the user's open personal to-dos.
struct BoardList {
    QList<TaskBoard> boards;
    QStringList managed;
    qint64 personalOpen = 0;
};

} // namespace vexlo
