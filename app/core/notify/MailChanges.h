#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QString>
#include <QStringList>

namespace vexlo {

// One change of mail made outside the mail lists: a send, a draft saved or deleted, a
// scheduled message sent, cancelled or changed.
struct MailChange {
    quint64 serial = 0;   // grows with every change
    QStringList folders;  // folder ids or system slugs ("sent", "drafts") whose lists are stale
    bool folderList = false; // the folder list (its counts) is stale too
};

// Where an area that changed mail on the server says so; the mail lists watch it and load
// again what it names. The area that changed the mail knows nothing of the lists.
class MailChangesNotifier : public StateNotifier<MailChange> {
    Q_OBJECT
public:
    using StateNotifier::StateNotifier;

    // The lists of `folders` (ids or slugs), and the folder list when `folderList`, are stale.
    void changed(const QStringList &folders, bool folderList = false);
};

extern const Provider<MailChangesNotifier> mailChangesProvider;

} // namespace vexlo
