#pragma once

#include "core/api/models/MessageDetail.h"
#include "core/errors/ApiError.h"
#include "features/mail/MessageState.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vexlo {

// What the message screen shows of a message state: which parts are there, and their texts.
// Pure functions, so the screen's rules can be checked without a window.
class MessageView {
public:
    // The body area: placeholder rows, the error with a retry, or the message.
    enum class Body { skeleton, error, message };
    // The content of a shown message: its HTML, its plain text, or the empty-message text.
    enum class Content { html, plain, empty };

    // Which controls exist.
    struct Actions {
        bool topBar = false;       // star, archive, delete, more
        bool showImages = false;   // the "Show images" entry of the more menu and the notice
        bool bottomBar = false;    // reply, forward
        bool replyAll = false;     // the "All" button
    };

    static Body bodyOf(const MessageState &state);
    static Actions actionsOf(const MessageState &state);
    static Content contentOf(const MessageDetail &detail);
    // The error of the error view: the state's, else "Could not open the message.".
    static ApiError shownError(const MessageState &state, const L &l);

    // The trimmed subject, or "(no subject)".
    static QString subjectText(const MessageDetail &detail, const L &l);
    // The sender's trimmed name, else address, else "Unknown sender".
    static QString senderText(const MessageDetail &detail, const L &l);
    // The addresses that hold an at sign; the others are neither counted nor listed.
    static QList<MailAddress> recipients(const QList<MailAddress> &addresses);
    static qsizetype recipientCount(const MessageDetail &detail);
    // Reply-to is listed unless it is empty or every address is the sender's (ignoring case).
    static bool replyToShown(const MessageDetail &detail);
    // "All" is offered when to and cc hold more than one address together.
    static bool replyAllShown(const MessageDetail &detail);

    // "Today, 09:41", "Yesterday, 23:30", "March 8, 09:41", "March 8, 2024, 09:41"; "" without
    // a date. Yesterday is the calendar day of the moment a day (86,400 s) before `now`.
    static QString headerDate(const std::optional<QDateTime> &date, const L &l, const QDateTime &now);
    // "08.03.2024, 09:41" in local time; "" without a date.
    static QString fullDate(const std::optional<QDateTime> &date);
    // The full date and the size joined by " · ", each only when known.
    static QString metaLine(const MessageDetail &detail);

    // The thread rows under the message: every entry but the open one, and none at all when
    // the thread holds fewer than two entries.
    static QList<ThreadEntry> threadRows(const MessageDetail &detail);
    // The list a message opened from this screen belongs to: `listRef` only when the message
    // lies in that folder.
    static QString listRefFor(const QString &folder, const QString &listRef);
};

} // namespace vexlo
