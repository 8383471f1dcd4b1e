/*
 * Keeps the language choice both in a notifier and in the preference store. set publishes and
 * writes it, and load reads the stored value back once, queued from the constructor.
 */
#include "core/i18n/LocaleController.h"

#include "core/platform/Platform.h"
#include "core/platform/Preferences.h"
#include "core/state/ProviderContainer.h"
#include "l10n/L.h"

namespace vexlo {

const Provider<LocaleController> localeProvider{[](ProviderContainer &container) {
    return new LocaleController(*container.platform().preferences);
}};

namespace {
const QString systemValue = QStringLiteral("system");
}

LocaleController::LocaleController(Preferences &preferences, QObject *parent)
    : StateNotifier<LocaleChoice>(LocaleChoice{}, parent), m_preferences(preferences)
{
    // Until the queued load runs, state() returns the default "az" choice.
    QMetaObject::invokeMethod(this, &LocaleController::load, Qt::QueuedConnection);
}

bool LocaleController::set(const QString &code)
{
    setState(LocaleChoice{code});
    return m_preferences.setValue(QLatin1String(preferenceKey), code.isEmpty() ? systemValue : code);
}

void LocaleController::load()
{
    const QVariant stored = m_preferences.value(QLatin1String(preferenceKey));
    // A missing or empty stored value leaves the current choice unchanged, and "system" maps back
    // to the empty code.
    if (!stored.isValid())
        return;
    const QString value = stored.toString();
    if (value.isEmpty())
        return;
    if (value == systemValue) {
        setState(LocaleChoice{QString()});
        return;
    }
    // Only codes of supported languages are restored, so an unknown stored code keeps "az".
    for (Language language : supportedLanguages()) {
        if (value == languageCode(language)) {
            setState(LocaleChoice{value});
            return;
        }
    }
}

} // namespace vexlo
