/*
 * Resolves system folder kinds against a loaded folder list by lower-cased slug. find and is both
 * accept "junk" as spam, but find prefers a "spam" slug anywhere in the list. target falls back to
 * the bare slug, and outgoing is two is checks.
 */
#include "features/mail/FolderKinds.h"

namespace vexlo {

namespace {

// A folder without a slug reads as "", which matches the slug of no kind.
QString lowerSlug(const Folder &folder) { return folder.slug().value_or(QString()).toLower(); }

bool slugMatches(const QString &lowered, FolderKind kind)
{
    if (lowered == FolderKinds::slug(kind))
        return true;
    // The same junk alias that find applies, here for a single slug.
    return kind == FolderKind::spam && lowered == QLatin1String("junk");
}

} // namespace

QString FolderKinds::slug(FolderKind kind)
{
    switch (kind) {
    case FolderKind::inbox:
        return QStringLiteral("inbox");
    case FolderKind::sent:
        return QStringLiteral("sent");
    case FolderKind::drafts:
        return QStringLiteral("drafts");
    case FolderKind::trash:
        return QStringLiteral("trash");
    case FolderKind::spam:
        return QStringLiteral("spam");
    case FolderKind::archive:
        return QStringLiteral("archive");
    }
    // Reached only by a value outside the enumerators, which gets an empty slug.
    return {};
}

std::optional<QString> FolderKinds::find(const QList<Folder> &folders, FolderKind kind)
{
    const QString wanted = slug(kind);
    for (const Folder &folder : folders) {
        if (lowerSlug(folder) == wanted)
            return folder.id();
    }
    // This second pass runs only after no folder carried "spam", so a "spam" folder wins even over
    // a "junk" folder listed before it.
    if (kind == FolderKind::spam) {
        for (const Folder &folder : folders) {
            if (lowerSlug(folder) == QLatin1String("junk"))
                return folder.id();
        }
    }
    return std::nullopt;
}

QString FolderKinds::target(const QList<Folder> &folders, FolderKind kind)
{
    return find(folders, kind).value_or(slug(kind));
}

bool FolderKinds::is(const QList<Folder> &folders, const QString &folderId, FolderKind kind)
{
    // A listed folder is judged by its slug alone: {id "INBOX.Trash", slug "trash"} is trash,
    // while a listed folder without a slug is of no kind even if its id reads "trash".
    for (const Folder &folder : folders) {
        if (folder.id() == folderId)
            return slugMatches(lowerSlug(folder), kind);
    }
    return slugMatches(folderId.toLower(), kind);
}

QString FolderKinds::listKey(const QString &folderId)
{
    static const QString inbox = QStringLiteral("INBOX");
    // "inbox", "Inbox" and "INBOX" all give the one "INBOX" key; "INBOX.Trash" is not equal to
    // "INBOX" when compared whole, so it stays its own key.
    return folderId.compare(inbox, Qt::CaseInsensitive) == 0 ? inbox : folderId;
}

bool FolderKinds::outgoing(const QList<Folder> &folders, const QString &folderId)
{
    return is(folders, folderId, FolderKind::sent) || is(folders, folderId, FolderKind::drafts);
}

} // namespace vexlo
