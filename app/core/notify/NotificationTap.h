#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The mailbox address of the last activated new-mail notification (empty: none yet).
// The mail shell switches to that mailbox when it changes.
class NotificationTap : public StateNotifier<QString> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from the application")
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
public:
    using StateNotifier<QString>::StateNotifier;

    void tapped(const QString &address) { setState(address); }
};

extern const Provider<NotificationTap> notificationTapProvider;

} // namespace vexlo
