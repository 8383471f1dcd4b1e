/*
 * Maps theme modes to and from their stored names and builds the controller through its provider.
 * The controller starts dark and queues load(), which reads the stored name once the event loop
 * runs. set() marks a choice as made, so that a later load() leaves it alone.
 */
#include "core/theme/ThemeController.h"

#include "core/platform/Platform.h"
#include "core/platform/Preferences.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

const Provider<ThemeController> themeModeProvider{[](ProviderContainer &container) {
    return new ThemeController(*container.platform().preferences);
}};

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: return QStringLiteral("system");
    }
    // Reached only for a value outside the three enumerators, such as one cast from an integer; it
    // falls back to dark, as the constructor does.
    return QStringLiteral("dark");
}

std::optional<ThemeMode> themeModeFromName(const QString &name)
{
    // Matches against themeModeName, so both directions share one spelling of each name, and the
    // comparison is case-sensitive.
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark, ThemeMode::system}) {
        if (name == themeModeName(mode))
            return mode;
    }
    return std::nullopt;
}

ThemeController::ThemeController(Preferences &preferences, QObject *parent)
    : StateNotifier<ThemeMode>(ThemeMode::dark, parent), m_preferences(preferences)
{
    // The read is queued, so it runs only after the constructor and the current task have
    // finished. A set() that runs before then makes load() return early.
    QMetaObject::invokeMethod(this, &ThemeController::load, Qt::QueuedConnection);
}

bool ThemeController::set(ThemeMode mode)
{
    m_chosen = true;
    setState(mode);
    return m_preferences.setValue(QLatin1String(preferenceKey), themeModeName(mode));
}

bool ThemeController::set(const QString &name)
{
    const std::optional<ThemeMode> mode = themeModeFromName(name);
    // The check short-circuits, so an unknown name never reaches set(ThemeMode) and neither the
    // state nor the store changes.
    return mode && set(*mode);
}

void ThemeController::load()
{
    // A choice made before the stored one was read is newer than it, even if storing it
    // failed.
    if (m_chosen)
        return;
    const QVariant stored = m_preferences.value(QLatin1String(preferenceKey));
    // A stored value that is not text, or that is missing, is ignored and leaves the current mode
    // in place.
    if (stored.typeId() != QMetaType::QString)
        return;
    if (const std::optional<ThemeMode> mode = themeModeFromName(stored.toString()))
        setState(*mode);
}

} // namespace vexlo
