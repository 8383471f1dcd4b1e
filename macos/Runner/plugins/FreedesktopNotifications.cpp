/*
 * Shows notifications through the desktop's notification service on the session bus and routes
 * clicks on them back to the application. initialize keeps the tap handler and subscribes once to
 * the service's ActionInvoked and NotificationClosed signals. show sends a Notify call and records
 * the id the desktop assigns, mapping our notification id to it and that desktop id to the
 * payload. A default action looks its payload up and hands it to the handler, while a close drops
 * the payload. A missing bus or a failed call is thrown as std::runtime_error.
 */
#include "plugins/FreedesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace vexlo {

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

FreedesktopNotifications::FreedesktopNotifications(QObject *parent) : QObject(parent) {}

QCoro::Task<void> FreedesktopNotifications::initialize(TapHandler onTap)
{
    // The handler is replaced on every call, while the signals are connected only on the first, so
    // repeated calls never deliver a click twice.
    m_onTap = std::move(onTap);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        throw std::runtime_error("no session bus");
    if (!m_connected) {
        bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onClosed(uint, uint)));
        m_connected = true;
    }
    co_return;
}

QCoro::Task<std::optional<bool>> FreedesktopNotifications::requestPermission()
{
    co_return std::nullopt;
}

QCoro::Task<void> FreedesktopNotifications::show(SystemNotification notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        throw std::runtime_error("no session bus");
    // The desktop has no subtitle line: it goes under the body.
    QString body = notification.body;
    if (!notification.subtitle.isEmpty())
        body += QLatin1Char('\n') + notification.subtitle;
    QVariantMap hints;
    hints.insert(QStringLiteral("suppress-sound"), true);
    hints.insert(QStringLiteral("category"), QStringLiteral("email.arrived"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vexlo"));
    if (!notification.threadId.isEmpty())
        hints.insert(QStringLiteral("x-vexlo-thread"), notification.threadId);
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open")};

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The arguments follow Notify's order: application name, the id to replace (0 asks for a new
    // one, a stored one replaces the earlier notification), an empty icon, summary, body, actions,
    // hints and an expiry of -1, which leaves the timeout to the server.
    call << QStringLiteral("Vexlo") << m_desktopIds.value(notification.id, 0u) << QString()
         << notification.title << body << actions << hints << qint32(-1);
    QDBusPendingCallWatcher watcher(bus.asyncCall(call));
    // The reply is awaited as a signal, so the event loop keeps running during the call.
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    QDBusPendingReply<uint> reply = watcher;
    if (reply.isError())
        throw std::runtime_error(reply.error().message().toStdString());
    const uint desktopId = reply.value();
    m_desktopIds.insert(notification.id, desktopId);
    if (!notification.payload.isEmpty())
        m_payloads.insert(desktopId, notification.payload);
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    // Only activation of the notification itself counts; other action keys are ignored.
    if (action != QLatin1String("default"))
        return;
    const QString payload = m_payloads.value(id);
    // The handler is checked because it stays empty until initialize has been called.
    if (!payload.isEmpty() && m_onTap)
        m_onTap(payload);
}

void FreedesktopNotifications::onClosed(uint id, uint)
{
    // The close reason is ignored: whatever the cause, a later click on that id finds no payload.
    m_payloads.remove(id);
}

} // namespace vexlo
