#pragma once

#include "core/api/models/Folder.h"

#include <QList>
#include <QString>

namespace vexlo {

// The system folders a mail action or a list behaviour depends on.
enum class FolderKind { inbox, sent, drafts, trash, spam, archive };

// Finds system folders through the slugs of the loaded folder list, never through the text of
// a folder id: a server may call its trash "INBOX.Trash" and mark it with the slug "trash".
// Slugs compare in lower case; spam is the first "spam" folder, else the first "junk" folder.
class FolderKinds {
public:
    // The slug a kind is marked with ("trash").
    static QString slug(FolderKind kind);

    // The id of the folder of that kind, when the list holds one.
    static std::optional<QString> find(const QList<Folder> &folders, FolderKind kind);
    // The folder id to send as the target of a move: the found folder's id, else the kind's
    // slug, which the mail service accepts in place of a folder id.
    static QString target(const QList<Folder> &folders, FolderKind kind);
    // Whether the folder with this id is of that kind. A folder the list does not hold (the
    // list is not loaded yet, or the id is a slug itself) is judged by the id read as a slug.
    static bool is(const QList<Folder> &folders, const QString &folderId, FolderKind kind);

    // The key a folder's message list and its cached rows and bodies are kept under. The mail
    // service names the inbox in any case ("inbox" at start, "INBOX" in its folder list and
    // page meta): every spelling of it gives "INBOX", so one list and one cache serve it.
    // Every other folder id is its own key.
    static QString listKey(const QString &folderId);
    // Whether rows of that folder name their recipients instead of the sender: the sent and
    // the drafts folder.
    static bool outgoing(const QList<Folder> &folders, const QString &folderId);
};

} // namespace vexlo
