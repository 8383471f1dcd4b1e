/*
 * Chooses the on-screen names of folders. A system slug, matched in any case, always outranks the
 * server's display name, which outranks the raw name. folderTitle resolves a bare id through the
 * scheduled pseudo-folder, the slug table and then the loaded list, in that order.
 */
#include "features/mail/FolderNames.h"

namespace vexlo {

std::optional<QString> FolderNames::systemSlugOf(const Folder &folder)
{
    static const QStringList systemSlugs{
        QStringLiteral("inbox"), QStringLiteral("sent"), QStringLiteral("drafts"),
        QStringLiteral("trash"), QStringLiteral("spam"), QStringLiteral("junk"),
        QStringLiteral("archive")};
    // A folder with no slug becomes "", which is not in the table, so it counts as a user folder.
    const QString slug = folder.slug().value_or(QString()).toLower();
    if (!systemSlugs.contains(slug))
        return std::nullopt;
    return slug;
}

std::optional<QString> FolderNames::systemLabel(const QString &slug, const L &l)
{
    const QString lower = slug.toLower();
    if (lower == QLatin1String("inbox"))
        return l.folderInbox();
    if (lower == QLatin1String("sent"))
        return l.folderSent();
    if (lower == QLatin1String("drafts"))
        return l.folderDrafts();
    if (lower == QLatin1String("trash"))
        return l.folderTrash();
    if (lower == QLatin1String("spam") || lower == QLatin1String("junk"))
        return l.folderSpam();
    if (lower == QLatin1String("archive"))
        return l.folderArchive();
    return std::nullopt;
}

QString FolderNames::folderLabel(const Folder &folder, const L &l)
{
    // A folder's system slug wins over any display name the server sent, so a renamed inbox still
    // shows the Inbox text.
    if (const std::optional<QString> system = systemLabel(folder.slug().value_or(QString()), l))
        return *system;
    if (folder.displayName())
        return *folder.displayName();
    return folder.name();
}

QString FolderNames::folderTitle(const QString &id, const QList<Folder> &folders, const L &l)
{
    // Checked before the slug table and the list, so "@scheduled" never needs a listed folder.
    if (id == scheduledId())
        return l.folderScheduled();
    // The id is tried as a slug first, in any case: "INBOX" is titled Inbox even before the list
    // loads, and a listed folder whose id reads as a system slug takes the system name.
    if (const std::optional<QString> system = systemLabel(id, l))
        return *system;
    for (const Folder &folder : folders) {
        // Unlike the slug table above, this slug comparison is case-sensitive.
        if (folder.id() == id || folder.slug() == id)
            return folderLabel(folder, l);
    }
    return l.folderUnknownTitle();
}

} // namespace vexlo
