/*
 * Static functions turn a MessageState or MessageDetail into what the message screen shows, and
 * keep no state of their own. bodyOf and actionsOf decide which areas and controls exist, and the
 * other functions derive texts from a loaded detail. The L argument supplies the localized
 * fallbacks, and headerDate takes the current moment as a parameter, so its result depends only on
 * its inputs.
 */
#include "features/mail/MessageView.h"

#include "features/mail/ByteSize.h"
#include "features/mail/FolderKinds.h"
#include "features/mail/ListDates.h"

#include <QLocale>

namespace vexlo {

namespace {

// Absent text and text of only whitespace both count as blank, so an HTML body of spaces falls
// through to the plain text.
bool blank(const std::optional<QString> &text) { return !text || text->trimmed().isEmpty(); }

} // namespace

MessageView::Body MessageView::bodyOf(const MessageState &state)
{
    // A held detail wins over loading, so a reload that is still running keeps showing the
    // message.
    if (state.detail())
        return Body::message;
    // Without a detail and not loading, the error view shows even when the state holds no error;
    // shownError then supplies the generic one.
    return state.loading() ? Body::skeleton : Body::error;
}

MessageView::Actions MessageView::actionsOf(const MessageState &state)
{
    Actions actions;
    if (!state.detail())
        return actions;
    const MessageDetail &detail = *state.detail();
    actions.topBar = true;
    actions.bottomBar = true;
    actions.showImages = detail.hasRemoteImages() && !state.remoteImages();
    actions.replyAll = replyAllShown(detail);
    return actions;
}

MessageView::Content MessageView::contentOf(const MessageDetail &detail)
{
    if (!blank(detail.bodyHtml()))
        return Content::html;
    if (!blank(detail.bodyPlain()))
        return Content::plain;
    return Content::empty;
}

ApiError MessageView::shownError(const MessageState &state, const L &l)
{
    if (state.error())
        return *state.error();
    return ApiError(ApiErrorKind::unknown, l.msgCannotOpen());
}

QString MessageView::subjectText(const MessageDetail &detail, const L &l)
{
    const QString subject = detail.subject().trimmed();
    return subject.isEmpty() ? l.rowNoSubject() : subject;
}

QString MessageView::senderText(const MessageDetail &detail, const L &l)
{
    if (!detail.from())
        return l.rowUnknownSender();
    const QString shown = detail.from()->display().trimmed();
    return shown.isEmpty() ? l.rowUnknownSender() : shown;
}

QList<MailAddress> MessageView::recipients(const QList<MailAddress> &addresses)
{
    QList<MailAddress> kept;
    for (const MailAddress &address : addresses) {
        if (address.email().contains(QLatin1Char('@')))
            kept.append(address);
    }
    return kept;
}

qsizetype MessageView::recipientCount(const MessageDetail &detail)
{
    // Counts only the kept addresses: two valid to addresses and one cc entry without an at sign
    // give 2.
    return recipients(detail.to()).size() + recipients(detail.cc()).size() + recipients(detail.bcc()).size();
}

bool MessageView::replyToShown(const MessageDetail &detail)
{
    if (detail.replyTo().isEmpty())
        return false;
    // Without a sender, each address is compared against an empty string, so any reply-to address
    // with text counts as different.
    const QString sender = detail.from() ? detail.from()->email() : QString();
    for (const MailAddress &address : detail.replyTo()) {
        if (address.email().compare(sender, Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

bool MessageView::replyAllShown(const MessageDetail &detail)
{
    // Counts the raw lists, not the filtered ones: one to address and one cc address give 2, which
    // shows All.
    return detail.to().size() + detail.cc().size() > 1;
}

QString MessageView::headerDate(const std::optional<QDateTime> &date, const L &l, const QDateTime &now)
{
    if (!date || !date->isValid())
        return QString();
    const QDateTime local = date->toLocalTime();
    const QString time = QLocale::c().toString(local, QStringLiteral("HH:mm"));
    const QDate day = local.date();
    if (day == now.toLocalTime().date())
        return l.datesToday() + QStringLiteral(", ") + time;
    // The day before is taken from now minus 86,400 s: at 00:30 local time on the 9th that moment
    // is 23:30 on the 8th, so the 8th is yesterday.
    if (day == now.addSecs(-86'400).toLocalTime().date())
        return l.datesYesterday() + QStringLiteral(", ") + time;
    return formatGroupLabel(local, l, now) + QStringLiteral(", ") + time;
}

QString MessageView::fullDate(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QString();
    const QDateTime local = date->toLocalTime();
    // For 8 March 2024 at 9:41 local time, the day, month, hour and minute are padded to two
    // digits and the year is not, giving 08.03.2024, 09:41.
    return QStringLiteral("%1.%2.%3, %4:%5")
        .arg(local.date().day(), 2, 10, QLatin1Char('0'))
        .arg(local.date().month(), 2, 10, QLatin1Char('0'))
        .arg(local.date().year())
        .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

QString MessageView::metaLine(const MessageDetail &detail)
{
    QStringList parts;
    const QString date = fullDate(detail.date());
    if (!date.isEmpty())
        parts.append(date);
    if (detail.size())
        parts.append(byteSizeText(*detail.size()));
    return parts.join(QStringLiteral(" · "));
}

QList<ThreadEntry> MessageView::threadRows(const MessageDetail &detail)
{
    QList<ThreadEntry> rows;
    // A thread of one entry holds only the open message, so nothing shows; if no entry carries the
    // open uid, every entry is kept.
    if (detail.thread().size() < 2)
        return rows;
    for (const ThreadEntry &entry : detail.thread()) {
        if (entry.uid() != detail.uid())
            rows.append(entry);
    }
    return rows;
}

QString MessageView::listRefFor(const QString &folder, const QString &listRef)
{
    // One list serves every spelling of the inbox.
    return !listRef.isEmpty() && FolderKinds::listKey(folder) == FolderKinds::listKey(listRef) ? listRef : QString();
}

} // namespace vexlo
