/*
 * Reads a saved draft: addresses, both bodies, threading headers and attachments. The address
 * lists and attachments go through their own parsers. The reference list goes through a local
 * helper that keeps only the text elements.
 */
#include "core/api/models/DraftDetail.h"

#include "core/api/models/ParseRules.h"

#include <QJsonArray>

namespace vexlo {

namespace {

// The text elements of a list, in order; other elements are skipped.
QStringList textElements(const QJsonValue &value)
{
    QStringList texts;
    // A missing or null list gives an empty result, while a non-list throws.
    if (value.isUndefined() || value.isNull())
        return texts;
    if (!value.isArray())
        throw parse::ModelTypeError("expected a list of texts");
    // ["<a@x>", 5, null] gives ["<a@x>"]. Non-text elements are dropped silently.
    for (const QJsonValue &element : value.toArray()) {
        if (element.isString())
            texts.append(element.toString());
    }
    return texts;
}

} // namespace

DraftDetail DraftDetail::parse(const QJsonObject &object)
{
    DraftDetail draft;
    // A missing or non-integer uid reads as 0.
    draft.m_uid = parse::integer(object.value(u"uid")).value_or(0);
    draft.m_folderId = parse::optionalText(object.value(u"folder_id"));
    draft.m_subject = parse::textForm(object.value(u"subject"));
    draft.m_to = MailAddress::list(object.value(u"to"));
    draft.m_cc = MailAddress::list(object.value(u"cc"));
    draft.m_bcc = MailAddress::list(object.value(u"bcc"));
    draft.m_bodyHtml = parse::textForm(object.value(u"body_html"));
    draft.m_bodyText = parse::textForm(object.value(u"body_text"));
    draft.m_hasHtml = parse::trueFlag(object.value(u"has_html"));
    draft.m_inReplyTo = parse::trimmedText(object.value(u"in_reply_to"));
    draft.m_references = textElements(object.value(u"references"));
    draft.m_attachments = parse::objectList<Attachment>(object.value(u"attachments"));
    return draft;
}

} // namespace vexlo
