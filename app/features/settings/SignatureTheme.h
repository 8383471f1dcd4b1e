#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringView>

namespace vexlo {

// A colour theme of template signatures: its id and its colour as "#RRGGBB".
struct SignatureTheme {
    QString id;
    QString hex;

    // The eight themes, in their order: green, blue, coral, mauve, olive, gold, maroon, steel.
    static const QList<SignatureTheme> &all();
    // The first theme whose id equals the text exactly (case-sensitive); green when none does.
    static const SignatureTheme &byId(QStringView id);

    // The colour as an opaque ARGB value (alpha 0xFF, then the six digits of `hex`).
    QRgb color() const;

    bool operator==(const SignatureTheme &) const = default;
};

} // namespace vexlo
