#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "l10n/L.h"

#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vexlo {

class LocaleController;

// The texts for code without a screen: the chosen language, or the first supported language
// of the system's preferred list when the choice follows the system, else Azerbaijani.
// Recomputed whenever the choice changes.
class LNotifier : public StateNotifier<L> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.l")
    Q_PROPERTY(vexlo::L state READ state NOTIFY stateChanged)
public:
    using PreferredLanguages = std::function<QStringList()>;

    LNotifier(LocaleController &locale, PreferredLanguages preferred, QObject *parent = nullptr);

private:
    void recompute();

    LocaleController &m_locale;
    PreferredLanguages m_preferred;
};

extern const Provider<LNotifier> lProvider;

} // namespace vexlo
