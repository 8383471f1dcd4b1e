#pragma once

#include "AppFacade.h"
#include "core/state/AnswerGuard.h"
#include "core/api/models/CompanySession.h"
#include "core/api/models/CorvaneInvoice.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace vexlo {

class CorvaneApi;

// The invoice sheet: one invoice taken from a list, its fresh copy fetched when the sheet
// opens, and the sheet's three actions. The sheet shows the fresh copy once it has come,
// else the list's; the actions always use the list copy's id and total, while which of them
// are offered follows the status of the copy shown.
//
// One action runs at a time (`busy`). Paying starts a checkout and, once the provider has
// answered with an order id and an https payment page, closes the sheet and hands the page
// to the window's payment hand-off; "I have paid" reloads the invoice list and refreshes the
// dashboard (never more: only the reloaded list says whether the invoice was paid), "Cancel"
// leaves both as they are. Cancelling (after the screen's confirmation) closes the sheet and
// refreshes both lists; the PDF is handed to the browser as it is. Failures show their
// message in the window's snack bar and leave the sheet open. A continuation after a request
// stops when the sheet has closed meanwhile; after the sheet closed for a payment, the rest
// of the payment belongs to `context` (the screen the sheet was opened from): once that is
// gone, no dialog and no message follow.
//   InvoiceSheetModel { app: App; invoice: ...; context: screen; onCloseRequested: sheet.close() }
class InvoiceSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // The company session the sheet was opened for (a PageOwner key): it asks nothing for
    // another one.
    Q_PROPERTY(QString owner MEMBER m_owner NOTIFY changed)
    // The CorvaneInvoice taken from the list.
    Q_PROPERTY(QVariant invoice READ invoiceValue WRITE setInvoice NOTIFY changed)
    Q_PROPERTY(QObject *context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // "Invoice #{number}" with the number, else the id (never the summary).
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "paid", "unpaid", "cancelled" or "other", with its label and colour tone.
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    // The trimmed summary; empty when blank.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // [{description, amount}]
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    // [{key, label, value}]: "date", "subtotal", "vat", "paidOn", "method", as they apply.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    // "Pay" and "Cancel invoice" are offered (the copy shown is unpaid).
    Q_PROPERTY(bool payable READ payable NOTIFY changed)
    // The cancellation question naming the invoice.
    Q_PROPERTY(QString cancelQuestion READ cancelQuestion NOTIFY changed)
public:
    explicit InvoiceSheetModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QVariant invoiceValue() const { return QVariant::fromValue(m_invoice); }
    void setInvoice(const QVariant &invoice);
    QObject *context() const { return m_context; }
    void setContext(QObject *context);

    bool busy() const { return m_busy; }
    QString title() const;
    QString status() const;
    QString statusLabel() const;
    QString statusTone() const;
    QString summary() const;
    QVariantList items() const;
    QVariantList lines() const;
    QString total() const;
    bool payable() const;
    QString cancelQuestion() const;

    // The copy shown: the fetched one once it has come, else the list's.
    const CorvaneInvoice &shown() const { return m_detail ? *m_detail : m_invoice; }

    // The sheet opened: fetches the fresh copy (a failure keeps the list's, silently).
    QCoro::Task<> loadDetail();
    QCoro::Task<> pay();
    // Cancels the invoice; the screen has asked and the answer was yes.
    QCoro::Task<> cancelInvoice();
    QCoro::Task<> openPdf();

    Q_INVOKABLE void start() { loadDetail(); }
    Q_INVOKABLE void startPay() { pay(); }
    Q_INVOKABLE void startCancel() { cancelInvoice(); }
    Q_INVOKABLE void startOpenPdf() { openPdf(); }
    // The sheet was closed by the user (dragged down, tapped outside).
    Q_INVOKABLE void dismissed();

    // Invalidates the invoice list and starts a dashboard refresh without waiting.
    static void refreshLists(ProviderContainer &container);

signals:
    void changed();
    // The sheet closes itself (after a checkout or a cancellation).
    void closeRequested();

private:
    // A request of the sheet under way: what its continuation needs, the sheet included.
    struct Request {
        CompanySession company;
        AnswerGuard<InvoiceSheetModel> live;
        QPointer<AppFacade> app;
        L l;
        CorvaneApi *corvane = nullptr;
    };
    // Starts a request with `busy` set; none (and nothing starts) without a company session,
    // while another one runs or once the sheet has closed.
    std::optional<Request> beginRequest();
    // After the request's answer: false when the sheet has closed meanwhile, or when it failed
    // (its message shown, `busy` cleared).
    static bool endRequest(const Request &request, const std::optional<ApiError> &failure);
    std::optional<CompanySession> session() const;
    void setBusy(bool busy);
    // Still open, and not torn down.
    static bool isShown(const AnswerGuard<InvoiceSheetModel> &live);
    void closeSheet();

    QPointer<AppFacade> m_app;
    QString m_owner;
    QPointer<QObject> m_context;
    CorvaneInvoice m_invoice;
    std::optional<CorvaneInvoice> m_detail;
    bool m_busy = false;
    bool m_shown = true;
};

} // namespace vexlo
