/*
 * Tracks whether the dark palette is in force, from the appearance choice and, for "system", the
 * desktop's scheme. It recomputes on either source's change signal and emits only when the result
 * flips.
 */
#include "core/theme/AppColorsScope.h"

#include "core/platform/Platform.h"
#include "core/platform/SystemAppearance.h"
#include "core/state/ProviderContainer.h"
#include "core/theme/ThemeController.h"

namespace vexlo {

const Provider<AppColorsScope> appColorsScopeProvider{[](ProviderContainer &container) {
    // The scope keeps a reference to the provider's ThemeController, which must outlive it.
    return new AppColorsScope(*container.read(themeModeProvider), container.platform().appearance);
}};

AppColorsScope::AppColorsScope(ThemeController &mode, SystemAppearance *appearance, QObject *parent)
    : Notifier(parent), m_mode(mode), m_appearance(appearance)
{
    // Set before connecting, so the first recompute compares against the true starting value.
    m_dark = wantsDark();
    connect(&m_mode, &ThemeController::stateChanged, this, &AppColorsScope::recompute);
    if (appearance)
        connect(appearance, &SystemAppearance::changed, this, &AppColorsScope::recompute);
}

bool AppColorsScope::wantsDark() const
{
    switch (m_mode.state()) {
    case ThemeMode::light: return false;
    case ThemeMode::dark: return true;
    case ThemeMode::system:
        // A null or vanished appearance, or a scheme other than light, gives dark.
        return !m_appearance || m_appearance->colorScheme() != SystemAppearance::Scheme::light;
    }
    // Reached only for a mode outside the three cases; it chooses dark.
    return true;
}

void AppColorsScope::recompute()
{
    if (isDisposed())
        return;
    const bool dark = wantsDark();
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit colorsChanged();
    emit stateChanged();
}

} // namespace vexlo
