#include "core/widgets/LogoPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace vexlo {

LogoPainter::LogoPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(40, 40);
}

void LogoPainter::paint(QPainter *painter)
{
    const qreal scale = width() / 32.0;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->scale(scale, scale);

    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(0xFFC6FB4B));
    painter->drawRoundedRect(QRectF(0, 0, 32, 32), 10.4, 10.4);

    QPen stroke(QColor::fromRgba(0xFF082615), 2);
    stroke.setCapStyle(Qt::RoundCap);
    stroke.setJoinStyle(Qt::RoundJoin);
    painter->setPen(stroke);
    painter->setBrush(Qt::NoBrush);

    // The envelope body; its two lower corners turn clockwise with radius 1.8. Angles are
    // counted counter-clockwise from three o'clock, so a clockwise turn sweeps negatively.
    QPainterPath body;
    body.moveTo(8, 11.6);
    body.lineTo(24, 11.6);
    body.lineTo(24, 20.8);
    body.arcTo(QRectF(22.2 - 1.8, 20.8 - 1.8, 3.6, 3.6), 0, -90);
    body.lineTo(9.8, 22.6);
    body.arcTo(QRectF(9.8 - 1.8, 20.8 - 1.8, 3.6, 3.6), 270, -90);
    body.closeSubpath();
    painter->drawPath(body);

    // The flap: down to a counter-clockwise turn of radius 2 and up again. The turn's centre
    // lies above the chord from (14.9, 16.6) to (17.1, 16.6), so it bulges downwards.
    const qreal rise = std::sqrt(2.0 * 2.0 - 1.1 * 1.1);
    const QPointF centre(16, 16.6 - rise);
    const qreal start = qRadiansToDegrees(std::atan2(rise, -1.1)); // (14.9, 16.6), y upwards
    const qreal end = qRadiansToDegrees(std::atan2(rise, 1.1));    // (17.1, 16.6)
    QPainterPath flap;
    flap.moveTo(8.7, 12.3);
    flap.lineTo(14.9, 16.6);
    flap.arcTo(QRectF(centre.x() - 2, centre.y() - 2, 4, 4), -start, start - end);
    flap.lineTo(23.3, 12.3);
    painter->drawPath(flap);
}

} // namespace vexlo
