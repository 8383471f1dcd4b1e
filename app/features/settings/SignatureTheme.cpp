/*
 * Holds the fixed theme list in a function-local static built on first use, finds a theme by its
 * id, and converts a theme's hex text to a QRgb.
 */
#include "features/settings/SignatureTheme.h"

namespace vexlo {

const QList<SignatureTheme> &SignatureTheme::all()
{
    static const QList<SignatureTheme> themes{
        {QStringLiteral("green"), QStringLiteral("#16A45F")}, {QStringLiteral("blue"), QStringLiteral("#2F80ED")},
        {QStringLiteral("coral"), QStringLiteral("#F2634F")}, {QStringLiteral("mauve"), QStringLiteral("#B76BB5")},
        {QStringLiteral("olive"), QStringLiteral("#8F9A3C")}, {QStringLiteral("gold"), QStringLiteral("#D9A02F")},
        {QStringLiteral("maroon"), QStringLiteral("#7B1E1E")}, {QStringLiteral("steel"), QStringLiteral("#2B7A9E")},
    };
    return themes;
}

const SignatureTheme &SignatureTheme::byId(QStringView id)
{
    for (const SignatureTheme &theme : all()) {
        if (theme.id == id)
            return theme;
    }
    // The fallback is the first entry, green, so any unknown or empty id resolves to a valid
    // theme.
    return all().first();
}

QRgb SignatureTheme::color() const
{
    // mid(1) drops the '#': "#16A45F" parses to 0x16A45F, and the OR gives 0xFF16A45F. Text that
    // does not parse gives 0, which is opaque black.
    return 0xFF000000u | hex.mid(1).toUInt(nullptr, 16);
}

} // namespace vexlo
