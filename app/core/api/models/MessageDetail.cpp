/*
 * Builds the opened-message model from a JSON object and takes the reply headers from it. A local
 * helper, headerIds, splits the raw Message-ID and References header texts into identifiers; parse
 * keeps the first identifier of Message-ID and all of References. copyWith returns copies with
 * changed flags, visibleAttachments leaves out parts with a content id, and the qml getters wrap
 * optionals and lists as QVariant for the gadget properties.
 */
#include "core/api/models/MessageDetail.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

#include <QRegularExpression>

namespace vexlo {

namespace {

// The message identifiers of a header value: pieces between runs of white space and commas,
// each without one pair of angle brackets, kept when they hold an "@". Order and duplicates
// stay.
QStringList headerIds(const QJsonValue &value)
{
    QStringList ids;
    if (!value.isString())
        return ids;
    // Built once and reused; the Unicode option makes \s match Unicode white space as well.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // SkipEmptyParts drops the empty pieces that leading or trailing separators would give.
    const QStringList pieces = value.toString().split(separators, Qt::SkipEmptyParts);
    for (QString piece : pieces) {
        piece = piece.trimmed();
        // Only one bracket comes off each side, so "<<a@b>>" keeps "<a@b>", and a piece with only
        // one bracket loses just that one.
        if (piece.startsWith(QLatin1Char('<')))
            piece.remove(0, 1);
        if (piece.endsWith(QLatin1Char('>')))
            piece.chop(1);
        piece = piece.trimmed();
        // Pieces such as "<>" or a bare word have no "@" and are dropped, so "<a@b>, junk <c@d>"
        // gives "a@b" and "c@d".
        if (!piece.isEmpty() && piece.contains(QLatin1Char('@')))
            ids.append(piece);
    }
    return ids;
}

} // namespace

MessageDetail MessageDetail::parse(const QJsonObject &object)
{
    MessageDetail message;
    // A missing uid reads 0, and a missing thread count below reads 1, the message alone.
    message.m_uid = parse::integer(object.value(u"uid")).value_or(0);
    message.m_folderId = parse::textForm(object.value(u"folder_id"));
    message.m_folder = parse::textForm(object.value(u"folder"));
    message.m_subject = parse::textForm(object.value(u"subject"));
    message.m_from = MailAddress::parse(object.value(u"from"));
    message.m_to = MailAddress::list(object.value(u"to"));
    message.m_cc = MailAddress::list(object.value(u"cc"));
    message.m_bcc = MailAddress::list(object.value(u"bcc"));
    message.m_replyTo = MailAddress::list(object.value(u"reply_to"));
    message.m_date = parse::date(object.value(u"date"));
    message.m_size = parse::integer(object.value(u"size"));
    message.m_bodyHtml = parse::optionalText(object.value(u"body_html"));
    message.m_bodyPlain = parse::optionalText(object.value(u"body_plain"));
    message.m_hasHtml = parse::trueFlag(object.value(u"has_html"));
    message.m_needsLightBg = parse::trueFlag(object.value(u"needs_light_bg"));
    message.m_hasRemoteImages = parse::trueFlag(object.value(u"has_remote_images"));
    message.m_remoteImagesAllowed = parse::trueFlag(object.value(u"remote_images_allowed"));
    message.m_attachments = parse::objectList<Attachment>(object.value(u"attachments"));
    message.m_thread = parse::objectList<ThreadEntry>(object.value(u"thread"));
    message.m_threadCount = parse::integer(object.value(u"thread_count")).value_or(1);
    message.m_isUnread = parse::trueFlag(object.value(u"is_unread"));
    message.m_isStarred = parse::trueFlag(object.value(u"is_starred"));
    message.m_isDraft = parse::trueFlag(object.value(u"is_draft"));

    const QJsonValue headersValue = object.value(u"headers");
    // A missing or non-object headers value leaves messageId as none and references empty.
    const QJsonObject headers = headersValue.isObject() ? headersValue.toObject() : QJsonObject();
    const QStringList messageIds = headerIds(headers.value(u"message_id"));
    // Only the first identifier is kept, even when the header held several.
    if (!messageIds.isEmpty())
        message.m_messageId = messageIds.first();
    message.m_references = headerIds(headers.value(u"references"));
    return message;
}

MessageDetail MessageDetail::copyWith(std::optional<bool> isUnread, std::optional<bool> isStarred) const
{
    // Copies every field, bodies and lists included, and changes only the flags that were given.
    MessageDetail copy = *this;
    copy.m_isUnread = isUnread.value_or(m_isUnread);
    copy.m_isStarred = isStarred.value_or(m_isStarred);
    return copy;
}

QList<Attachment> MessageDetail::visibleAttachments() const
{
    QList<Attachment> visible;
    for (const Attachment &attachment : m_attachments) {
        // An attachment with no content id, or an empty one, counts as visible.
        if (attachment.contentId().value_or(QString()).isEmpty())
            visible.append(attachment);
    }
    return visible;
}

QVariant MessageDetail::qmlFrom() const { return qmlvalue::orUndefined(m_from); }
QVariantList MessageDetail::qmlTo() const { return qmlvalue::list(m_to); }
QVariantList MessageDetail::qmlCc() const { return qmlvalue::list(m_cc); }
QVariantList MessageDetail::qmlBcc() const { return qmlvalue::list(m_bcc); }
QVariantList MessageDetail::qmlReplyTo() const { return qmlvalue::list(m_replyTo); }
QVariant MessageDetail::qmlDate() const { return qmlvalue::orUndefined(m_date); }
QVariant MessageDetail::qmlSize() const { return qmlvalue::orUndefined(m_size); }
QVariantList MessageDetail::qmlAttachments() const { return qmlvalue::list(m_attachments); }
// Rebuilt from the full list on each read.
QVariantList MessageDetail::qmlVisibleAttachments() const { return qmlvalue::list(visibleAttachments()); }
QVariantList MessageDetail::qmlThread() const { return qmlvalue::list(m_thread); }

} // namespace vexlo
