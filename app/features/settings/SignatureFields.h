#pragma once

#include "features/settings/SignatureKinds.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vexlo {

// A contact line of a signature: its icon, its text and its link ("" for none).
struct SignatureContact {
    SignatureIcon icon;
    QString text;
    QString link;

    bool operator==(const SignatureContact &) const = default;
};

// A social link of a signature: the network's icon and the typed text.
struct SignatureSocial {
    SignatureIcon icon;
    QString text;

    bool operator==(const SignatureSocial &) const = default;
};

// What a template signature shows: the texts as the user typed them (untrimmed; every reader
// trims them, and a text blank after trimming counts as absent) and whether the profile photo
// and the company logo are shown. `email` is never stored: the reader fills in the address of
// the account that shows or sends the signature.
struct SignatureFields {
    QString name;
    QString title;
    QString company;
    QString phone;
    QString web;
    QString email;
    QString address;
    QString linkedin;
    QString instagram;
    QString youtube;
    QString facebook;
    bool photo = false;
    bool logo = false;

    // The same fields with `email` replaced.
    SignatureFields copyWith(const QString &email) const;

    // The contact lines, each only when its field is not blank, in this order: the phone (a
    // "tel:" link of its digits and "+"), the e-mail ("mailto:"), the web address (its link,
    // only when it makes a safe http or https address, see signature::linkOf) and the postal
    // address (never a link). Texts are trimmed.
    QList<SignatureContact> contacts() const;
    // The social links of the non-blank fields linkedin, instagram, youtube and facebook, in
    // this order, with their trimmed texts.
    QList<SignatureSocial> socials() const;

    bool operator==(const SignatureFields &) const = default;
};

namespace signature {

// A typed address as a link: trimmed; empty stays empty; a text beginning with "http://" or
// "https://" (exact case) as it is; anything else with "https://" in front.
QString href(const QString &text);

// The link a typed web or social address may become: href(text) when that is a valid http or
// https address with a host and without white space, control characters, double quotes, angle
// brackets, backslashes or backticks, else none (the text is
// then shown without a link).
std::optional<QString> linkOf(const QString &text);

} // namespace signature

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::SignatureFields)
