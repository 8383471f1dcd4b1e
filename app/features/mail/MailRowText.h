#pragma once

#include "core/api/models/Attachment.h"
#include "core/api/models/MessageSummary.h"
#include "l10n/L.h"

#include <QList>
#include <QString>

namespace vexlo {

// What a mail row shows of a message, apart from its date (ListDates.h).
class MailRowText {
public:
    // At most this many attachments are shown as chips.
    static constexpr int maxChips = 3;

    // Who the row names: in an outgoing folder (sent, drafts) the first recipient, with " +"
    // and the number of the others when there are more; elsewhere the sender.
    static QString whoOf(const MessageSummary &message, bool outgoing, const L &l);
    // The address the person's picture is chosen by: the first recipient's (outgoing) or the
    // sender's address, else the who text.
    static QString pictureAddressOf(const MessageSummary &message, bool outgoing, const L &l);
    // The trimmed subject, or the no-subject text.
    static QString subjectOf(const MessageSummary &message, const L &l);
    static QString snippetOf(const MessageSummary &message);
    // The announcement of the row: who, subject and, when unread, the unread word.
    static QString accessibleNameOf(const MessageSummary &message, bool outgoing, const L &l);

    // The attachments shown as chips: the first ones that are not inline parts.
    static QList<Attachment> chipsOf(const MessageSummary &message);
    // How many attachments the message has beyond its chips ("+2"); 0 for none.
    static qint64 moreThanChips(const MessageSummary &message);
    // A paper clip stands for attachments that have no chip.
    static bool showsPaperClip(const MessageSummary &message);
    // The thread count shows from 2 messages on.
    static bool showsThreadCount(const MessageSummary &message);

    // The key a chip is tracked by while its attachment opens: folder id, uid, attachment id.
    static QString chipKey(const MessageSummary &message, const Attachment &attachment);
    // The file type of an attachment: the name's extension (up to 5 characters after a dot that
    // is neither first nor last), else the subtype of its content type, else "".
    static QString extensionOf(const Attachment &attachment);
    // The badge of an extension: at most 4 characters, upper-cased by the shown language's
    // rules; "•" without one.
    static QString badgeOf(const QString &extension, const L &l);
    // The name without its extension, breakable after every "_", "-" and "." (a zero-width
    // space follows each).
    static QString chipNameOf(const Attachment &attachment);
};

} // namespace vexlo
