#pragma once

#include "core/platform/SystemAppearance.h"

#include <QDBusVariant>
#include <QString>

class QDBusPendingCallWatcher;

namespace vexlo {

// The desktop's look as the freedesktop settings portal tells it: "color-scheme" in
// "org.freedesktop.appearance" (1 prefers dark, 2 prefers light, 0 says nothing) and
// "enable-animations" in "org.gnome.desktop.interface". Without a session bus or a portal
// every answer stays "the desktop says nothing".
class PortalAppearance : public SystemAppearance {
    Q_OBJECT
public:
    explicit PortalAppearance(QObject *parent = nullptr);

    Scheme colorScheme() const override { return m_scheme; }
    bool reduceMotion() const override { return m_reduceMotion; }

    // The scheme of a "color-scheme" value.
    static Scheme schemeOf(uint value);

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void request(const QString &group, const QString &key);
    void apply(const QString &group, const QString &key, const QVariant &value);

    Scheme m_scheme = Scheme::unknown;
    bool m_reduceMotion = false;
};

} // namespace vexlo
