#include "AppFacade.h"

#include "core/state/ProviderContainer.h"

#include <QQmlEngine>

namespace vexlo {

namespace {
AppFacade *installed = nullptr;
}

AppFacade::AppFacade(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    connect(container.read(lProvider), &LNotifier::stateChanged, this, &AppFacade::lChanged);
}

void AppFacade::install(AppFacade *facade) { installed = facade; }

AppFacade *AppFacade::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT_X(installed, "AppFacade::create", "install a facade before loading QML");
    QQmlEngine::setObjectOwnership(installed, QQmlEngine::CppOwnership);
    return installed;
}

L AppFacade::l() const { return m_container.read(lProvider)->state(); }

LocaleController *AppFacade::locale() const { return m_container.read(localeProvider); }

} // namespace vexlo
