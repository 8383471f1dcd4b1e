/*
 * Turns a mailbox state into the message list's body, footer, swipe permission, read-toggle
 * direction and load-more trigger, each computed only from its arguments.
 */
#include "features/mail/MailListRules.h"

#include "l10n/L.h"

namespace vexlo {

MailListBody MailListRules::body(const MailboxState &state)
{
    // Rows win over loading and error, so a refresh or a failed poll keeps listed rows on screen.
    if (!state.items.isEmpty())
        return MailListBody::rows;
    if (state.loading)
        return MailListBody::skeleton;
    if (state.error)
        return MailListBody::errorState;
    return MailListBody::empty;
}

MailListFooter MailListRules::footer(const MailboxState &state)
{
    if (state.loadingMore)
        return MailListFooter::progress;
    if (state.hasMore())
        return MailListFooter::space;
    return MailListFooter::count;
}

QString MailListRules::footerText(const MailboxState &state, const L &l)
{
    if (footer(state) != MailListFooter::count)
        return QString();
    return l.mailCount(state.items.size());
}

bool MailListRules::swipes(const MailboxState &state, bool trash)
{
    return !trash && !state.selecting();
}

bool MailListRules::readToggleMarksRead(const MailboxState &state)
{
    // Only listed rows count; with nothing selected the toggle marks unread.
    for (const MessageSummary &row : state.items) {
        if (row.isUnread() && state.isSelected(row.uid()))
            return true;
    }
    return false;
}

bool MailListRules::nearEnd(double extent, double offset)
{
    if (extent <= 0)
        return false;
    // For extent 2000 and offset 1500, 500 pixels remain, under 600, so the next page is due.
    return extent - offset < loadMoreDistance;
}

} // namespace vexlo
