#pragma once

#include "features/settings/SignatureFields.h"
#include "features/settings/SignatureKinds.h"
#include "features/settings/SignatureStyle.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace vexlo {

// A template signature as its stored form gives it back: the layout, the texts and the design.
struct TemplateSignature {
    SignatureTemplateId templateId = SignatureTemplateId::classic;
    SignatureFields fields;
    SignatureStyle style;

    bool operator==(const TemplateSignature &) const = default;
};

// Reads a stored signature text: a template signature when, after the white space at its
// start, it begins with the meta comment "<!--vexlo-sig:" + Base64 of UTF-8 JSON + "-->".
// Anything else, and any meta comment that cannot be read (Base64 or UTF-8 not strictly valid,
// no JSON object), gives none: the text is a plain signature. Members that are missing or hold
// unknown values take their defaults (template classic, the default style, empty texts,
// photo and logo off); `email` comes back empty.
std::optional<TemplateSignature> tryDecodeSignature(const QString &text);

namespace signature {

// The meta comment that carries every value of a template signature except the e-mail
// address: "<!--vexlo-sig:", Base64 (padded, no line breaks) of the UTF-8 bytes of a JSON
// object with the members v, t, n, ti, c, p, w, adr, li, ig, yt, fb, ph, lg, th, sz, fn, ps in
// this order and without white space, and "-->". Only ASCII.
QString encodeMeta(SignatureTemplateId templateId, const SignatureFields &fields, const SignatureStyle &style);

} // namespace signature

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::TemplateSignature)
