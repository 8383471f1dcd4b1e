/*
 * Publishes each change with a serial one above the last, so a repeat of the same folders still
 * counts as a new state.
 */
#include "core/notify/MailChanges.h"

namespace vexlo {

void MailChangesNotifier::changed(const QStringList &folders, bool folderList)
{
    setState(MailChange{state().serial + 1, folders, folderList});
}

const Provider<MailChangesNotifier> mailChangesProvider{
    [](ProviderContainer &) { return new MailChangesNotifier(); }};

} // namespace vexlo
