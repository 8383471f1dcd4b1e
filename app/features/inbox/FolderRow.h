#pragma once

#include <QString>

namespace vexlo {

// One row of the folder drawer, as FolderRows lays it out.
struct FolderRow {
    enum class Kind {
        folder,     // a folder of the mailbox (a user folder is indented)
        myFolders,  // the row that opens and closes the user folders
        filter,     // a quick filter of the inbox
        divider,
        addAccount,
        scheduled,  // the scheduled messages
    };

    Kind kind = Kind::folder;
    // Unique within the drawer: "folder:<id>", "filter:<filter>", "divider:<n>", "my-folders",
    // "add-account", "scheduled".
    QString key;
    QString folderId;   // folder rows
    QString filter;     // filter rows: "attachments", "starred" or "unread"
    QString label;
    QString icon;       // the plain icon; the filled one is icon + "_filled" where there is one
    bool active = false;
    bool bold = false;
    qint64 count = 0;   // the unread badge; 0 shows none
    bool offersEmpty = false;
    bool selectable = true; // whether a tap does anything
    bool expanded = false;  // "My folders" while open
    bool failed = false;    // the scheduled row: an open scheduled message was not sent
    int indent = 0;

    bool operator==(const FolderRow &) const = default;
};

} // namespace vexlo
