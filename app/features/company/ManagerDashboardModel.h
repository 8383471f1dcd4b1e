#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "features/company/DashboardController.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vexlo {

// The manager dashboard's screen logic over the session's `dashboardProvider` and the company
// session: which view shows, and every text, value and tone of its content, in the language
// shown.
//   ManagerDashboardModel { id: model; app: App }   ...   model.area === "content"
class ManagerDashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // "error" (failed with nothing to show), "skeleton" (first load) or "content".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    // A load runs while data is shown.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // {kind, message} for ErrorState; undefined without an error on display.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // The failure is a refused company session: the user can sign in again.
    Q_PROPERTY(bool sessionRefused READ sessionRefused NOTIFY changed)
    Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY changed)
    Q_PROPERTY(bool coManager READ coManager NOTIFY changed)
    Q_PROPERTY(QString companyLabel READ companyLabel NOTIFY changed)
    Q_PROPERTY(QString managerEmail READ managerEmail NOTIFY changed)
    Q_PROPERTY(QString managerLine READ managerLine NOTIFY changed)
    // The balance with its currency; empty unless known and above 0.
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(int unpaidCount READ unpaidCount NOTIFY changed)
    Q_PROPERTY(QString unpaidTitle READ unpaidTitle NOTIFY changed)
    Q_PROPERTY(QString unpaidLine READ unpaidLine NOTIFY changed)
    // The first unpaid invoice (a CorvaneInvoice), undefined without one.
    Q_PROPERTY(QVariant firstUnpaid READ firstUnpaid NOTIFY changed)
    // At most three {text}.
    Q_PROPERTY(QVariantList attention READ attention NOTIFY changed)
    Q_PROPERTY(QString domainsTile READ domainsTile NOTIFY changed)
    Q_PROPERTY(QString mailboxesTile READ mailboxesTile NOTIFY changed)
    Q_PROPERTY(QString staffTile READ staffTile NOTIFY changed)
    Q_PROPERTY(int openTasks READ openTasks NOTIFY changed)
    // Every domain card (see DashboardView::domainCard).
    Q_PROPERTY(QVariantList domains READ domains NOTIFY changed)
    // The first domain's name; empty without domains.
    Q_PROPERTY(QString firstDomain READ firstDomain NOTIFY changed)
    // The first four invoice rows (see DashboardView::invoiceRow).
    Q_PROPERTY(QVariantList invoices READ invoices NOTIFY changed)
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
public:
    static constexpr int invoicesShown = 4;

    explicit ManagerDashboardModel(QObject *parent = nullptr);
    ~ManagerDashboardModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    QString area() const;
    bool loading() const;
    QVariant error() const;
    bool sessionRefused() const;
    bool hasCompany() const;
    bool coManager() const;
    QString companyLabel() const;
    QString managerEmail() const;
    QString managerLine() const;
    QString balanceText() const;
    int unpaidCount() const;
    QString unpaidTitle() const;
    QString unpaidLine() const;
    QVariant firstUnpaid() const;
    QVariantList attention() const;
    QString domainsTile() const;
    QString mailboxesTile() const;
    QString staffTile() const;
    int openTasks() const;
    QVariantList domains() const;
    QString firstDomain() const;
    QVariantList invoices() const;
    QString updatedText() const;

    // Loads the dashboard again (pull, retry).
    Q_INVOKABLE void refresh();
    // Ends the refused company session so that the user signs in again: the company session
    // of a manager, the mailbox of a co-manager.
    Q_INVOKABLE void signInAgain();

signals:
    void changed();

private:
    AsyncValue<DashboardData> current() const;
    // The data on display, or empty data.
    DashboardData data() const;
    std::optional<CompanySession> company() const;
    L strings() const;
    QDateTime now() const;

    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<DashboardController>> m_dashboard;
};

} // namespace vexlo
