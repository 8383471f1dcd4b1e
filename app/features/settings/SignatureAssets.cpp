/*
 * Supplies image sources for signature HTML. none() is one shared empty set. forSending builds cid
 * references for the attached photo and logo, and hosted URLs for the icons.
 */
#include "features/settings/SignatureAssets.h"

#include "core/config/Env.h"
#include "features/settings/SignatureTheme.h"

namespace vexlo {

const SignatureAssets &SignatureAssets::none()
{
    static const SignatureAssets empty;
    return empty;
}

SignatureAssets SignatureAssets::forSending(const QList<SignatureIcon> &icons, bool hasLogo, bool hasPhoto,
                                            const QString &themeId)
{
    SignatureAssets assets;
    if (hasPhoto)
        assets.photoSrc = QStringLiteral("cid:sig-photo");
    if (hasLogo)
        assets.logoSrc = QStringLiteral("cid:sig-logo");
    const QString host = Env::mailOrigin().host();
    // The id goes through byId, so an unknown theme id still names an existing theme folder.
    const QString theme = SignatureTheme::byId(themeId).id;
    for (const SignatureIcon icon : icons) {
        assets.iconSrc.insert(icon, QStringLiteral("https://%1/sig/%2/%3.png")
                                        .arg(host, theme, signature::nameOf(icon)));
    }
    return assets;
}

} // namespace vexlo
