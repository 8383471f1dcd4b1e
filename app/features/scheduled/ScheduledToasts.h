#pragma once

#include "core/api/models/ScheduledMessage.h"
#include "l10n/L.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace vexlo {

class SnackHost;

// Runs `cancel` and reports how it went in a plain snack bar in place of the one shown: that
// the message stays in Drafts, or the service's refusal.
QCoro::Task<> cancelScheduledWithToast(SnackHost &messenger, L l,
                                       std::function<QCoro::Task<ScheduledMessage>()> cancel);

} // namespace vexlo
