#pragma once

#include <QString>

// The install tag names this installation in the device name sent at sign-in.
namespace vexlo::installtag {

// Six characters of a to z and 0 to 9.
bool isValid(const QString &tag);

// Six characters drawn uniformly by the system's cryptographically secure generator from
// "abcdefghijkmnpqrstuvwxyz23456789" (no l, o, 0 or 1, which read alike).
QString draw();

} // namespace vexlo::installtag
