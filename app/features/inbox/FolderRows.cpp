/*
 * Lays out the drawer's rows from the input in a single pass. build splits the folders into user
 * folders (those without a system slug) and system folders, then appends rows to a RowList in a
 * fixed order. folderRow fills the fields shared by all folder rows, and isActive and onInbox
 * decide which row is highlighted. RowList numbers the dividers so that each key is unique.
 */
#include "features/inbox/FolderRows.h"

#include "features/mail/FolderNames.h"

#include <QJsonObject>

#include <optional>

namespace vexlo {

namespace {

const QString allFilter = QStringLiteral("all");

// Returns the first match in the server's order. A later folder with the same system slug gets no
// row at all, because it is not a user folder either.
std::optional<Folder> firstWithSlug(const QList<Folder> &folders, const QString &slug)
{
    for (const Folder &folder : folders) {
        if (FolderNames::systemSlugOf(folder) == slug)
            return folder;
    }
    return std::nullopt;
}

FolderRow folderRow(const Folder &folder, const QString &icon, const FolderRows::Input &input,
                    const L &l)
{
    FolderRow row;
    row.kind = FolderRow::Kind::folder;
    row.key = QStringLiteral("folder:") + folder.id();
    row.folderId = folder.id();
    row.label = FolderNames::folderLabel(folder, l);
    row.icon = icon;
    row.active = FolderRows::isActive(folder, input);
    // A missing unread count counts as 0, and negative counts are clamped to 0.
    row.count = qMax<qint64>(0, folder.unreadCount().value_or(0));
    // A row is bold when it is active or has unread mail.
    row.bold = row.active || row.count > 0;
    row.selectable = folder.selectable();
    return row;
}

class RowList {
public:
    void add(FolderRow row) { m_rows.append(std::move(row)); }
    void divider(int indent)
    {
        FolderRow row;
        row.kind = FolderRow::Kind::divider;
        // Pre-increment numbers the dividers from 1: the first is "divider:1" and the second
        // "divider:2".
        row.key = QStringLiteral("divider:") + QString::number(++m_dividers);
        row.selectable = false;
        row.indent = indent;
        m_rows.append(row);
    }
    QList<FolderRow> rows() const { return m_rows; }

private:
    QList<FolderRow> m_rows;
    int m_dividers = 0;
};

} // namespace

bool FolderRows::onInbox(const Input &input)
{
    // The literal "inbox" counts even when no listed folder has that id. The slug comparison below
    // is exact and case-sensitive.
    if (input.currentFolder == QLatin1String("inbox"))
        return true;
    for (const Folder &folder : input.folders) {
        if (folder.id() == input.currentFolder && folder.slug() == QStringLiteral("inbox"))
            return true;
    }
    return false;
}

bool FolderRows::isActive(const Folder &folder, const Input &input)
{
    // Any filter other than "all" makes no folder row active; a filter row is highlighted instead.
    if (input.filter != allFilter)
        return false;
    if (folder.id() == input.currentFolder)
        return true;
    // Matching the slug lets the current folder "inbox" activate the folder whose slug is "inbox"
    // even when its id differs.
    return folder.slug() && *folder.slug() == input.currentFolder;
}

QList<FolderRow> FolderRows::build(const Input &input, const L &l)
{
    QList<Folder> userFolders;
    for (const Folder &folder : input.folders) {
        if (!FolderNames::systemSlugOf(folder))
            userFolders.append(folder);
    }
    std::optional<Folder> spam = firstWithSlug(input.folders, QStringLiteral("spam"));
    // Spam falls back to the first "junk" folder only when no "spam" folder is listed.
    if (!spam)
        spam = firstWithSlug(input.folders, QStringLiteral("junk"));

    RowList rows;
    const auto system = [&](const std::optional<Folder> &folder, const QString &icon,
                            bool offersEmpty) {
        if (!folder)
            return;
        FolderRow row = folderRow(*folder, icon, input, l);
        // Emptying is offered only where the caller passes true (Spam and Trash) and only when the
        // total count is above 0; a missing total counts as empty.
        row.offersEmpty = offersEmpty && folder->totalCount().value_or(0) > 0;
        rows.add(row);
    };

    std::optional<Folder> inboxFolder = firstWithSlug(input.folders, QStringLiteral("inbox"));
    if (!inboxFolder && input.listFailed)
        inboxFolder = Folder::parse(QJsonObject{{QStringLiteral("id"), QStringLiteral("inbox")},
                                                {QStringLiteral("name"), QStringLiteral("inbox")},
                                                {QStringLiteral("slug"), QStringLiteral("inbox")}});
    system(inboxFolder, QStringLiteral("inbox"), false);

    if (!userFolders.isEmpty()) {
        qint64 unread = 0;
        for (const Folder &folder : userFolders)
            unread += qMax<qint64>(0, folder.unreadCount().value_or(0));
        FolderRow mine;
        mine.kind = FolderRow::Kind::myFolders;
        mine.key = QStringLiteral("my-folders");
        mine.label = l.folderMyFolders();
        mine.icon = QStringLiteral("folder");
        mine.bold = unread > 0;
        // Closed, the row shows the sum of the user folders' unread counts, e.g. 2 + 5 gives 7.
        // Open, it shows 0 because each folder shows its own count, but it stays bold.
        mine.count = input.myFoldersOpen ? 0 : unread;
        mine.expanded = input.myFoldersOpen;
        rows.add(mine);
        if (input.myFoldersOpen) {
            for (const Folder &folder : userFolders) {
                FolderRow row = folderRow(folder, QStringLiteral("folder"), input, l);
                row.indent = 24;
                rows.add(row);
            }
        }
    }

    system(firstWithSlug(input.folders, QStringLiteral("sent")), QStringLiteral("send"), false);

    const struct {
        const char *filter;
        QString label;
        const char *icon;
    } filters[] = {
        {"attachments", l.folderWithAttachments(), "attach_file"},
        {"starred", l.folderStarred(), "star_border"},
        {"unread", l.folderUnread(), "mark_email_unread"},
    };
    const bool inbox = onInbox(input);
    for (const auto &entry : filters) {
        FolderRow row;
        row.kind = FolderRow::Kind::filter;
        row.filter = QString::fromLatin1(entry.filter);
        row.key = QStringLiteral("filter:") + row.filter;
        row.label = entry.label;
        row.icon = QString::fromLatin1(entry.icon);
        // A filter row is active only on the inbox with its own filter. For example, on "sent"
        // with filter "unread", neither a filter row nor a folder row is active.
        row.active = inbox && input.filter == row.filter;
        row.bold = row.active;
        rows.add(row);
    }

    rows.divider(16);
    FolderRow add;
    add.kind = FolderRow::Kind::addAccount;
    add.key = QStringLiteral("add-account");
    add.label = l.folderAddMailbox();
    add.icon = QStringLiteral("person_add");
    rows.add(add);
    rows.divider(16);

    system(firstWithSlug(input.folders, QStringLiteral("drafts")), QStringLiteral("description"), false);

    FolderRow scheduled;
    scheduled.kind = FolderRow::Kind::scheduled;
    scheduled.key = QStringLiteral("scheduled");
    scheduled.folderId = FolderNames::scheduledId();
    scheduled.label = l.folderScheduled();
    scheduled.icon = QStringLiteral("schedule");
    // The Scheduled row is matched by id alone, and its count is clamped to 0 or more.
    scheduled.active = input.currentFolder == FolderNames::scheduledId();
    scheduled.bold = scheduled.active;
    scheduled.count = qMax<qint64>(0, input.scheduledCount);
    scheduled.failed = input.scheduledFailed;
    rows.add(scheduled);

    system(spam, QStringLiteral("gpp_maybe"), true);
    system(firstWithSlug(input.folders, QStringLiteral("trash")), QStringLiteral("delete"), true);
    system(firstWithSlug(input.folders, QStringLiteral("archive")), QStringLiteral("archive"), false);
    return rows.rows();
}

} // namespace vexlo
