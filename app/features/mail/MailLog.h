#pragma once

#include <QLoggingCategory>

namespace vexlo {

// The message list and the folder list: failures they go on without are logged here.
Q_DECLARE_LOGGING_CATEGORY(lcMail)

} // namespace vexlo
