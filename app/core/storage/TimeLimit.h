#pragma once

#include "core/platform/KeychainItem.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace vexlo {

// The keychain's answer to an operation already started, or none when it did not come within
// `limit`. The operation goes on after a time-out; its late answer is dropped.
QCoro::Task<std::optional<KeychainResult>> answerWithin(QCoro::Task<KeychainResult> operation,
                                                        std::chrono::milliseconds limit);

} // namespace vexlo
