/*
 * Paints the light palette's call-to-action gradient into a rounded box the size of the item, and
 * repaints when the radius changes.
 */
#include "core/widgets/CtaFill.h"

#include "core/theme/AppColors.h"

#include <QPainter>

namespace vexlo {

CtaFill::CtaFill(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void CtaFill::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void CtaFill::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppColors::light().ctaGradient());
    // Clamped to half the shorter side, so a large radius gives a pill shape.
    const qreal radius = std::min(m_radius, std::min(box.width(), box.height()) / 2);
    painter->drawRoundedRect(box, radius, radius);
}

} // namespace vexlo
