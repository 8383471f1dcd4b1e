/*
 * Returns a copy of this style, overwriting only the members set in `change` and keeping the
 * others as they are.
 */
#include "features/settings/SignatureStyle.h"

#include "core/state/CopyWith.h"

namespace vexlo {

SignatureStyle SignatureStyle::copyWith(const Change &change) const
{
    SignatureStyle next = *this;
    copywith::take(next.font, change.font);
    copywith::take(next.photoShape, change.photoShape);
    copywith::take(next.size, change.size);
    copywith::take(next.themeId, change.themeId);
    return next;
}

} // namespace vexlo
