#pragma once

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// One shadow under a box: its colour, offset and blur radius in logical pixels.
class BoxShadow {
    Q_GADGET
    QML_VALUE_TYPE(boxShadow)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(qreal offsetX MEMBER offsetX CONSTANT)
    Q_PROPERTY(qreal offsetY MEMBER offsetY CONSTANT)
    Q_PROPERTY(qreal blurRadius MEMBER blurRadius CONSTANT)
public:
    QColor color;
    qreal offsetX = 0;
    qreal offsetY = 0;
    qreal blurRadius = 0;

    bool operator==(const BoxShadow &) const = default;
};

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::BoxShadow)
