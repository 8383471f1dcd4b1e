#pragma once

#include <QBrush>
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// One of the client's icons (assets/icons/<name>.svg), painted in one colour or, with
// `ctaGradient`, in the call-to-action gradient. Its size is the item's size (24 unless set).
class AppIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool ctaGradient READ ctaGradient WRITE setCtaGradient NOTIFY ctaGradientChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY nameChanged)
public:
    explicit AppIcon(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool ctaGradient() const { return m_ctaGradient; }
    void setCtaGradient(bool on);
    // Whether the name is one of the client's icons.
    bool isValid() const;

    void paint(QPainter *painter) override;

    // Paints the named icon into `box` in `fill` (a colour or a gradient), drawn at `ratio`
    // device pixels per unit (0: the painter's device's own); false, and nothing painted, when
    // the name is none of the client's icons.
    static bool paintIcon(QPainter *painter, const QString &name, const QRectF &box, const QBrush &fill,
                          qreal ratio = 0);

signals:
    void nameChanged();
    void colorChanged();
    void ctaGradientChanged();

private:
    QString m_name;
    QColor m_color = Qt::black;
    bool m_ctaGradient = false;
};

} // namespace vexlo
