/*
 * Turns a ComposeState into the HTML and plain bodies and the multipart form that the mail service
 * takes. `build` adds every text field first, using `bodyUntouched` to choose between the stored
 * bodies and those made by `html` and `text`. It then adds the files. Local attachments are opened
 * once to check them and then added from their disk path. Stored attachments either stay on the
 * server by id or, for a send, are fetched through the API and added as bytes.
 */
#include "features/compose/ComposeForm.h"

#include "core/api/VexloApi.h"
#include "features/compose/ComposeText.h"

#include <QFile>
#include <QMimeDatabase>

namespace vexlo::composeform {

namespace {

// Matches by extension only, so the file is never read. An unknown extension yields the default
// type, application/octet-stream. The database is built once and shared by every call.
QByteArray contentTypeOf(const QString &fileName)
{
    static const QMimeDatabase types;
    return types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toUtf8();
}

// One field per address, with the email only; display names are not sent.
void addAddresses(MultipartForm &form, const QString &field, const QList<MailAddress> &addresses)
{
    for (const MailAddress &address : addresses)
        form.addField(field, address.email());
}

// Opens the file once, so that a file gone or unreadable fails the form before anything is sent.
void checkReadable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LocalFileError("an attachment cannot be opened");
}

} // namespace

QString html(const ComposeState &state)
{
    // Escapes first, so the "<br>" tags added next stay markup. "\r\n" is replaced before "\n" so
    // a CRLF becomes one break: "a\r\nb" gives "a<br>b", not "a\r<br>b".
    QString body = composetext::escapeHtml(state.text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The blank check runs after line ends became "<br>". A text of only spaces gives "<p></p>",
    // while "\n\n" gives "<p><br><br></p>". A non-blank body is wrapped as it is, untrimmed.
    QString result = body.trimmed().isEmpty() ? QStringLiteral("<p></p>")
                                              : QStringLiteral("<p>") + body + QStringLiteral("</p>");
    if (!state.signatureHtml.isEmpty())
        result += QStringLiteral("<div>") + state.signatureHtml + QStringLiteral("</div>");
    if (!state.quoteHtml.isEmpty())
        result += state.quoteHtml;
    return result;
}

QString text(const ComposeState &state)
{
    QString result = state.text;
    if (!state.signatureText.isEmpty())
        result += QStringLiteral("\n\n") + state.signatureText;
    if (!state.quoteText.isEmpty())
        result += QStringLiteral("\n\n") + state.quoteText;
    return result;
}

bool bodyUntouched(const ComposeState &state)
{
    // Needs both stored bodies and a text equal to the loaded one. Any edit, even one undone to a
    // different string, makes the bodies be rebuilt.
    return state.loadedHtml && state.loadedText && state.text == *state.loadedText;
}

QCoro::Task<MultipartForm> build(ComposeState state, ComposeTarget target, VexloApi *api,
                                 QList<std::pair<QString, QString>> lastFields)
{
    MultipartForm form;
    addAddresses(form, QStringLiteral("to[]"), state.to);
    addAddresses(form, QStringLiteral("cc[]"), state.cc);
    addAddresses(form, QStringLiteral("bcc[]"), state.bcc);
    form.addField(QStringLiteral("subject"), state.subject.trimmed());
    const bool untouched = bodyUntouched(state);
    form.addField(QStringLiteral("body_html"), untouched ? *state.loadedHtml : html(state));
    form.addField(QStringLiteral("body_text"), untouched ? *state.loadedText : text(state));
    // A uid of 0 or less is treated as no draft.
    const bool namesDraft = state.draftUid && *state.draftUid > 0;
    if (namesDraft) {
        form.addField(QStringLiteral("draft_uid"), QString::number(*state.draftUid));
        // Stored files are kept by id only when saving or scheduling. For a send they are
        // downloaded below instead.
        if (target != ComposeTarget::send) {
            for (const ComposeAttachment &attachment : state.attachments) {
                if (attachment.isStored())
                    form.addField(QStringLiteral("keep_attachments[]"), *attachment.storedId);
            }
        }
    }
    if (state.inReplyTo && !state.inReplyTo->isEmpty()) {
        form.addField(QStringLiteral("in_reply_to"), *state.inReplyTo);
        for (const QString &reference : state.references)
            form.addField(QStringLiteral("references[]"), reference);
    }
    for (const auto &[name, value] : std::as_const(lastFields))
        form.addField(name, value);

    // The folder stored attachments are fetched from, "drafts" unless the state names one.
    const QString folder = state.draftFolder.value_or(QStringLiteral("drafts"));
    for (const ComposeAttachment &attachment : state.attachments) {
        if (!attachment.isStored()) {
            // Files are checked in list order. The first unreadable one throws, so no form is
            // returned.
            checkReadable(attachment.path);
            form.addDiskFile(QStringLiteral("attachments[]"), attachment.name, attachment.path,
                             contentTypeOf(attachment.name));
            continue;
        }
        if (target != ComposeTarget::send)
            continue;
        // Without a draft uid the download is asked with uid 0.
        const qint64 uid = state.draftUid.value_or(0);
        const QString id = *attachment.storedId;
        const QByteArray bytes = co_await api->attachment(uid, id, folder);
        form.addFile(QStringLiteral("attachments[]"), attachment.name, bytes, contentTypeOf(attachment.name));
    }
    // Every signature image goes out as PNG named after its content id, e.g. "sig-logo.png".
    for (const ComposeInlineImage &image : state.inlineImages)
        form.addFile(QStringLiteral("inline_images[]"), image.contentId + QStringLiteral(".png"), image.bytes,
                     QByteArrayLiteral("image/png"));
    co_return form;
}

} // namespace vexlo::composeform
