#pragma once

#include <QDateTime>

namespace vexlo {

// The time of day; tests substitute a clock they control.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

} // namespace vexlo
