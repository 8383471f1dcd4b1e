#pragma once

#include "features/mail/MailboxState.h"

#include <QList>
#include <QString>

namespace vexlo {

class L;

// What the message list shows for a state of its folder's controller.
enum class MailListBody {
    skeleton,   // the first load runs and no row is there yet
    errorState, // a failure and no row: the full error state with retry
    empty,      // no row and nothing loading: the empty state
    rows,       // the rows
};

// The entry below the last row.
enum class MailListFooter {
    progress, // a further page is being fetched
    space,    // more pages exist
    count,    // the last page: the number of rows listed
};

// The rules of the message list screen that do not need a window.
class MailListRules {
public:
    // Placeholder rows while the first page loads.
    static constexpr int skeletonRows = 9;
    // The next page is asked for when less than this many pixels remain below the visible part.
    static constexpr double loadMoreDistance = 600;

    static MailListBody body(const MailboxState &state);
    static MailListFooter footer(const MailboxState &state);
    // The footer's text: the number of listed rows on the last page, empty otherwise.
    static QString footerText(const MailboxState &state, const L &l);

    // Rows can be swiped away only while nothing is selected, and never in the trash.
    static bool swipes(const MailboxState &state, bool trash);

    // The read toggle of the bulk bar marks the selection read when any selected row that is
    // listed is unread, and unread otherwise.
    static bool readToggleMarksRead(const MailboxState &state);

    // Whether a list scrolled to `offset` of `extent` (the largest offset) should load the next
    // page. A list that cannot scroll yet (no extent) has no position to judge.
    static bool nearEnd(double extent, double offset);
};

} // namespace vexlo
