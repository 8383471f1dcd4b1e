#pragma once

#include <QLoggingCategory>

namespace vexlo {

// Local database work: failures that the caller goes on without are logged here.
Q_DECLARE_LOGGING_CATEGORY(lcDb)

} // namespace vexlo
