#pragma once

#include <QLoggingCategory>

namespace vexlo {

// Boards, groups and tasks: failures of steps nobody waits for are logged here.
Q_DECLARE_LOGGING_CATEGORY(lcTasks)

} // namespace vexlo
