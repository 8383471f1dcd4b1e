#pragma once

#include "core/widgets/SnackHost.h"
#include "l10n/L.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace vexlo {

// Runs a task operation and reports a refusal: its message goes to the snack host taken when
// the action started (so it shows even when the control that started it is gone, and nothing
// shows once the host is gone) and gives false; success gives true. A failure that is not an
// ApiError is reported as one (ApiError::of in `strings`), so every outcome gives an answer.
QCoro::Task<bool> runTaskActionWith(QPointer<SnackHost> snacks, L strings, QCoro::Task<> action);
// The same for a step nobody waits on.
QCoro::Task<> runReported(QPointer<SnackHost> snacks, L strings, QCoro::Task<> action);

} // namespace vexlo
