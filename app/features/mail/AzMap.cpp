/*
 * Sizes and tints the map watermark. The outline's box keeps the Mercator aspect, is fitted inside
 * the area and capped in width, and its polygons reach QML as nested variant lists of points.
 */
#include "features/mail/AzMap.h"

#include "features/mail/AzMapOutline.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace vexlo {

double AzMap::aspect()
{
    // A function-local static, so the ratio is computed once, on the first call.
    static const double ratio =
        0.10212445052194412 / (std::log(std::tan(1.1509617385507906)) -
                               std::log(std::tan(1.1204368025980358)));
    return ratio;
}

QRectF AzMap::outlineRect(qreal width, qreal height)
{
    // The negated comparisons also reject NaN sizes.
    if (!(width > 0) || !(height > 0))
        return {};
    // Example: a 1000 by 5000 area gives 780 from 78 % of the width. The height is not the tighter
    // side there, so the clamp brings the width down to 360.
    double w = fill * width;
    if (w / aspect() > fill * height)
        w = fill * height * aspect();
    w = std::clamp(w, 0.0, maxWidth);
    const double h = w / aspect();
    return {(width - w) / 2, (height - h) / 2, w, h};
}

QColor AzMap::tint(const QColor &accent)
{
    QColor color = accent;
    // Only the alpha channel changes; the accent's colour components are kept.
    color.setAlphaF(0.05f);
    return color;
}

QVariantList AzMap::qmlPolygons()
{
    QVariantList polygons;
    for (const QPolygonF &polygon : AzMapOutline::polygons()) {
        QVariantList points;
        points.reserve(polygon.size());
        for (const QPointF &point : polygon)
            points.append(point);
        polygons.append(QVariant(points));
    }
    return polygons;
}

} // namespace vexlo
