#pragma once

#include "core/api/models/Folder.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QList>

#include <optional>

namespace vexlo {

// The active mailbox's inbox unread count as its folder list says: loading until the list has
// been read in this session; then the count, or none when the list has no inbox or could not
// be read.
struct InboxCount {
    bool loading = true;
    std::optional<qint64> unread;
};

// Where the mail area tells what each folder list it reads for the active mailbox says of the
// inbox, so that a view showing that count (the account switcher) asks for no list of its own.
// A new session starts loading again.
class InboxCountNotifier : public StateNotifier<InboxCount> {
    Q_OBJECT
public:
    using StateNotifier::StateNotifier;

    // The folder list read for the active mailbox; none when it could not be read.
    void listRead(const std::optional<QList<Folder>> &folders);
};

// The unread count of the first folder whose slug is "inbox" in any case (0 when the folder
// has no count); none without such a folder.
std::optional<qint64> inboxUnread(const QList<Folder> &folders);

extern const Provider<InboxCountNotifier> inboxCountProvider;

} // namespace vexlo
