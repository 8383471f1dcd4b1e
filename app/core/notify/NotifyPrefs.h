#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class Preferences;

struct NotifyPrefsState {
    Q_GADGET
    Q_PROPERTY(bool notify MEMBER notify)
    Q_PROPERTY(bool sounds MEMBER sounds)
public:
    bool notify = true; // show notifications of new mail
    bool sounds = true; // play the mail sounds
    bool operator==(const NotifyPrefsState &) const = default;
};

// The two switches of new-mail notifications, kept under "vexlo.notify.newMail" and
// "vexlo.notify.sounds" (a missing key counts as on). Both are on until the stored values
// have been read, right after the current event-loop task.
class NotifyPrefs : public StateNotifier<NotifyPrefsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from the application")
    Q_PROPERTY(vexlo::NotifyPrefsState state READ state NOTIFY stateChanged)
public:
    static constexpr const char *notifyKey = "vexlo.notify.newMail";
    static constexpr const char *soundsKey = "vexlo.notify.sounds";

    using PermissionRequest = std::function<QCoro::Task<std::optional<bool>>()>;

    NotifyPrefs(Preferences &preferences, PermissionRequest requestPermission,
                QObject *parent = nullptr);

    // Publishes and stores the switch; switching notifications on then asks for permission.
    // False when the preference store refused the write.
    QCoro::Task<bool> setNotify(bool on);
    QCoro::Task<bool> setSounds(bool on);

private:
    void load();

    Preferences &m_preferences;
    PermissionRequest m_requestPermission;
};

extern const Provider<NotifyPrefs> notifyPrefsProvider;

} // namespace vexlo
