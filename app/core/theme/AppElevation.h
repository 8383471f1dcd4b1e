#pragma once

#include "core/theme/BoxShadow.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The one shadow recipe of the client.
class AppElevation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The shadows of a card: the colour at 5 % opacity, 1 down, blurred by 2.
    static QList<BoxShadow> card(const QColor &color);
    // The same list for QML, as BoxShadow values.
    Q_INVOKABLE static QVariantList cardShadows(const QColor &color);
};

} // namespace vexlo
