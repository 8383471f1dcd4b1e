#pragma once

#include "core/i18n/LNotifier.h"
#include "core/i18n/LocaleController.h"
#include "l10n/L.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vexlo {

class ProviderContainer;

// The one door from QML to the application's state: screens read notifiers through it
// (`App.l.text("errCert")`, `App.locale.set("ru")`). It reads them from the container it was
// installed with and owns nothing itself.
class AppFacade : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(vexlo::L l READ l NOTIFY lChanged)
    Q_PROPERTY(vexlo::LocaleController *locale READ locale CONSTANT)
public:
    explicit AppFacade(ProviderContainer &container, QObject *parent = nullptr);

    // Makes this facade the instance QML engines receive.
    static void install(AppFacade *facade);
    static AppFacade *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    ProviderContainer &container() const { return m_container; }

    L l() const;
    LocaleController *locale() const;

signals:
    void lChanged();

private:
    ProviderContainer &m_container;
};

} // namespace vexlo
