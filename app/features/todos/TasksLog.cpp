/*
 * Defines the vexlo.tasks logging category that the task feature logs through.
 */
#include "features/todos/TasksLog.h"

namespace vexlo {

Q_LOGGING_CATEGORY(lcTasks, "vexlo.tasks")

} // namespace vexlo
