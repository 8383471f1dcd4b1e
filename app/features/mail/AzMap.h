#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The geometry of the map watermark, for its QML painter (`AzMap.outlineRect(w, h)`).
class AzMap : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The outline's polygons, each a list of points normalised to the outline's box.
    Q_PROPERTY(QVariantList polygons READ qmlPolygons CONSTANT)
public:
    using QObject::QObject;

    // Width to height of the outline in Mercator projection: its span of longitude in radians
    // over the span of ln tan(π/4 + φ/2) between its southern and northern edges.
    static double aspect();
    // Share of the area the outline may fill, and its largest width in points.
    static constexpr double fill = 0.78;
    static constexpr double maxWidth = 360;

    // Where the outline is drawn in an area of the given size: centred, 78 % of the width (or
    // of the height, when that is the tighter side), at most 360 points wide. Empty when the
    // area has no width or no height.
    Q_INVOKABLE static QRectF outlineRect(qreal width, qreal height);
    // The watermark's colour: the accent at 5 % opacity.
    Q_INVOKABLE static QColor tint(const QColor &accent);

private:
    static QVariantList qmlPolygons();
};

} // namespace vexlo
