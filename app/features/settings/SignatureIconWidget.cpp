/*
 * Paints the round icon of a signature's contact line or social link, and wraps it in a Qt Quick
 * item. paintSignatureIcon fills a disc in the chosen colour and draws a white mark over it: a
 * glyph through AppIcon for the four contact icons, letters turned into a path for LinkedIn and
 * Facebook, and painter shapes for Instagram and YouTube. The item keeps an optional icon, a size
 * and a colour as properties. Its paint() hands them to paintSignatureIcon with the smaller of its
 * width and height, so the mark sits in a square at its top-left corner. Each setter returns early
 * when the value is unchanged, so no signal fires for it.
 */
#include "features/settings/SignatureIconWidget.h"

#include "core/widgets/AppIcon.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vexlo {

namespace {

// A Material glyph of font size `size` (a square em box) centred on the square's centre.
void paintGlyph(QPainter *canvas, const char *name, qreal s, qreal size)
{
    // The box is size by size, moved by half the difference so that its centre is (s/2, s/2). For
    // s = 40 and a glyph of 0.56 × 40 = 22.4, the box starts at 8.8 on both axes.
    const QRectF box(s / 2 - size / 2, s / 2 - size / 2, size, size);
    AppIcon::paintIcon(canvas, QString::fromLatin1(name), box, QBrush(Qt::white));
}

// Letters on one line of line height 1.0, their laid-out box centred on the square's centre.
void paintLetters(QPainter *canvas, const QString &letters, qreal s, qreal size, QFont::Weight weight)
{
    // Laid out at a large size and scaled down, so a fractional size stays exact.
    constexpr int base = 100;
    QFont font;
    font.setPixelSize(base);
    font.setWeight(weight);
    const QFontMetricsF metrics(font);
    const qreal scale = size / base;
    const qreal width = metrics.horizontalAdvance(letters) * scale;
    const qreal ascent = metrics.ascent();
    const qreal descent = metrics.descent();
    // With a line height of 1.0 the ascent and the descent share the font size.
    const qreal baseline = s / 2 - size / 2 + size * ascent / (ascent + descent);
    QPainterPath path;
    // The path is built at the base size with its baseline at y = 0. QTransform applies the later
    // scale before the earlier translate, so the x offset uses the width that is already scaled.
    path.addText(0, 0, font, letters);
    QTransform place;
    place.translate(s / 2 - width / 2, baseline);
    place.scale(scale, scale);
    canvas->fillPath(place.map(path), Qt::white);
}

} // namespace

void paintSignatureIcon(QPainter *canvas, SignatureIcon icon, const QColor &color, qreal s)
{
    // Saving and restoring keeps the pen, brush and antialiasing set here off the caller's
    // painter.
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing);
    const QPointF c(s / 2, s / 2);
    canvas->setPen(Qt::NoPen);
    canvas->setBrush(color);
    canvas->drawEllipse(c, s / 2, s / 2);

    // The stroke width follows s. Only the Instagram case uses it.
    QPen stroke(Qt::white, 0.075 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case SignatureIcon::phone:
        paintGlyph(canvas, "phone_filled", s, 0.56 * s);
        break;
    case SignatureIcon::mail:
        paintGlyph(canvas, "mail_filled", s, 0.56 * s);
        break;
    case SignatureIcon::web:
        paintGlyph(canvas, "public_filled", s, 0.58 * s);
        break;
    case SignatureIcon::address:
        paintGlyph(canvas, "location_on_filled", s, 0.58 * s);
        break;
    case SignatureIcon::linkedin:
        paintLetters(canvas, QStringLiteral("in"), s, 0.5 * s, QFont::ExtraBold);
        break;
    case SignatureIcon::instagram: {
        const qreal half = 0.26 * s;
        // An outlined rounded square and a ring, with no fill. The pen is then dropped so the
        // small dot is a solid fill with no outline.
        canvas->setPen(stroke);
        canvas->setBrush(Qt::NoBrush);
        canvas->drawRoundedRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half), 0.143 * s, 0.143 * s);
        canvas->drawEllipse(c, 0.13 * s, 0.13 * s);
        canvas->setPen(Qt::NoPen);
        canvas->setBrush(Qt::white);
        canvas->drawEllipse(QPointF(c.x() + 0.1612 * s, c.y() - 0.1612 * s), 0.045 * s, 0.045 * s);
        break;
    }
    case SignatureIcon::youtube: {
        const qreal w = 0.56 * s;
        const qreal h = 0.4 * s;
        // The body is filled white, then the triangle is filled in the disc colour, so the
        // triangle reads as cut out of the body. The pen is still NoPen, so neither shape gets an
        // outline.
        canvas->setBrush(Qt::white);
        canvas->drawRoundedRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), 0.12 * s, 0.12 * s);
        canvas->setBrush(color);
        const QPointF triangle[] = {
            {c.x() - 0.0672 * s, c.y() - 0.1 * s},
            {c.x() + 0.112 * s, c.y()},
            {c.x() - 0.0672 * s, c.y() + 0.1 * s},
        };
        canvas->drawPolygon(triangle, 3);
        break;
    }
    case SignatureIcon::facebook:
        paintLetters(canvas, QStringLiteral("f"), s, 0.62 * s, QFont::Black);
        break;
    }
    canvas->restore();
}

SignatureIconWidget::SignatureIconWidget(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The implicit size follows m_size (24 by default) until setSize changes it.
    setImplicitSize(m_size, m_size);
}

QString SignatureIconWidget::iconName() const
{
    return m_icon ? signature::nameOf(*m_icon) : QString();
}

void SignatureIconWidget::setIconName(const QString &name)
{
    // An unknown name gives none. When no icon is set, that equals m_icon and the call returns
    // early; after a known icon it clears the icon, and paint() then draws nothing.
    const std::optional<SignatureIcon> icon = signature::named<SignatureIcon>(name);
    if (icon == m_icon)
        return;
    m_icon = icon;
    emit iconChanged();
    update();
}

void SignatureIconWidget::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    // No update() is called here, because painting reads width() and height(), not m_size.
    setImplicitSize(size, size);
    emit sizeChanged();
}

void SignatureIconWidget::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SignatureIconWidget::paint(QPainter *painter)
{
    // Without an icon nothing is drawn, not even the disc.
    if (m_icon)
        paintSignatureIcon(painter, *m_icon, m_color, std::min(width(), height()));
}

} // namespace vexlo
