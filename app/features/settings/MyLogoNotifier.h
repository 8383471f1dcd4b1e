#pragma once

#include "core/state/Provider.h"
#include "features/settings/OwnImageNotifier.h"

#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The signed-in user's company logo (encoded image bytes), or none; see OwnImageNotifier.
class MyLogoNotifier : public OwnImageNotifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    // The logo's bytes, or undefined.
    Q_PROPERTY(QVariant logo READ logo NOTIFY stateChanged)
public:
    // The session's user's.
    MyLogoNotifier(ProviderContainer &container, Services services, QObject *parent = nullptr);
    // The logo of the identity whose account record `record` is; `record` must outlive this.
    MyLogoNotifier(MeNotifier &record, Services services, QObject *parent = nullptr);

    QVariant logo() const { return bytes(); }
};

// The signed-in user's company logo; rebuilt for every session.
extern const Provider<MyLogoNotifier> myLogoProvider;

} // namespace vexlo
