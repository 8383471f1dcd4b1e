#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The product logo: an envelope in a rounded lime square, drawn on a 32 by 32 grid scaled to
// the item's width.
class LogoPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit LogoPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};

} // namespace vexlo
