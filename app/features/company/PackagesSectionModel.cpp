/*
 * Adapts the shared packages controller to QML properties for one section. A ProviderWatch follows
 * the controller that the app's container provides. Every property is recomputed from that
 * controller's state, and changed is its only notification. Setting app rewires the watch, the
 * ordering signal and the language signal, then emits changed once.
 */
#include "features/company/PackagesSectionModel.h"

#include "features/company/PackagesView.h"

namespace vexlo {

PackagesSectionModel::PackagesSectionModel(QObject *parent) : QObject(parent) {}

PackagesSectionModel::~PackagesSectionModel() = default;

void PackagesSectionModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // Connections to the previous app are dropped first, so its language changes no longer reach
    // this model.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    // The watch on the previous container is released before the new one is built.
    m_packages.reset();
    m_app = app;
    if (m_app) {
        m_packages = std::make_unique<ProviderWatch<PackagesController>>(
            m_app->container(), packagesProvider, this, [this] { emit changed(); });
        // controller() reads the watch created just above, so this follows ordering on the
        // controller that is current at this moment.
        connect(controller(), &PackagesController::orderingChanged, this, &PackagesSectionModel::changed);
        connect(m_app, &AppFacade::lChanged, this, &PackagesSectionModel::changed);
    }
    emit changed();
}

PackagesController *PackagesSectionModel::controller() const { return m_packages ? m_packages->current() : nullptr; }

QString PackagesSectionModel::area() const
{
    const PackagesController *packages = controller();
    // Without an app, or while loading, the section shows the skeleton. After a load, a value
    // means groups and anything else means error.
    if (!packages || packages->state().loading)
        return QStringLiteral("skeleton");
    return packages->state().hasValue() ? QStringLiteral("groups") : QStringLiteral("error");
}

QString PackagesSectionModel::errorText() const
{
    const PackagesController *packages = controller();
    if (!packages || !packages->state().error)
        return QString();
    const QString message = packages->state().error->message();
    // An empty error message falls back to the localized failure text, but only when an app is
    // set.
    return message.isEmpty() && m_app ? m_app->l().packagesFailed() : message;
}

QVariantList PackagesSectionModel::groups() const
{
    const PackagesController *packages = controller();
    if (!packages || !packages->state().hasValue() || !m_app)
        return {};
    // Without an app there are no strings to render with, so the list stays empty even when
    // packages have loaded.
    return PackagesView::groups(*packages->state().value, m_app->l());
}

bool PackagesSectionModel::ordering() const
{
    const PackagesController *packages = controller();
    return packages && packages->ordering();
}

void PackagesSectionModel::retry()
{
    if (PackagesController *packages = controller())
        packages->reload();
}

} // namespace vexlo
