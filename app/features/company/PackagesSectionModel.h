#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "features/company/PackagesController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vexlo {

// The catalogue section's logic over `packagesProvider`: which area shows and the groups of
// cards, in the language shown.
//   PackagesSectionModel { app: App }
class PackagesSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // "skeleton", "error" or "groups".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    // The failure's message (the ApiError's, else "Packages could not be loaded.").
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // See PackagesView::groups.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    // An order flow runs somewhere in the window.
    Q_PROPERTY(bool ordering READ ordering NOTIFY changed)
public:
    explicit PackagesSectionModel(QObject *parent = nullptr);
    ~PackagesSectionModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    QString area() const;
    QString errorText() const;
    QVariantList groups() const;
    bool ordering() const;

    // Retry and pull: loads the catalogue again when it failed.
    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    PackagesController *controller() const;

    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<PackagesController>> m_packages;
};

} // namespace vexlo
