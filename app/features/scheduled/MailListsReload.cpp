#include "features/scheduled/MailListsReload.h"

#include "core/state/ProviderContainer.h"

namespace vexlo {

MailListsReload MailListsReload::of(ProviderContainer &container)
{
    // The folder list and the message lists of the mail screens are wired in here, where the
    // providers of both areas are known.
    Q_UNUSED(container);
    return {};
}

} // namespace vexlo
