#pragma once

#include "core/api/models/Folder.h"
#include "features/inbox/FolderRow.h"
#include "l10n/L.h"

#include <QList>
#include <QString>

namespace vexlo {

// The rows of the folder drawer in their fixed order: Inbox, My folders (with the user folders
// while open), Sent, the three inbox filters, Add mailbox, Drafts, Scheduled, Spam, Trash and
// Archive. Of each system slug only the first folder is listed; Spam is the first "spam"
// folder, else the first "junk" folder. A missing system folder has no row, except the inbox
// while the folder list could not be read: it is then offered as "inbox", the name the mail
// service knows it by, so that mail stays within reach beside the failure.
class FolderRows {
public:
    struct Input {
        QList<Folder> folders;
        QString currentFolder = QStringLiteral("inbox"); // a folder id or "@scheduled"
        QString filter = QStringLiteral("all"); // "all", "unread", "starred" or "attachments"
        bool myFoldersOpen = false;
        qint64 scheduledCount = 0; // open scheduled messages
        bool scheduledFailed = false; // an open scheduled message failed
        bool listFailed = false; // the folder list could not be read
    };

    static QList<FolderRow> build(const Input &input, const L &l);

    // The current folder is the inbox: the text "inbox", or the id of a listed folder whose
    // slug is exactly "inbox".
    static bool onInbox(const Input &input);
    // A folder row is active only without a filter, when its id or exact slug is the current
    // folder.
    static bool isActive(const Folder &folder, const Input &input);
};

} // namespace vexlo
