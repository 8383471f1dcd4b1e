#include "core/theme/TextStyle.h"

namespace vexlo {

QFont TextStyle::font() const
{
    QFont result;
    if (!family.isEmpty()) {
        result.setFamilies({family});
        result.setStyleHint(QFont::Monospace);
    }
    // Point sizes keep the half pixels of the scale (a pixel size is whole); at the usual
    // 96 dots per inch of a desktop screen one point is 4/3 of a pixel.
    result.setPointSizeF(size * 0.75);
    result.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return result;
}

TextStyle TextStyle::withSize(qreal newSize) const
{
    TextStyle copy = *this;
    copy.size = newSize;
    return copy;
}

TextStyle TextStyle::withWeight(int newWeight) const
{
    TextStyle copy = *this;
    copy.weight = newWeight;
    return copy;
}

TextStyle TextStyle::withColor(const QColor &newColor) const
{
    TextStyle copy = *this;
    copy.color = newColor;
    return copy;
}

TextStyle TextStyle::withLineHeight(qreal newLineHeight) const
{
    TextStyle copy = *this;
    copy.lineHeight = newLineHeight;
    return copy;
}

} // namespace vexlo
