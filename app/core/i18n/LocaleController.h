#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

class Preferences;

// The chosen interface language. An empty code means "follow the system".
struct LocaleChoice {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(bool followsSystem READ followsSystem)
public:
    QString code = QStringLiteral("az");
    bool followsSystem() const { return code.isEmpty(); }
    bool operator==(const LocaleChoice &) const = default;
};

// Holds the user's language choice and keeps it under "vexlo.locale".
// Starts as Azerbaijani and reads the stored choice right after the current event-loop task.
class LocaleController : public StateNotifier<LocaleChoice> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.locale")
    Q_PROPERTY(vexlo::LocaleChoice state READ state NOTIFY stateChanged)
public:
    static constexpr const char *preferenceKey = "vexlo.locale";

    explicit LocaleController(Preferences &preferences, QObject *parent = nullptr);

    // Publishes the choice at once, then stores it ("system" for an empty code). False when
    // the preference store refused the write; the choice then holds for this run only.
    Q_INVOKABLE bool set(const QString &code);

private:
    void load();

    Preferences &m_preferences;
};

extern const Provider<LocaleController> localeProvider;

} // namespace vexlo
