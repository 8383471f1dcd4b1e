#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The background of a chat bubble: a rounded body with room for the tail on the sender's side
// (right for the user's own, left for the colleague's) and, on the last bubble of a run, the
// tail itself, filled as one shape.
class BubblePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(bool mine READ mine WRITE setMine NOTIFY changed)
    Q_PROPERTY(bool tail READ tail WRITE setTail NOTIFY changed)
public:
    // Room kept for the tail on the sender's side, and the radius of the body's corners.
    static constexpr qreal tailRoom = 7;
    static constexpr qreal radius = 14;

    explicit BubblePainter(QQuickItem *parent = nullptr);

    // The outline of a bubble of `size`.
    static QPainterPath outline(QSizeF size, bool mine, bool tail);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool mine() const { return m_mine; }
    void setMine(bool mine);
    bool tail() const { return m_tail; }
    void setTail(bool tail);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QColor m_color;
    bool m_mine = false;
    bool m_tail = false;
};

} // namespace vexlo
