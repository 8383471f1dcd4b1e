/*
 * Clamps a text scale to 0.9 through 1.6, with non-finite input giving 1.0; appliedTextScale
 * therefore yields 1.0.
 */
#include "core/theme/TextScale.h"

#include <algorithm>
#include <cmath>

namespace vexlo {

double clampTextScale(double systemScale)
{
    if (!std::isfinite(systemScale))
        return 1.0;
    return std::clamp(systemScale, 0.9, 1.6);
}

double appliedTextScale()
{
    return clampTextScale(1.0);
}

} // namespace vexlo
