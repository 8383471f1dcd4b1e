#pragma once

#include "core/api/models/PersonLoad.h"
#include "core/api/models/TaskBoard.h"
#include "core/api/models/TodoItem.h"

#include <QList>

namespace vexlo {

// The tasks of a company domain under one filter, with the boards they sit on and each
// person's load, all in server order.
struct CompanyTaskOverview {
    QList<TodoItem> tasks;
    QList<TaskBoard> boards;
    QList<PersonLoad> people;
};

} // namespace vexlo
