/*
 * Draws a chat bubble's background as one filled path. The path is a rounded rectangle, narrowed
 * by tailRoom on the sender's side, and united with a small tail at the bottom corner on that side
 * when tail is set. Any change of colour, side or tail emits changed, which schedules a repaint.
 */
#include "features/chat/BubblePainter.h"

#include <QPainter>

namespace vexlo {

namespace {

// A rectangle with rounded corners, except the bottom one named square.
QPainterPath body(const QRectF &box, qreal r, bool squareBottomRight, bool squareBottomLeft)
{
    // Each corner is a quadratic curve with the box corner as its control point; a square corner
    // instead runs straight to the corner point. For example, with r = 14 the top edge starts 14
    // in from the left and curves down to 14 below the top-right corner.
    QPainterPath path;
    path.moveTo(box.left() + r, box.top());
    path.lineTo(box.right() - r, box.top());
    path.quadTo(box.right(), box.top(), box.right(), box.top() + r);
    if (squareBottomRight) {
        path.lineTo(box.right(), box.bottom());
    } else {
        path.lineTo(box.right(), box.bottom() - r);
        path.quadTo(box.right(), box.bottom(), box.right() - r, box.bottom());
    }
    if (squareBottomLeft) {
        path.lineTo(box.left(), box.bottom());
    } else {
        path.lineTo(box.left() + r, box.bottom());
        path.quadTo(box.left(), box.bottom(), box.left(), box.bottom() - r);
    }
    path.lineTo(box.left(), box.top() + r);
    path.quadTo(box.left(), box.top(), box.left() + r, box.top());
    path.closeSubpath();
    return path;
}

} // namespace

BubblePainter::BubblePainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &BubblePainter::changed, this, [this] { update(); });
}

QPainterPath BubblePainter::outline(QSizeF size, bool mine, bool tail)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // For example, a width of 200 for the user's own bubble gives a box from x 0 to 193, leaving 7
    // free at the right for the tail; for a colleague the box runs from x 7 to 200.
    const QRectF box = mine ? QRectF(0, 0, w - tailRoom, h) : QRectF(tailRoom, 0, w - tailRoom, h);
    // The corner the tail attaches to is made square, so the tail meets the body without a notch;
    // without a tail all four corners are round.
    QPainterPath path = body(box, radius, mine && tail, !mine && tail);
    if (tail) {
        QPainterPath point;
        if (mine) {
            // The tail starts 19 in from the outer edge on the bottom line, rises to the body's
            // side 14 above the bottom, runs out to the outer edge and curves back to the bottom;
            // the colleague's tail mirrors this on the left.
            point.moveTo(w - 19, h);
            point.lineTo(w - 7, h - 14);
            point.lineTo(w, h - 4);
            point.quadTo(w, h, w - 4, h);
        } else {
            point.moveTo(19, h);
            point.lineTo(7, h - 14);
            point.lineTo(0, h - 4);
            point.quadTo(0, h, 4, h);
        }
        point.closeSubpath();
        // united() merges the tail and the body into one outline, so filling it leaves no seam
        // where they overlap.
        path = path.united(point);
    }
    return path;
}

void BubblePainter::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit changed();
}

void BubblePainter::setMine(bool mine)
{
    if (m_mine == mine)
        return;
    m_mine = mine;
    emit changed();
}

void BubblePainter::setTail(bool tail)
{
    if (m_tail == tail)
        return;
    m_tail = tail;
    emit changed();
}

void BubblePainter::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outline(size(), m_mine, m_tail), m_color);
}

} // namespace vexlo
