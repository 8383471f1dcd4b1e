#pragma once

#include "features/settings/SignatureKinds.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vexlo {

// Where the images of one signature rendering come from: the profile photo, the company logo
// and the small round icons of contact lines and social links. An image without a source is
// left out of the HTML.
struct SignatureAssets {
    std::optional<QString> photoSrc;
    std::optional<QString> logoSrc;
    QMap<SignatureIcon, QString> iconSrc;

    // No photo, no logo, no icons: the HTML that the designer stores.
    static const SignatureAssets &none();

    // The assets of a sent message: "cid:sig-photo" and "cid:sig-logo" for the inline images
    // that are attached, and for each icon of `icons` its PNG hosted by the mail service,
    // "https://{mail-service host}/sig/{theme id}/{icon name}.png" (the theme by
    // SignatureTheme::byId, so "green" for an id outside the list).
    static SignatureAssets forSending(const QList<SignatureIcon> &icons, bool hasLogo, bool hasPhoto,
                                      const QString &themeId);

    bool operator==(const SignatureAssets &) const = default;
};

} // namespace vexlo
