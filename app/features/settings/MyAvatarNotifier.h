#pragma once

#include "core/state/Provider.h"
#include "features/settings/OwnImageNotifier.h"

#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The signed-in user's own profile photo (encoded image bytes), or none; see OwnImageNotifier.
class MyAvatarNotifier : public OwnImageNotifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    // The photo's bytes, or undefined.
    Q_PROPERTY(QVariant photo READ photo NOTIFY stateChanged)
public:
    // The session's user's.
    MyAvatarNotifier(ProviderContainer &container, Services services, QObject *parent = nullptr);
    // The photo of the identity whose account record `record` is; `record` must outlive this.
    MyAvatarNotifier(MeNotifier &record, Services services, QObject *parent = nullptr);

    QVariant photo() const { return bytes(); }
};

// The signed-in user's profile photo; rebuilt for every session.
extern const Provider<MyAvatarNotifier> myAvatarProvider;

} // namespace vexlo
