/*
 * Builds the single card shadow with the given colour's alpha replaced by 0.05, and wraps that
 * list as QVariants for QML.
 */
#include "core/theme/AppElevation.h"

namespace vexlo {

QList<BoxShadow> AppElevation::card(const QColor &color)
{
    BoxShadow shadow;
    shadow.color = color;
    shadow.color.setAlphaF(0.05f);
    shadow.offsetY = 1;
    shadow.blurRadius = 2;
    return {shadow};
}

QVariantList AppElevation::cardShadows(const QColor &color)
{
    QVariantList list;
    for (const BoxShadow &shadow : card(color))
        list.append(QVariant::fromValue(shadow));
    return list;
}

} // namespace vexlo
