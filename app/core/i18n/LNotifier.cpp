/*
 * Derives the current L from the locale choice. The constructor subscribes to LocaleController
 * changes and also computes once straight away, so the state is right before the first change
 * arrives.
 */
#include "core/i18n/LNotifier.h"

#include "core/i18n/LocaleController.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

const Provider<LNotifier> lProvider{[](ProviderContainer &container) {
    AppInfo *info = container.platform().appInfo;
    // The preferred-language list is read on each recompute, not captured once; a missing AppInfo
    // gives an empty list.
    return new LNotifier(*container.read(localeProvider),
                         [info] { return info ? info->preferredLanguages() : QStringList(); });
}};

LNotifier::LNotifier(LocaleController &locale, PreferredLanguages preferred, QObject *parent)
    : StateNotifier<L>(LAz(), parent), m_locale(locale), m_preferred(std::move(preferred))
{
    connect(&m_locale, &LocaleController::stateChanged, this, &LNotifier::recompute);
    recompute();
}

void LNotifier::recompute()
{
    const LocaleChoice &choice = m_locale.state();
    if (choice.followsSystem()) {
        // An empty callback counts as an empty list too.
        setState(lookupL(resolveSystemLanguage(m_preferred ? m_preferred() : QStringList())));
        return;
    }
    // The pickers offer only supported languages; anything else falls back to Azerbaijani.
    const auto language = languageFromCode(choice.code);
    setState(lookupL(language.value_or(Language::az)));
}

} // namespace vexlo
