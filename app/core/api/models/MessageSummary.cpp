/*
 * Builds a list row from a JSON object, makes changed copies of it, and gives QML its optional and
 * list fields as QVariant values. parse, copyWith and withUid never change an existing row; each
 * returns a new one.
 */
#include "core/api/models/MessageSummary.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

MessageSummary MessageSummary::parse(const QJsonObject &object)
{
    MessageSummary message;
    message.m_uid = parse::integer(object.value(u"uid")).value_or(0);
    message.m_folderId = parse::textForm(object.value(u"folder_id"));
    message.m_folder = parse::textForm(object.value(u"folder"));
    message.m_subject = parse::textForm(object.value(u"subject"));
    message.m_snippet = parse::textForm(object.value(u"snippet"));
    message.m_from = MailAddress::parse(object.value(u"from"));
    message.m_to = MailAddress::list(object.value(u"to"));
    message.m_date = parse::date(object.value(u"date"));
    message.m_size = parse::integer(object.value(u"size"));
    message.m_isUnread = parse::trueFlag(object.value(u"is_unread"));
    message.m_isStarred = parse::trueFlag(object.value(u"is_starred"));
    message.m_isAnswered = parse::trueFlag(object.value(u"is_answered"));
    message.m_isDraft = parse::trueFlag(object.value(u"is_draft"));
    message.m_hasAttachments = parse::trueFlag(object.value(u"has_attachments"));
    // Missing counts fall back to no attachments and a thread of one message.
    message.m_attachmentCount = parse::integer(object.value(u"attachment_count")).value_or(0);
    message.m_threadCount = parse::integer(object.value(u"thread_count")).value_or(1);
    // Read even when has_attachments is false; the flag and the count are taken as sent, not
    // worked out from this list.
    message.m_attachments = parse::objectList<Attachment>(object.value(u"attachments"));
    return message;
}

MessageSummary MessageSummary::copyWith(std::optional<bool> isUnread, std::optional<bool> isStarred) const
{
    // copyWith(true) marks a read row unread and keeps its star, and copyWith() returns an equal
    // copy.
    MessageSummary copy = *this;
    copy.m_isUnread = isUnread.value_or(m_isUnread);
    copy.m_isStarred = isStarred.value_or(m_isStarred);
    return copy;
}

MessageSummary MessageSummary::withUid(qint64 uid) const
{
    // Only the uid changes, so the key changes with it while folderId stays the same.
    MessageSummary copy = *this;
    copy.m_uid = uid;
    return copy;
}

// Folder "INBOX" and uid 42 give "INBOX:42".
QString MessageSummary::key() const { return m_folderId + QLatin1Char(':') + QString::number(m_uid); }

QVariant MessageSummary::qmlFrom() const { return qmlvalue::orUndefined(m_from); }
QVariantList MessageSummary::qmlTo() const { return qmlvalue::list(m_to); }
QVariant MessageSummary::qmlDate() const { return qmlvalue::orUndefined(m_date); }
QVariant MessageSummary::qmlSize() const { return qmlvalue::orUndefined(m_size); }
QVariantList MessageSummary::qmlAttachments() const { return qmlvalue::list(m_attachments); }

} // namespace vexlo
