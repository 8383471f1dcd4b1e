#pragma once

namespace vexlo {

// The system's text scaling as the application applies it: never below 0.9 or above 1.6, so
// that layouts neither shrink text out of reach nor break under very large type.
double clampTextScale(double systemScale);

// The text scaling screens apply: the system's, clamped. Qt scales the whole interface by the
// desktop's factor itself; no separate text factor reaches it.
double appliedTextScale();

} // namespace vexlo
