/*
 * Maps each size to its scale factor, and gives 1.0 for any value outside the three enumerators.
 */
#include "features/settings/SignatureKinds.h"

namespace vexlo::signature {

double scaleOf(SignatureSize size)
{
    switch (size) {
    case SignatureSize::small:
        return 0.88;
    case SignatureSize::medium:
        return 1.0;
    case SignatureSize::large:
        return 1.15;
    }
    return 1.0;
}

} // namespace vexlo::signature
