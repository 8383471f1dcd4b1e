#include "features/scheduled/MailListsReload.h"

#include "core/state/ProviderContainer.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailboxController.h"

#include <QPointer>

namespace vexlo {

MailListsReload MailListsReload::of(ProviderContainer &container)
{
    QPointer<ProviderContainer> owner(&container);
    MailListsReload lists;
    lists.folders = [owner]() -> QList<Folder> {
        return owner ? owner->read(foldersProvider)->state().folders : QList<Folder>();
    };
    lists.reloadFolders = [owner] {
        if (owner)
            owner->invalidate(foldersProvider);
    };
    // Only a list somebody holds is loaded again: a folder nobody shows is read fresh when it is
    // opened. A system folder may be named by its slug ("sent"): the loaded folder list gives the
    // id its list is kept under.
    lists.reloadMailbox = [owner](const QString &folderId) {
        if (!owner)
            return;
        QString key = folderId;
        if (!owner->contains(mailboxProvider, key) && owner->contains(foldersProvider)) {
            for (const Folder &folder : owner->read(foldersProvider)->state().folders) {
                if (folder.slug() && folder.slug()->compare(folderId, Qt::CaseInsensitive) == 0) {
                    key = folder.id();
                    break;
                }
            }
        }
        if (owner->contains(mailboxProvider, key))
            owner->read(mailboxProvider, key)->refreshNow();
    };
    return lists;
}

} // namespace vexlo
