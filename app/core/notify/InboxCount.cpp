/*
 * Each folder list read ends the loading state, and the inbox count is taken from that list.
 */
#include "core/notify/InboxCount.h"

namespace vexlo {

void InboxCountNotifier::listRead(const std::optional<QList<Folder>> &folders)
{
    // A list that could not be read still ends loading, but with no count.
    setState(InboxCount{false, folders ? inboxUnread(*folders) : std::nullopt});
}

std::optional<qint64> inboxUnread(const QList<Folder> &folders)
{
    for (const Folder &folder : folders) {
        if (folder.slug() && folder.slug()->toLower() == QLatin1String("inbox"))
            return folder.unreadCount().value_or(0);
    }
    return std::nullopt;
}

const Provider<InboxCountNotifier> inboxCountProvider{
    [](ProviderContainer &) { return new InboxCountNotifier(); }, ProviderScope::session};

} // namespace vexlo
