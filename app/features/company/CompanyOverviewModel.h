#pragma once

#include "AppFacade.h"
#include "core/api/models/CompanyDomain.h"
#include "core/api/models/CompanySession.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

namespace companyoverview {

// The domains the page lists: the session's, in order, without pending orders.
QList<CompanyDomain> shownDomains(const CompanySession &session);
// A domain row's second line: the plan, the mailboxes against the limit and the end date,
// joined by " · ".
QString subtitle(const CompanyDomain &domain, const L &l, const QDateTime &now);
// A domain's row: {name, subtitle, entitled, tappable}.
QVariantMap row(const CompanyDomain &domain, const L &l, const QDateTime &now);

} // namespace companyoverview

// The company overview page: the company session as it is held, brought up to date by the
// mail service when the page first shows and on a pull. It asks nothing else of any service.
//   CompanyOverviewModel { id: overview; app: App }   ...   overview.refresh()
class CompanyOverviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(bool hasCompany READ hasCompany NOTIFY changed)
    Q_PROPERTY(bool coManager READ coManager NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString managerEmail READ managerEmail NOTIFY changed)
    // "Manager · {address}"
    Q_PROPERTY(QString managerLine READ managerLine NOTIFY changed)
    // One row per domain shown (see companyoverview::row).
    Q_PROPERTY(QVariantList domains READ domains NOTIFY changed)
    // No mailbox is active: the way to sign in with one shows.
    Q_PROPERTY(bool signInOffered READ signInOffered NOTIFY changed)
    // The company refresh runs.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    explicit CompanyOverviewModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    bool hasCompany() const { return company().has_value(); }
    bool coManager() const;
    QString label() const;
    QString managerEmail() const;
    QString managerLine() const;
    QVariantList domains() const;
    bool signInOffered() const;
    bool refreshing() const { return m_refreshing > 0; }

    // Asks the mail service to read the company's domains again; the page follows the session.
    Q_INVOKABLE void refresh();
    QCoro::Task<> refreshed();
    // Shows the sign-in screen to add a mailbox (the pages above the root are closed first).
    Q_INVOKABLE void signIn();

signals:
    void changed();

private:
    std::optional<CompanySession> company() const;
    L strings() const;
    QDateTime now() const;

    QPointer<AppFacade> m_app;
    int m_refreshing = 0;
};

} // namespace vexlo
