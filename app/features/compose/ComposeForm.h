#pragma once

#include "core/networking/MultipartForm.h"
#include "features/compose/ComposeState.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <utility>

namespace vexlo {

class VexloApi;

// What a request form of a message is for.
enum class ComposeTarget { draft, send, schedule };

// The request form of a message: the HTML and plain bodies and the multipart form the mail
// service takes for a send, a draft save and a scheduled send.
namespace composeform {

// The text as HTML in a paragraph ("<p></p>" when blank), then the signature in a "<div>",
// then the quote.
QString html(const ComposeState &state);
// The text, then the signature and the quote, each after an empty line; nothing trimmed.
QString text(const ComposeState &state);
// Whether the body is a reopened draft's body the user did not change: then its stored HTML
// and text are sent as they were.
bool bodyUntouched(const ComposeState &state);

// The form, fields first ("to[]", "cc[]", "bcc[]", "subject", "body_html", "body_text",
// "draft_uid", "keep_attachments[]", "in_reply_to", "references[]", then `lastFields` in
// order: the timing of a held send), then the files
// ("attachments[]" in the order of the list, "inline_images[]"). Local files are streamed
// from the disk when the form is sent; stored attachments are downloaded for a send only and
// kept on the server by id otherwise. Throws LocalFileError when a local file cannot be
// opened, and ApiError when a download fails.
QCoro::Task<MultipartForm> build(ComposeState state, ComposeTarget target, VexloApi *api,
                                 QList<std::pair<QString, QString>> lastFields = {});

} // namespace composeform

} // namespace vexlo
