/*
 * A plain value holding fifteen TextStyle slots, one per type-scale role, each readable from QML
 * as a property of the value. Nothing in the type fills the slots, so a default-constructed theme
 * has fifteen copies of TextStyle's defaults.
 */
#pragma once

#include "core/theme/TextStyle.h"

namespace vexlo {

// The fifteen text slots of the Material type scale.
class TextTheme {
    // QML_VALUE_TYPE makes QML hold a TextTheme as a copied value. Its properties are CONSTANT and
    // have no change signal, so a changed theme reaches QML only as a whole new value.
    Q_GADGET
    QML_VALUE_TYPE(textTheme)
    Q_PROPERTY(vexlo::TextStyle displayLarge MEMBER displayLarge CONSTANT)
    Q_PROPERTY(vexlo::TextStyle displayMedium MEMBER displayMedium CONSTANT)
    Q_PROPERTY(vexlo::TextStyle displaySmall MEMBER displaySmall CONSTANT)
    Q_PROPERTY(vexlo::TextStyle headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(vexlo::TextStyle headlineMedium MEMBER headlineMedium CONSTANT)
    Q_PROPERTY(vexlo::TextStyle headlineSmall MEMBER headlineSmall CONSTANT)
    Q_PROPERTY(vexlo::TextStyle titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(vexlo::TextStyle titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(vexlo::TextStyle titleSmall MEMBER titleSmall CONSTANT)
    Q_PROPERTY(vexlo::TextStyle bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(vexlo::TextStyle bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(vexlo::TextStyle bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(vexlo::TextStyle labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(vexlo::TextStyle labelMedium MEMBER labelMedium CONSTANT)
    Q_PROPERTY(vexlo::TextStyle labelSmall MEMBER labelSmall CONSTANT)
public:
    // A slot nobody assigns keeps TextStyle's defaults: size 14, weight 400, an invalid colour and
    // an empty family.
    TextStyle displayLarge;
    TextStyle displayMedium;
    TextStyle displaySmall;
    TextStyle headlineLarge;
    TextStyle headlineMedium;
    TextStyle headlineSmall;
    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle titleSmall;
    TextStyle bodyLarge;
    TextStyle bodyMedium;
    TextStyle bodySmall;
    TextStyle labelLarge;
    TextStyle labelMedium;
    TextStyle labelSmall;
};

} // namespace vexlo

// Registers the type with the meta-type system, so a TextTheme can be stored in a QVariant.
Q_DECLARE_METATYPE(vexlo::TextTheme)
