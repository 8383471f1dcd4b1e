#pragma once

#include <QObject>

namespace vexlo {

Q_NAMESPACE

// How a payment went. The hand-off yields only `cancel` and `unknown` (paid by the user's word,
// to be verified with the hosting provider); `success` and `fail` are definite outcomes.
enum class PaymentResult { success, fail, cancel, unknown };
Q_ENUM_NS(PaymentResult)

} // namespace vexlo
