#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

class Preferences;

// The user's choice of appearance.
enum class ThemeMode { light, dark, system };

// "light", "dark" or "system": the name stored in the preferences.
QString themeModeName(ThemeMode mode);
// The mode of a stored name; the match is exact, so "Light" is no mode at all.
std::optional<ThemeMode> themeModeFromName(const QString &name);

// Holds the appearance choice and keeps it under "vexlo.themeMode". Starts dark and reads
// the stored choice right after the current event-loop task; a missing or unknown value
// leaves it dark.
class ThemeController : public StateNotifier<ThemeMode> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.theme")
    Q_PROPERTY(QString mode READ modeName NOTIFY stateChanged)
public:
    static constexpr const char *preferenceKey = "vexlo.themeMode";

    explicit ThemeController(Preferences &preferences, QObject *parent = nullptr);

    QString modeName() const { return themeModeName(state()); }

    // Publishes the mode at once, then stores it. False when the preference store refused
    // the write; the mode then holds for this run only.
    bool set(ThemeMode mode);
    // The same by name, for QML; an unknown name changes nothing and gives false.
    Q_INVOKABLE bool set(const QString &name);

    // Reads the stored choice now instead of right after the current task (the start-up does,
    // so that the window's first frame is already in the stored palette). A choice made
    // before it was read stays.
    void load();

private:

    Preferences &m_preferences;
    bool m_chosen = false;
};

extern const Provider<ThemeController> themeModeProvider;

} // namespace vexlo
