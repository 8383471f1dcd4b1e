/*
 * Decodes the bytes once, when they change, and keeps the image; paint scales it to cover the
 * item, centres it and clips it to a disc or a rounded rectangle.
 */
#include "core/widgets/RoundPhoto.h"

#include "core/widgets/ImageBytes.h"

#include <QPainter>
#include <QPainterPath>

namespace vexlo {

RoundPhoto::RoundPhoto(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void RoundPhoto::setBytes(const QByteArray &bytes)
{
    // Equal bytes skip the decode, the signal and the repaint.
    if (bytes == m_bytes)
        return;
    m_bytes = bytes;
    m_image = decodeImageBytes(bytes);
    emit bytesChanged();
    update();
}

void RoundPhoto::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_cornerRadius))
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
    update();
}

void RoundPhoto::paint(QPainter *painter)
{
    // Without a picture or with an empty item nothing is drawn, leaving the item transparent.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF box(0, 0, width(), height());
    // Scale to cover the box, then centre.
    const QSizeF cover = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - cover.width() / 2, box.center().y() - cover.height() / 2,
                        cover.width(), cover.height());
    QPainterPath clip;
    if (m_cornerRadius < 0)
        clip.addEllipse(box);
    else
        clip.addRoundedRect(box, m_cornerRadius, m_cornerRadius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    painter->drawImage(target, m_image);
}

} // namespace vexlo
