/*
 * Keeps the two notification switches in the preference store and publishes them. The constructor
 * queues the first load, and each setter publishes the new state first, then writes it.
 */
#include "core/notify/NotifyPrefs.h"

#include "core/platform/Preferences.h"


namespace vexlo {

namespace {
bool storedSwitch(const Preferences &preferences, const char *key)
{
    // A missing key reads as on; any stored value is read through toBool.
    const QVariant value = preferences.value(QLatin1String(key));
    return !value.isValid() || value.toBool();
}
} // namespace

NotifyPrefs::NotifyPrefs(Preferences &preferences, PermissionRequest requestPermission,
                         QObject *parent)
    : StateNotifier<NotifyPrefsState>(NotifyPrefsState{}, parent),
      m_preferences(preferences),
      m_requestPermission(std::move(requestPermission))
{
    // Queued: the stored values are published on a later event-loop turn, so until then the state
    // holds the defaults (both on), and code connected right after construction sees the change.
    QMetaObject::invokeMethod(this, &NotifyPrefs::load, Qt::QueuedConnection);
}

void NotifyPrefs::load()
{
    setState(NotifyPrefsState{storedSwitch(m_preferences, notifyKey),
                              storedSwitch(m_preferences, soundsKey)});
}

QCoro::Task<bool> NotifyPrefs::setNotify(bool on)
{
    NotifyPrefsState next = state();
    next.notify = on;
    setState(next);
    // The new state is already published even if this write is refused; only the return value
    // tells of a refusal.
    const bool stored = m_preferences.setValue(QLatin1String(notifyKey), on);
    if (on && m_requestPermission) {
        auto request = m_requestPermission; // a copy: the prefs may go while it runs
        // The answer to the permission request is not used; the result reflects only the stored
        // write.
        co_await request();
    }
    co_return stored;
}

QCoro::Task<bool> NotifyPrefs::setSounds(bool on)
{
    NotifyPrefsState next = state();
    next.sounds = on;
    setState(next);
    co_return m_preferences.setValue(QLatin1String(soundsKey), on);
}

} // namespace vexlo
