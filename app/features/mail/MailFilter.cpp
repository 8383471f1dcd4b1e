/*
 * Maps each list filter to the value sent with the list request and to its name in the current
 * language.
 */
#include "features/mail/MailFilter.h"

#include "l10n/L.h"

namespace vexlo {

QString mailFilterQuery(MailFilter filter)
{
    switch (filter) {
    case MailFilter::all:
        return {};
    case MailFilter::unread:
        return QStringLiteral("unread");
    case MailFilter::starred:
        return QStringLiteral("starred");
    case MailFilter::attachments:
        return QStringLiteral("attachments");
    }
    // Reached only for a value outside the enumeration, such as MailFilter(7) cast from an int; it
    // gives an empty query, the same as `all`.
    return {};
}

QString mailFilterLabel(MailFilter filter, const L &strings)
{
    switch (filter) {
    case MailFilter::all:
        return strings.mailFilterAll();
    case MailFilter::unread:
        return strings.mailFilterUnread();
    case MailFilter::starred:
        return strings.mailFilterStarred();
    case MailFilter::attachments:
        return strings.mailFilterAttachments();
    }
    // Same fallback for an out-of-range value: an empty label.
    return {};
}

} // namespace vexlo
