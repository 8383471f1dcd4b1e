#pragma once

#include "core/api/models/CorvaneInvoice.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

class ProviderContainer;

// Which invoices a list shows, by the invoice's status text compared exactly. An invoice of
// any other status is listed under `all` only.
enum class InvoiceFilter {
    all,
    open,      // "unpaid"
    paid,      // "paid"
    cancelled, // "cancelled"
};

bool invoicePasses(InvoiceFilter filter, const CorvaneInvoice &invoice);
// The invoices that pass, in the order given.
QList<CorvaneInvoice> filterInvoices(const QList<CorvaneInvoice> &invoices, InvoiceFilter filter);
// "all", "open", "paid", "cancelled"; an unknown name reads as `all`.
InvoiceFilter invoiceFilterNamed(const QString &name);

// The invoices of the company's hosting account, in the provider's order, fetched with the
// company session's provider token; nothing is kept on disk. Without a company session (or
// with a co-manager's, which has no provider token) the list is empty and nothing is asked.
//
// It loads when made, on `reload` (pull, retry, a paid or cancelled invoice) and when the
// company session's identity (its provider token) changes; other changes of the session
// state, such as a refresh of the company's domains, load nothing. A failed load keeps the
// list it had next to the error; any failure other than an ApiError reads as the
// unexpected-response error. Late answers are dropped: only the newest load publishes, and
// only while this notifier lives.
class InvoicesController : public StateNotifier<AsyncValue<QList<CorvaneInvoice>>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
public:
    explicit InvoicesController(ProviderContainer &container, QObject *parent = nullptr);

    // Loads again, keeping the list on display until the answer; completes when this load
    // has ended.
    QCoro::Task<> refresh();
    Q_INVOKABLE void reload();

private:
    QString companyIdentity() const;
    QCoro::Task<> run();

    ProviderContainer &m_container;
    QString m_identity;
    quint64 m_request = 0;
};

// The company's invoices, kept alive once read; built afresh for every company session, kept on
// a switch of mailbox.
extern const Provider<InvoicesController> invoicesProvider;

} // namespace vexlo
