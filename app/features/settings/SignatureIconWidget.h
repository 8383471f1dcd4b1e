#pragma once

#include "features/settings/SignatureKinds.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QPainter;

namespace vexlo {

// Paints the round icon of a contact line or social link into the square from (0, 0) to
// (s, s): a disc in `color` with the icon's mark in white (a glyph of the Material icons for
// phone, mail, web and address; drawn marks for the four networks).
void paintSignatureIcon(QPainter *canvas, SignatureIcon icon, const QColor &color, qreal s);

// A signature icon as an item: `icon` by its name ("phone", "linkedin", ...; an unknown name
// paints nothing), `size` in logical pixels (the item's square) and `color`. It repaints only
// when the icon or the colour changes.
//   SignatureIconWidget { icon: "instagram"; size: 28; color: accent }
class SignatureIconWidget : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString icon READ iconName WRITE setIconName NOTIFY iconChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit SignatureIconWidget(QQuickItem *parent = nullptr);

    QString iconName() const;
    void setIconName(const QString &name);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void iconChanged();
    void sizeChanged();
    void colorChanged();

private:
    std::optional<SignatureIcon> m_icon;
    qreal m_size = 24;
    QColor m_color = Qt::black;
};

} // namespace vexlo
