#pragma once

#include <QObject>

namespace vexlo {

// What the desktop says about its look: the colour scheme it prefers and whether it asks
// applications to keep still. Emits changed() whenever either answer changes.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    enum class Scheme {
        unknown, // the desktop does not say
        light,
        dark,
    };

    using QObject::QObject;
    virtual Scheme colorScheme() const = 0;
    virtual bool reduceMotion() const = 0;

signals:
    void changed();
};

} // namespace vexlo
