#pragma once

#include "AppFacade.h"
#include "core/state/ProviderWatch.h"
#include "features/company/InvoicesController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vexlo {

// The invoices screen's logic over the session's `invoicesProvider`: the selected filter,
// which area shows and the rows that pass the filter, in the server's order.
//   InvoicesScreenModel { app: App; filter: "all" }
class InvoicesScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // "all", "open", "paid" or "cancelled".
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    // [{name, label}] in the order of the filter row.
    Q_PROPERTY(QVariantList filters READ filters NOTIFY changed)
    // "skeleton" (first load), "error" (failed with nothing received), "list" or "empty".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    // The rows that pass the filter (see DashboardView::invoiceRow).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // {kind, message} for ErrorState while the error area shows.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // A load runs (the pull indicator spins until it ends).
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
public:
    explicit InvoicesScreenModel(QObject *parent = nullptr);
    ~InvoicesScreenModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);

    QVariantList filters() const;
    QString area() const;
    QVariantList rows() const;
    QVariant error() const;
    bool loading() const;

    // Pull and retry: loads the list again.
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    AsyncValue<QList<CorvaneInvoice>> current() const;

    QPointer<AppFacade> m_app;
    QString m_filter = QStringLiteral("all");
    std::unique_ptr<ProviderWatch<InvoicesController>> m_invoices;
};

} // namespace vexlo
