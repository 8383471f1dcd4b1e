#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

// One notification as handed to the system.
struct SystemNotification {
    int id = 0;
    QString title;
    QString body;
    QString subtitle; // may be empty
    QString threadId; // groups notifications of one kind
    QString payload;  // handed back when the user activates the notification; may be empty
};

// The system's notification service. Operations throw std::runtime_error on failure.
class Notifications {
public:
    using TapHandler = std::function<void(const QString &payload)>;

    virtual ~Notifications() = default;
    // Prepares the service without asking for permission; `onTap` receives the payload of an
    // activated notification.
    virtual QCoro::Task<void> initialize(TapHandler onTap) = 0;
    // Asks to show alerts and play sounds. Nothing where the system has no such request.
    virtual QCoro::Task<std::optional<bool>> requestPermission() = 0;
    // Shows the notification without a system sound.
    virtual QCoro::Task<void> show(SystemNotification notification) = 0;
};

} // namespace vexlo
