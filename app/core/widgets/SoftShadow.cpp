/*
 * Draws the box into an 8-bit alpha mask at device resolution, softens it with three rounds of
 * horizontal and vertical box blurs, and uses the mask to cut a solid-colour image that is painted
 * over the item. Every setter repaints and emits the one shapeChanged signal, which also carries
 * the derived `reach`.
 */
#include "core/widgets/SoftShadow.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>

#include <vector>

namespace vexlo {

namespace {

// One pass of a box blur over an 8-bit mask, along rows (or columns when `vertical`).
void boxBlur(QImage &mask, int radius, bool vertical)
{
    if (radius < 1)
        return;
    const int w = mask.width();
    const int h = mask.height();
    const int lines = vertical ? w : h;
    const int length = vertical ? h : w;
    std::vector<int> line(size_t(length), 0);
    // `sum` holds the window of 2 × radius + 1 samples centred on i, counting samples beyond the
    // line's ends as 0, so edges fade towards transparent.
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> uchar & {
            return vertical ? mask.scanLine(i)[l] : mask.scanLine(l)[i];
        };
        // The line is copied first because the writes below would otherwise feed blurred values
        // back into later sums.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = uchar(sum / span);
            const int out = i - radius;
            const int in = i + radius + 1;
            sum -= (out >= 0) ? line[size_t(out)] : 0;
            sum += (in < length) ? line[size_t(in)] : 0;
        }
    }
}

} // namespace

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

// Shared by the four numeric setters, so each signals and repaints only on a change.
void SoftShadow::change(qreal &field, qreal value)
{
    if (qFuzzyCompare(field, value))
        return;
    field = value;
    emit shapeChanged();
    update();
}

void SoftShadow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit shapeChanged();
    update();
}

void SoftShadow::setRadius(qreal radius) { change(m_radius, radius); }
void SoftShadow::setBlurRadius(qreal blur) { change(m_blur, blur); }
void SoftShadow::setOffsetX(qreal offset) { change(m_offsetX, offset); }
void SoftShadow::setOffsetY(qreal offset) { change(m_offsetY, offset); }

void SoftShadow::paint(QPainter *painter)
{
    // A fully transparent colour would paint nothing, so the mask and blur work is skipped.
    if (width() <= 0 || height() <= 0 || m_color.alpha() == 0)
        return;
    // Drawing the mask in device pixels keeps the shadow sharp on dense screens; without a window
    // a ratio of 1 is used.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QImage mask(QSizeF(width() * ratio, height() * ratio).toSize(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Insetting by `reach` gives back the box the item was grown around, which is then shifted
        // by the offset.
        const QRectF box = QRectF(0, 0, width(), height())
                               .adjusted(reach(), reach(), -reach(), -reach())
                               .translated(m_offsetX, m_offsetY);
        p.drawRoundedRect(box, m_radius, m_radius);
    }
    // Three box blurs of a third of the radius come close to a Gaussian blur.
    const int pass = qRound(m_blur * ratio / 3.0);
    for (int i = 0; i < 3; ++i) {
        boxBlur(mask, pass, false);
        boxBlur(mask, pass, true);
    }
    QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(m_color);
    {
        QPainter p(&shadow);
        // DestinationIn keeps the colour only where the mask is opaque, scaling its alpha by the
        // mask's.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), shadow);
}

} // namespace vexlo
