#pragma once

#include "core/api/models/Folder.h"

#include <QList>
#include <QString>

#include <functional>

namespace vexlo {

class ProviderContainer;

// What the scheduled list needs of the mail lists after a scheduled message changed: the
// folder list it currently holds, and a reload of the folder list or of one folder's messages.
// A member left empty does nothing (no folders).
struct MailListsReload {
    std::function<QList<Folder>()> folders;
    std::function<void()> reloadFolders;
    std::function<void(const QString &folderId)> reloadMailbox;

    // The mail lists of the container's mail screens.
    static MailListsReload of(ProviderContainer &container);
};

} // namespace vexlo
