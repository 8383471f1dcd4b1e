#pragma once

#include "AppFacade.h"
#include "core/api/models/CompanyAnalytics.h"
#include "core/errors/ApiError.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

// The company analytics of one domain over 7, 14 or 30 days: what the service counted, the
// failure of the last load, and every text, figure and bar the screen draws from them.
//
// Loads are numbered and only the latest one counts: an answer to an earlier choice of domain
// or period is dropped, and the loading mark is the latest load's. Any failure of a load ends
// it (a failure that is not the service's shows the unexpected-answer text). A failure while
// figures are shown keeps them. Every request carries the company session's mail-service
// token; nothing is asked without a company session or a domain.
//   CompanyAnalyticsModel { id: analytics; app: App; initialDomain: "acme.az" }
//   ...   analytics.start()
class CompanyAnalyticsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // The domain to show first; the session's first domain when empty.
    Q_PROPERTY(QString initialDomain READ initialDomain WRITE setInitialDomain NOTIFY changed)
    Q_PROPERTY(QString domain READ domain NOTIFY changed)
    // The company session's domains, in its order.
    Q_PROPERTY(QStringList domains READ domains NOTIFY changed)
    Q_PROPERTY(int period READ period NOTIFY changed)
    // "skeleton" (no figures, no failure), "error" (no figures, a failure) or "figures".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The failure for ErrorState ({kind, message}); undefined unless it shows.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    // The domain has no mailboxes to count: "No numbers yet" instead of the figures.
    Q_PROPERTY(bool noNumbers READ noNumbers NOTIFY changed)
    Q_PROPERTY(QVariantList kpis READ kpis NOTIFY changed)
    Q_PROPERTY(QVariantList dayBars READ dayBars NOTIFY changed)
    Q_PROPERTY(QVariantList hourBars READ hourBars NOTIFY changed)
    Q_PROPERTY(QString hourCaption READ hourCaption NOTIFY changed)
    // The warning of mailboxes without numbers; empty for none.
    Q_PROPERTY(QString missingBanner READ missingBanner NOTIFY changed)
    Q_PROPERTY(QVariantList members READ members NOTIFY changed)
    // "{n} days" of the counted period, under a member's counts on a narrow window.
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY changed)
public:
    static constexpr int firstPeriod = 7;

    explicit CompanyAnalyticsModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    const QString &initialDomain() const { return m_initialDomain; }
    void setInitialDomain(const QString &domain);
    const QString &domain() const { return m_domain; }
    QStringList domains() const;
    int period() const { return m_period; }
    QString area() const;
    bool loading() const { return m_loading; }
    QVariant error() const;
    QString statusLine() const;
    bool noNumbers() const;
    QVariantList kpis() const;
    QVariantList dayBars() const;
    QVariantList hourBars() const;
    QString hourCaption() const;
    QString missingBanner() const;
    QVariantList members() const;
    QString periodLabel() const;
    // The caption of a period choice ("7 days").
    Q_INVOKABLE static QString daysLabel(const vexlo::L &l, int days);
    // How many key figures stand in a row of that width.
    Q_INVOKABLE int kpiColumns(double width) const;
    const std::optional<CompanyAnalytics> &analytics() const { return m_analytics; }

    // Chooses the first domain and loads.
    Q_INVOKABLE void start();
    // Another period keeps the figures until its answer comes; the same one does nothing.
    Q_INVOKABLE void choosePeriod(int days);
    // Another domain drops the figures and loads; the same one does nothing.
    Q_INVOKABLE void chooseDomain(const QString &domain);
    // The refresh button and a pull: counted afresh by the service.
    Q_INVOKABLE void refresh();
    // The retry of the failure view.
    Q_INVOKABLE void retry();
    QCoro::Task<> loaded(bool fresh);

signals:
    void changed();

private:
    L strings() const;

    QPointer<AppFacade> m_app;
    QString m_initialDomain;
    QString m_domain;
    int m_period = firstPeriod;
    std::optional<CompanyAnalytics> m_analytics;
    std::optional<ApiError> m_failure;
    bool m_loading = false;
    quint64 m_latest = 0;
};

} // namespace vexlo
