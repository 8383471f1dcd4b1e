#pragma once

#include "features/settings/SignatureKinds.h"
#include "features/settings/SignatureTheme.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace vexlo {

// The design of a template signature: colour theme, size, font and photo shape. The theme id
// is kept as given, even when it names no theme; every colour goes through `theme()`.
struct SignatureStyle {
    QString themeId = QStringLiteral("green");
    SignatureSize size = SignatureSize::medium;
    SignatureFont font = SignatureFont::sans;
    PhotoShape photoShape = PhotoShape::rounded;

    // What `copyWith` replaces; an absent member is kept. In name order, so a designated
    // initializer names them in this order: style.copyWith({.size = SignatureSize::large}).
    struct Change {
        std::optional<SignatureFont> font{};
        std::optional<PhotoShape> photoShape{};
        std::optional<SignatureSize> size{};
        std::optional<QString> themeId{};
    };
    SignatureStyle copyWith(const Change &change) const;

    // SignatureTheme::byId(themeId): green for an id outside the list.
    const SignatureTheme &theme() const { return SignatureTheme::byId(themeId); }

    bool operator==(const SignatureStyle &) const = default;
};

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::SignatureStyle)
