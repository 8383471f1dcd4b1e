#pragma once

#include "features/settings/SignatureAssets.h"
#include "features/settings/SignatureFields.h"
#include "features/settings/SignatureKinds.h"
#include "features/settings/SignatureStyle.h"

#include <QString>

namespace vexlo {

// The text the designer stores for a template signature: the meta comment, a line feed and
// the signature's HTML without any image (the e-mail address shows in the HTML only).
QString buildSignatureHtml(SignatureTemplateId templateId, const SignatureFields &fields,
                           const SignatureStyle &style);

// The signature as an HTML fragment of tables, divisions, spans and images, all styled inline,
// in a division of class "vexlo-signature". Texts are HTML-escaped; every value inside an
// attribute also escapes both quotation marks, and a typed web or social address is a link
// only when it makes a safe http or https address. The photo and the logo show only when their
// switch is on and the assets give a source.
QString buildSignatureHtmlForSending(SignatureTemplateId templateId, const SignatureFields &fields,
                                     const SignatureStyle &style, const SignatureAssets &assets);

// The signature as plain text, one line each, nothing escaped: the trimmed name (always, even
// empty); title and company joined by " · "; the contact texts joined by " | "; the social
// addresses as links joined by " | " (each of the last three only when not empty).
QString buildSignaturePlainText(const SignatureFields &fields);

namespace signature {

// N scaled by the size's factor, rounded half away from zero: "25px" for 22 at large.
QString px(double n, SignatureSize size);
// The same number without the unit.
int pxValue(double n, SignatureSize size);

// Text inside HTML: "&", "<" and ">" replaced by their entities, in that order.
QString esc(const QString &text);
// A value inside a double-quoted attribute: esc() and both quotation marks as entities.
QString attr(const QString &text);

} // namespace signature

} // namespace vexlo
