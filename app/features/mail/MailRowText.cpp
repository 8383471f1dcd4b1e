/*
 * Turns one MessageSummary into the strings and chip list a mail row displays. All functions are
 * static and keep no state. Several build on others: pictureAddressOf falls back to whoOf, and
 * accessibleNameOf joins whoOf and subjectOf. moreThanChips and showsPaperClip call chipsOf again
 * on every call. Fallback texts for a missing recipient, sender or subject come from the L passed
 * in.
 */
#include "features/mail/MailRowText.h"

namespace vexlo {

namespace {

// U+200B gives text layout a place to break a line without drawing anything; chipNameOf inserts
// it.
const QChar zeroWidthSpace(0x200B);

} // namespace

QString MailRowText::whoOf(const MessageSummary &message, bool outgoing, const L &l)
{
    if (outgoing) {
        const QList<MailAddress> &to = message.to();
        if (to.isEmpty())
            return l.rowNoRecipient();
        // With three recipients the row reads the first one's display text followed by " +2".
        QString who = to.first().display();
        if (to.size() > 1)
            who += QStringLiteral(" +") + QString::number(to.size() - 1);
        return who;
    }
    if (!message.from())
        return l.rowUnknownSender();
    return message.from()->display();
}

QString MailRowText::pictureAddressOf(const MessageSummary &message, bool outgoing, const L &l)
{
    if (outgoing) {
        if (!message.to().isEmpty())
            return message.to().first().email();
    } else if (message.from()) {
        return message.from()->email();
    }
    // Reached for an outgoing message without recipients or an incoming one without a sender, so
    // the picture is then chosen by the placeholder text that whoOf returns.
    return whoOf(message, outgoing, l);
}

QString MailRowText::subjectOf(const MessageSummary &message, const L &l)
{
    // Trimming first means a subject of only spaces also gets the no-subject text.
    const QString subject = message.subject().trimmed();
    return subject.isEmpty() ? l.rowNoSubject() : subject;
}

QString MailRowText::snippetOf(const MessageSummary &message) { return message.snippet().trimmed(); }

QString MailRowText::accessibleNameOf(const MessageSummary &message, bool outgoing, const L &l)
{
    // For example, sender "Ann", subject "Lunch" and unread give "Ann. Lunch. " followed by the
    // unread word.
    QString name = whoOf(message, outgoing, l) + QStringLiteral(". ") + subjectOf(message, l);
    if (message.isUnread())
        name += QStringLiteral(". ") + l.rowUnread();
    return name;
}

QList<Attachment> MailRowText::chipsOf(const MessageSummary &message)
{
    QList<Attachment> chips;
    for (const Attachment &attachment : message.attachments()) {
        // Inline parts are skipped entirely, so they never take one of the maxChips places.
        if (attachment.kind() == QStringLiteral("inline"))
            continue;
        chips.append(attachment);
        if (chips.size() == maxChips)
            break;
    }
    return chips;
}

qint64 MailRowText::moreThanChips(const MessageSummary &message)
{
    // For example, 5 attachments with 3 chips give 2. qMax keeps the result at 0 or above when the
    // count is smaller than the chips found.
    return qMax<qint64>(0, message.attachmentCount() - chipsOf(message).size());
}

bool MailRowText::showsPaperClip(const MessageSummary &message)
{
    // True when the message reports attachments but none became a chip, for example when every
    // part is inline.
    return message.hasAttachments() && chipsOf(message).isEmpty();
}

bool MailRowText::showsThreadCount(const MessageSummary &message) { return message.threadCount() > 1; }

QString MailRowText::chipKey(const MessageSummary &message, const Attachment &attachment)
{
    // Folder "inbox", uid 42 and attachment id "a1" give "inbox:42:a1".
    return message.folderId() + QLatin1Char(':') + QString::number(message.uid()) + QLatin1Char(':')
           + attachment.id();
}

QString MailRowText::extensionOf(const Attachment &attachment)
{
    const QString &name = attachment.name();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "report.pdf" gives "pdf" and "a.tar.gz" gives "gz". ".bashrc" (dot first), "notes." (dot
    // last) and "x.abcdefgh" (8 characters after the dot) fall through to the content type.
    if (dot > 0 && dot < name.size() - 1 && name.size() - dot - 1 <= 5)
        return name.mid(dot + 1);
    if (!attachment.mime())
        return QString();
    const QString &mime = *attachment.mime();
    const qsizetype slash = mime.lastIndexOf(QLatin1Char('/'));
    // "application/pdf" gives "pdf"; a content type without a slash gives "".
    return slash < 0 ? QString() : mime.mid(slash + 1);
}

QString MailRowText::badgeOf(const QString &extension, const L &l)
{
    if (extension.isEmpty())
        return QStringLiteral("•");
    // The extension is cut to 4 characters before upper-casing, so "xhtml" becomes "XHTM". The
    // locale of the shown language decides the case mapping.
    return QLocale(l.localeName()).toUpper(extension.left(4));
}

QString MailRowText::chipNameOf(const Attachment &attachment)
{
    const QString &name = attachment.name();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Unlike extensionOf, any text after the last dot is dropped, whatever its length; a name
    // whose only dot is its first character is kept whole.
    const QString stem = dot > 0 ? name.left(dot) : name;
    QString breakable;
    breakable.reserve(stem.size() + 8);
    for (const QChar c : stem) {
        breakable.append(c);
        // "q3_report-final" becomes "q3_", a zero-width space, "report-", a zero-width space, then
        // "final".
        if (c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            breakable.append(zeroWidthSpace);
    }
    return breakable;
}

} // namespace vexlo
