#pragma once

#include "core/platform/Notifications.h"

#include <QHash>
#include <QObject>

namespace vexlo {

// Notifications through the desktop's notification service (org.freedesktop.Notifications on
// the session bus). Activating a notification (its default action) hands back its payload.
class FreedesktopNotifications : public QObject, public Notifications {
    Q_OBJECT
public:
    explicit FreedesktopNotifications(QObject *parent = nullptr);

    QCoro::Task<void> initialize(TapHandler onTap) override;
    // The desktop has no permission request: nothing.
    QCoro::Task<std::optional<bool>> requestPermission() override;
    QCoro::Task<void> show(SystemNotification notification) override;

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    TapHandler m_onTap;
    bool m_connected = false;
    QHash<uint, QString> m_payloads; // desktop id -> payload, while the notification is open
    QHash<int, uint> m_desktopIds;   // our id -> desktop id, so a notification can be replaced
};

} // namespace vexlo
