#pragma once

#include <QString>

#include <chrono>

namespace vexlo {

// m:ss: whole minutes without leading zeros, the remaining whole seconds in two digits
// (65 s is "1:05", 59.9 s "0:59", 61 min "61:00"). Below zero counts as zero.
QString formatDuration(std::chrono::milliseconds duration);

} // namespace vexlo
