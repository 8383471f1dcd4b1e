#include "core/cache/DbLog.h"

namespace vexlo {

Q_LOGGING_CATEGORY(lcDb, "vexlo.db")

} // namespace vexlo
