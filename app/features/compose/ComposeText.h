#pragma once

#include "core/api/models/MailAddress.h"
#include "core/api/models/MessageDetail.h"
#include "l10n/L.h"

#include <QList>
#include <QString>

#include <optional>

namespace vexlo {

// The text rules of a message being written: escaping, reading an HTML body as plain text,
// recipients typed by hand, and the subject, recipients and quote of a reply or forward.
namespace composetext {

// "&", "<", ">" and the double quote as entities (the ampersand first).
QString escapeHtml(const QString &text);

// The readable text of an HTML body: scripts and styles dropped, "<br>" as a line break, a
// paragraph end as an empty line, other tags removed, entities decoded once each (named ones
// for spaces, "&", "<", ">", quotes, and numeric ones), trimmed.
QString htmlToPlain(const QString &html);

// Whether two body texts read the same once their line ends and spaces are made plain (CR LF,
// CR and the paragraph separator as LF, the no-break space as a space), as a text field shows
// a stored text.
bool sameShownText(const QString &a, const QString &b);

// Whether the trimmed text looks like one address: no white space, one "@", a dot after it
// and at least two characters after that dot.
bool isMail(const QString &text);

// The address of a half-typed recipient text, or none when it is not a valid address.
std::optional<MailAddress> pendingAddress(const QString &text);

// The subject with every leading run of reply and forward prefixes ("Re:", "FWD :",
// "cavab:", ...) removed, trimmed.
QString bareSubject(const QString &subject);

// Who a reply goes to: the first reply-to address, else the sender, else no one.
QList<MailAddress> replyTo(const MessageDetail &source);

// The copy recipients of a reply to all: the source's To and Cc in order, without the user's
// own address, the reply address and repeats (all compared in lower case).
QList<MailAddress> replyCc(const MessageDetail &source, const std::optional<QString> &ownEmail);

// The source's plain body trimmed, or its HTML body read as plain text.
QString plainOf(const MessageDetail &source);

// "--- On 08.03.2024, 09:41, Leyla <leyla@firma.az> wrote: ---" in the language of `l`, the
// date in local time.
QString quoteHead(const MessageDetail &source, const L &l);

// The quoted source as HTML: the head in a paragraph, the plain text in a blockquote.
QString quoteHtml(const MessageDetail &source, const L &l);

// The quoted source as plain text: the head, then every line prefixed with "> ".
QString quoteText(const MessageDetail &source, const L &l);

} // namespace composetext

} // namespace vexlo
