#pragma once

#include "core/api/models/Folder.h"
#include "l10n/L.h"

#include <QList>
#include <QString>

#include <optional>

namespace vexlo {

// The names of folders on screen.
class FolderNames {
public:
    // The id of the pseudo-folder that lists the scheduled messages.
    static QString scheduledId() { return QStringLiteral("@scheduled"); }

    // The folder's system slug in lower case ("inbox", "sent", "drafts", "trash", "spam",
    // "junk", "archive"), or none for a user folder. A folder without a slug is a user folder.
    static std::optional<QString> systemSlugOf(const Folder &folder);
    // The name of a system slug in any case ("junk" is named Spam), or none.
    static std::optional<QString> systemLabel(const QString &slug, const L &l);
    // The system name by its slug, else the display name the server sent, else the name.
    static QString folderLabel(const Folder &folder, const L &l);
    // The title of a folder id: Scheduled for the pseudo-folder; the system name when the id
    // is a system slug; the label of the first listed folder whose id or exact slug is `id`;
    // else the Mail text (for instance before the folder list has loaded).
    static QString folderTitle(const QString &id, const QList<Folder> &folders, const L &l);
};

} // namespace vexlo
