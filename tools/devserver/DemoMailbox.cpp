/*
 * Implements the lookups and changes of one in-memory mailbox. Every query walks `messages` in
 * order, so results keep its newest-first order. The queries return pointers into that list, which
 * are valid only until messages are added or removed. Folder counts are recomputed on each
 * foldersJson() call rather than stored.
 */
#include "DemoMailbox.h"

#include <algorithm>

namespace vexlo::dev {

namespace {

bool matchesText(const DemoMessage &message, const QString &text)
{
    // An empty text matches every message. Otherwise the text is a case-insensitive substring
    // searched in the subject, plain body, sender and recipients; the HTML and cc are not
    // searched.
    if (text.isEmpty())
        return true;
    const auto has = [&text](const QString &field) { return field.contains(text, Qt::CaseInsensitive); };
    return has(message.subject) || has(message.plain) || has(message.from.name) || has(message.from.email)
        || std::any_of(message.to.cbegin(), message.to.cend(),
                       [&has](const DemoPerson &person) { return has(person.name) || has(person.email); });
}

bool matchesFilter(const DemoMessage &message, const QString &filter)
{
    if (filter.isEmpty() || filter == QLatin1String("all"))
        return true;
    if (filter == QLatin1String("unread"))
        return message.unread;
    if (filter == QLatin1String("starred") || filter == QLatin1String("flagged"))
        return message.starred;
    if (filter == QLatin1String("attachments"))
        return !message.attachments.isEmpty();
    // An unknown filter value filters nothing, the same as "all".
    return true;
}

} // namespace

const DemoFolder *DemoMailbox::folder(const QString &idOrSlug) const
{
    // Two passes, so an exact id wins over another folder's slug. "inbox" finds no id (ids compare
    // case-sensitively, and the id is "INBOX") and is then found by slug.
    for (const DemoFolder &candidate : folders) {
        if (candidate.id == idOrSlug)
            return &candidate;
    }
    for (const DemoFolder &candidate : folders) {
        // User folders have empty slugs; skipping them keeps an empty query from matching them.
        if (!candidate.slug.isEmpty() && candidate.slug.compare(idOrSlug, Qt::CaseInsensitive) == 0)
            return &candidate;
    }
    return nullptr;
}

QJsonArray DemoMailbox::foldersJson() const
{
    QJsonArray list;
    for (const DemoFolder &entry : folders) {
        int total = 0;
        int unread = 0;
        for (const DemoMessage &message : messages) {
            if (message.folder != entry.id)
                continue;
            ++total;
            unread += message.unread ? 1 : 0;
        }
        // name and path both repeat the id, which can differ from display_name, as with a folder
        // under "Projects/". Every folder is reported flat, at level 0 with no parent.
        QJsonObject object{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("name"), entry.id},
            {QStringLiteral("path"), entry.id},
            {QStringLiteral("display_name"), entry.displayName},
            {QStringLiteral("unread_count"), unread},
            {QStringLiteral("total_count"), total},
            {QStringLiteral("selectable"), true},
            {QStringLiteral("is_system"), !entry.slug.isEmpty()},
            {QStringLiteral("parent"), QJsonValue::Null},
            {QStringLiteral("level"), 0},
            {QStringLiteral("has_children"), false},
        };
        if (!entry.slug.isEmpty())
            object.insert(QStringLiteral("slug"), entry.slug);
        list.append(object);
    }
    return list;
}

QList<const DemoMessage *> DemoMailbox::inFolder(const QString &folderId, const QString &filter) const
{
    QList<const DemoMessage *> found;
    for (const DemoMessage &message : messages) {
        // The folder must match by id exactly; slugs are not resolved here.
        if (message.folder == folderId && matchesFilter(message, filter))
            found.append(&message);
    }
    return found;
}

DemoMessage *DemoMailbox::message(qint64 uid)
{
    for (DemoMessage &candidate : messages) {
        if (candidate.uid == uid)
            return &candidate;
    }
    return nullptr;
}

QList<const DemoMessage *> DemoMailbox::search(const SearchFilter &filter) const
{
    QList<const DemoMessage *> found;
    for (const DemoMessage &message : messages) {
        if (!filter.folder.isEmpty() && message.folder != filter.folder)
            continue;
        // Each flag that is set must hold, so the flags combine with AND.
        if ((filter.attachments && message.attachments.isEmpty()) || (filter.unread && !message.unread)
            || (filter.starred && !message.starred))
            continue;
        if (matchesText(message, filter.text))
            found.append(&message);
    }
    return found;
}

QList<qint64> DemoMailbox::move(const QString &from, const QList<qint64> &uids, const QString &to)
{
    QList<qint64> moved;
    for (DemoMessage &message : messages) {
        // Only messages currently in `from` move. Uids that are unknown or in another folder are
        // left out of the result, so the caller can compare it with `uids`.
        if (message.folder == from && uids.contains(message.uid)) {
            message.folder = to;
            moved.append(message.uid);
        }
    }
    return moved;
}

int DemoMailbox::clear(const QString &folderId)
{
    return int(messages.removeIf([&folderId](const DemoMessage &message) { return message.folder == folderId; }));
}

qint64 DemoMailbox::nextUid() const
{
    // Starts from 0, so an empty mailbox gives 1; seeded uids 1000 to 1239 give 1240.
    qint64 highest = 0;
    for (const DemoMessage &message : messages)
        highest = std::max(highest, message.uid);
    return highest + 1;
}

} // namespace vexlo::dev
