/*
 * Draws the client's SVG icons tinted with one brush: each name is checked and its renderer parsed
 * once into a shared cache, then paintIcon renders the shape into an offscreen image at the device
 * pixel ratio and recolours it with a source-in fill. The item's paint passes its own size, the
 * window's pixel ratio and either its colour or the light theme's call-to-action gradient.
 */
#include "core/widgets/AppIcon.h"

#include "core/theme/AppColors.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QQuickWindow>

#include <memory>

namespace vexlo {

namespace {

// Icons are parsed once; an unknown or malformed name gives nothing.
QSvgRenderer *rendererFor(const QString &name)
{
    // Only lowercase letters, digits and underscores pass, so the name always maps to a file
    // directly inside the icons folder.
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9_]+$"));
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    if (!plainName.match(name).hasMatch())
        return nullptr;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto renderer = std::make_shared<QSvgRenderer>(
            QStringLiteral(":/Vexlo/assets/icons/%1.svg").arg(name));
        // An invalid file is cached as null, so a bad name is not parsed again and keeps giving
        // nothing.
        it = cache.insert(name, renderer->isValid() ? renderer : nullptr);
    }
    return it->get();
}

} // namespace

AppIcon::AppIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(24, 24);
}

void AppIcon::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    update();
}

void AppIcon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void AppIcon::setCtaGradient(bool on)
{
    if (on == m_ctaGradient)
        return;
    m_ctaGradient = on;
    emit ctaGradientChanged();
    update();
}

bool AppIcon::isValid() const { return rendererFor(m_name) != nullptr; }

void AppIcon::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // With the gradient on, the colour property is ignored.
    paintIcon(painter, m_name, box, m_ctaGradient ? QBrush(AppColors::light().ctaGradient()) : QBrush(m_color),
              ratio);
}

bool AppIcon::paintIcon(QPainter *painter, const QString &name, const QRectF &box, const QBrush &fill,
                        qreal ratio)
{
    QSvgRenderer *renderer = rendererFor(name);
    if (!renderer || box.width() <= 0 || box.height() <= 0)
        return false;
    // A ratio of 0 or below takes the target device's own ratio, or 1 without a device.
    if (ratio <= 0)
        ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // For example, a 24 by 24 box at ratio 2 gives a 48 by 48 pixel image; setting the image's
    // ratio lets the drawing below use the box's units.
    QImage shape(QSizeF(box.width() * ratio, box.height() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(ratio);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF local(0, 0, box.width(), box.height());
        renderer->render(&p, local);
        // Keep the drawn shape, coloured with the paint.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(local, fill);
    }
    painter->drawImage(box, shape);
    return true;
}

} // namespace vexlo
