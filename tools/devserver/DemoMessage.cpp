/*
 * Turns in-memory messages into the JSON the client reads. summaryJson() builds a list row, and
 * detailJson() starts from that row, drops the snippet, and adds the bodies, cc and headers. One
 * regular expression serves both for detecting remote images and for removing them, so the
 * has_remote_images flag and what gets stripped agree. Both forms list every attachment, marking
 * inline ones by kind and content_id.
 */
#include "DemoMessage.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace vexlo::dev {

namespace {

QJsonArray peopleJson(const QList<DemoPerson> &people)
{
    QJsonArray list;
    for (const DemoPerson &person : people)
        list.append(person.toJson());
    return list;
}

// Converting to UTC first makes every date string end in "Z".
QString dateText(const QDateTime &date) { return date.toUTC().toString(Qt::ISODate); }

QJsonObject attachmentJson(const DemoAttachment &attachment)
{
    QJsonObject object{
        {QStringLiteral("id"), attachment.id},
        {QStringLiteral("name"), attachment.name},
        {QStringLiteral("mime"), QString::fromLatin1(attachment.mime)},
        {QStringLiteral("size"), qint64(attachment.bytes.size())},
        {QStringLiteral("kind"), attachment.contentId.isEmpty() ? QStringLiteral("attachment") : QStringLiteral("inline")},
    };
    if (!attachment.contentId.isEmpty())
        object.insert(QStringLiteral("content_id"), attachment.contentId);
    return object;
}

const QRegularExpression &remoteImagePattern()
{
    static const QRegularExpression pattern(QStringLiteral("<img[^>]*src=\"https?://[^\"]*\"[^>]*>"));
    return pattern;
}

} // namespace

QJsonObject DemoPerson::toJson() const
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("email"), email}};
}

QString DemoMessage::snippet() const
{
    QString text = plain.simplified();
    // The cut is at 140 characters after whitespace is collapsed, with no ellipsis added.
    if (text.size() > 140)
        text = text.left(140);
    return text;
}

qint64 DemoMessage::size() const
{
    // The UTF-8 length of both bodies plus the raw attachment bytes.
    qint64 total = html.toUtf8().size() + plain.toUtf8().size();
    for (const DemoAttachment &attachment : attachments)
        total += attachment.bytes.size();
    return total;
}

bool DemoMessage::hasRemoteImages() const { return html.contains(remoteImagePattern()); }

const DemoAttachment *DemoMessage::attachment(const QString &id) const
{
    for (const DemoAttachment &candidate : attachments) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

QJsonObject DemoMessage::summaryJson() const
{
    QJsonArray files;
    int shown = 0;
    for (const DemoAttachment &attachment : attachments) {
        // Every attachment is listed, but only those without a content id are counted. A message
        // with an inline preview, a CSV and a PDF (n = 21 when seeded) has three entries and
        // attachment_count 2.
        files.append(attachmentJson(attachment));
        if (attachment.contentId.isEmpty())
            ++shown;
    }
    return QJsonObject{
        {QStringLiteral("uid"), uid},
        {QStringLiteral("folder"), folder},
        {QStringLiteral("folder_id"), folder},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("snippet"), snippet()},
        {QStringLiteral("from"), from.toJson()},
        {QStringLiteral("to"), peopleJson(to)},
        {QStringLiteral("date"), dateText(date)},
        {QStringLiteral("size"), size()},
        {QStringLiteral("is_unread"), unread},
        {QStringLiteral("is_starred"), starred},
        {QStringLiteral("is_answered"), answered},
        {QStringLiteral("is_draft"), draft},
        {QStringLiteral("has_attachments"), !attachments.isEmpty()},
        {QStringLiteral("attachment_count"), shown},
        {QStringLiteral("thread_count"), 1},
        {QStringLiteral("attachments"), files},
    };
}

QJsonObject DemoMessage::detailJson(bool inlineImages, bool remoteImages) const
{
    QString body = html;
    if (inlineImages) {
        for (const DemoAttachment &attachment : attachments) {
            if (attachment.contentId.isEmpty())
                continue;
            const QString data = QStringLiteral("data:") + QString::fromLatin1(attachment.mime)
                + QStringLiteral(";base64,") + QString::fromLatin1(attachment.bytes.toBase64());
            // Every occurrence of "cid:<id>" becomes a data address; the remote pattern does not
            // match data addresses, so the removal step below keeps them.
            body.replace(QStringLiteral("cid:") + attachment.contentId, data);
        }
    }
    // The check reads the stored `html`, not `body`, so it reflects the message as stored before
    // any changes.
    const bool remote = hasRemoteImages();
    if (remote && !remoteImages)
        body.remove(remoteImagePattern());
    QJsonArray files;
    for (const DemoAttachment &attachment : attachments)
        files.append(attachmentJson(attachment));
    QJsonObject object = summaryJson();
    // The snippet is dropped because the full bodies follow.
    object.remove(QStringLiteral("snippet"));
    object.insert(QStringLiteral("cc"), peopleJson(cc));
    object.insert(QStringLiteral("bcc"), QJsonArray());
    object.insert(QStringLiteral("reply_to"), QJsonArray());
    object.insert(QStringLiteral("body_html"), body);
    object.insert(QStringLiteral("body_plain"), plain);
    object.insert(QStringLiteral("has_html"), !html.isEmpty());
    object.insert(QStringLiteral("needs_light_bg"), true);
    object.insert(QStringLiteral("has_remote_images"), remote);
    object.insert(QStringLiteral("remote_images_allowed"), remote && remoteImages);
    object.insert(QStringLiteral("attachments"), files);
    object.insert(QStringLiteral("thread"), QJsonArray());
    // The id is wrapped in angle brackets, as in a Message-ID header.
    object.insert(QStringLiteral("headers"), QJsonObject{{QStringLiteral("message_id"), QLatin1Char('<') + messageId + QLatin1Char('>')}});
    return object;
}

} // namespace vexlo::dev
