#pragma once

#include <QString>

namespace vexlo {

// An amount of the hosting provider as the company screens write it (the caller appends
// " ₼"): a whole amount without decimals ("12"), any other with two ("12.50"), a point as the
// decimal separator and no grouping. The amount is rounded to whole minor units first, so
// 0.1 + 0.2 reads "0.30" and 9.999 reads "10.00". A value that is not finite reads "0".
QString money(double amount);

} // namespace vexlo
