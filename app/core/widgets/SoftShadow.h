#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The blurred shadow of a rounded box, placed under it. The item covers the box grown by
// `reach` on every side (`anchors.fill: box; anchors.margins: -reach`); the shadow is the box
// shifted by the offset and blurred by `blurRadius`.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY shapeChanged)
    Q_PROPERTY(qreal reach READ reach NOTIFY shapeChanged)
public:
    explicit SoftShadow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal blurRadius() const { return m_blur; }
    void setBlurRadius(qreal blur);
    qreal offsetX() const { return m_offsetX; }
    void setOffsetX(qreal offset);
    qreal offsetY() const { return m_offsetY; }
    void setOffsetY(qreal offset);
    // How far the shadow reaches beyond the box: the blur plus the larger offset.
    qreal reach() const { return m_blur + std::max(std::abs(m_offsetX), std::abs(m_offsetY)); }

    void paint(QPainter *painter) override;

signals:
    void shapeChanged();

private:
    void change(qreal &field, qreal value);

    QColor m_color = Qt::black;
    qreal m_radius = 0;
    qreal m_blur = 0;
    qreal m_offsetX = 0;
    qreal m_offsetY = 0;
};

} // namespace vexlo
