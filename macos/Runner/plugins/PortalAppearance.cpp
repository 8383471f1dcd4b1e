/*
 * Follows the desktop's colour scheme and animation setting through the settings portal on the
 * session bus. The constructor subscribes to the portal's SettingChanged signal and then sends one
 * asynchronous Read for each of the two keys. Both the Read replies and the signal pass their
 * value to apply. apply unwraps the value, maps it, and emits changed only when a stored answer
 * actually moves.
 */
#include "plugins/PortalAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace vexlo {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
// A Read that has no reply within one second ends in an error, and the stored answer stays as it
// was.
constexpr int readTimeoutMs = 1000;

// Read answers a variant that older portals wrap in a second variant.
QVariant unwrap(QVariant value)
{
    // The loop strips any depth of nesting, so a variant inside a variant inside a variant still
    // yields the plain number or boolean.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}
} // namespace

PortalAppearance::PortalAppearance(QObject *parent) : SystemAppearance(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is subscribed or read, so colorScheme stays unknown and
    // reduceMotion stays false.
    if (!bus.isConnected())
        return;
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    request(appearanceGroup, schemeKey);
    request(interfaceGroup, animationsKey);
}

SystemAppearance::Scheme PortalAppearance::schemeOf(uint value)
{
    // Any value other than 1 and 2, such as 0 or 7, maps to unknown.
    switch (value) {
    case 1: return Scheme::dark;
    case 2: return Scheme::light;
    default: return Scheme::unknown;
    }
}

void PortalAppearance::request(const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    // The watcher is parented to this object, so a pending read dies with it. The lambda captures
    // group and key by value so that the reply knows which setting it answers.
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, readTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, group, key](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                if (reply.isError())
                    return;
                apply(group, key, reply.value().variant());
            });
}

void PortalAppearance::onSettingChanged(const QString &group, const QString &key,
                                        const QDBusVariant &value)
{
    apply(group, key, value.variant());
}

void PortalAppearance::apply(const QString &group, const QString &key, const QVariant &value)
{
    const QVariant plain = unwrap(value);
    if (group == appearanceGroup && key == schemeKey) {
        bool ok = false;
        // A value that does not convert to an unsigned number, such as a string, counts as
        // unknown. A value equal to the stored one emits nothing, so the same answer arriving from
        // both Read and the signal notifies only once.
        const uint number = plain.toUInt(&ok);
        const Scheme scheme = ok ? schemeOf(number) : Scheme::unknown;
        if (scheme == m_scheme)
            return;
        m_scheme = scheme;
        emit changed();
    } else if (group == interfaceGroup && key == animationsKey && plain.typeId() == QMetaType::Bool) {
        const bool reduce = !plain.toBool();
        if (reduce == m_reduceMotion)
            return;
        m_reduceMotion = reduce;
        emit changed();
    }
}

} // namespace vexlo
