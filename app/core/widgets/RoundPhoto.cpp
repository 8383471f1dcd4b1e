#include "core/widgets/RoundPhoto.h"

#include <QPainter>
#include <QPainterPath>

namespace vexlo {

RoundPhoto::RoundPhoto(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void RoundPhoto::setBytes(const QByteArray &bytes)
{
    if (bytes == m_bytes)
        return;
    m_bytes = bytes;
    m_image = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    emit bytesChanged();
    update();
}

void RoundPhoto::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF box(0, 0, width(), height());
    // Scale to cover the box, then centre.
    const QSizeF cover = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - cover.width() / 2, box.center().y() - cover.height() / 2,
                        cover.width(), cover.height());
    QPainterPath disc;
    disc.addEllipse(box);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(disc);
    painter->drawImage(target, m_image);
}

} // namespace vexlo
