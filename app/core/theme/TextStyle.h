#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// A text style: font, colour and line height, as one value. Sizes are logical pixels; the
// line height is a multiple of the size (0 keeps the font's own). QML applies a style through
// AppText (`AppText { textStyle: AppTypography.rowTitle(App.c) }`).
class TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font READ font CONSTANT)
    Q_PROPERTY(qreal size MEMBER size CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
    Q_PROPERTY(qreal letterSpacing MEMBER letterSpacing CONSTANT)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight CONSTANT)
    Q_PROPERTY(qreal lineHeightPx READ lineHeightPx CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(bool hasColor READ hasColor CONSTANT)
    Q_PROPERTY(QString family MEMBER family CONSTANT)
public:
    qreal size = 14;
    int weight = 400;
    qreal letterSpacing = 0;
    qreal lineHeight = 0;
    QColor color; // invalid: the colour of the surrounding text
    QString family; // empty: the system's default font

    QFont font() const;
    qreal lineHeightPx() const { return size * lineHeight; }
    bool hasColor() const { return color.isValid(); }

    // Copies with one attribute changed, for the few places that vary a named style.
    Q_INVOKABLE vexlo::TextStyle withSize(qreal newSize) const;
    Q_INVOKABLE vexlo::TextStyle withWeight(int newWeight) const;
    Q_INVOKABLE vexlo::TextStyle withColor(const QColor &newColor) const;
    Q_INVOKABLE vexlo::TextStyle withLineHeight(qreal newLineHeight) const;

    bool operator==(const TextStyle &) const = default;
};

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::TextStyle)
