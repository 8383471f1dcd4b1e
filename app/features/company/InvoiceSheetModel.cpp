/*
 * Implements the sheet's properties and actions. Each getter rebuilds its value from shown() on
 * every call, so one `changed` signal refreshes them all. Each action runs between beginRequest,
 * which checks the session, `busy` and whether the sheet is shown, then sets `busy` and captures
 * what the coroutine needs. After the await, endRequest decides whether to go on. closeSheet and
 * dismissed clear `m_shown`, which stops any continuation still pending.
 */
#include "features/company/InvoiceSheetModel.h"

#include "core/api/CorvaneApi.h"
#include "core/auth/PageOwner.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "core/webview/PaymentWebView.h"
#include "features/company/DashboardController.h"
#include "features/company/DashboardView.h"
#include "features/company/InvoiceStatus.h"
#include "features/company/InvoicesController.h"
#include "features/mail/ListDates.h"

namespace vexlo {

namespace {

QString trimmedText(const std::optional<QString> &text) { return text ? text->trimmed() : QString(); }

QVariantMap line(const char *key, const QString &label, const QString &value)
{
    return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("value"), value}};
}

} // namespace

InvoiceSheetModel::InvoiceSheetModel(QObject *parent) : QObject(parent) {}

void InvoiceSheetModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(m_app, &AppFacade::lChanged, this, &InvoiceSheetModel::changed);
    emit changed();
}

void InvoiceSheetModel::setInvoice(const QVariant &invoice)
{
    m_invoice = invoice.value<CorvaneInvoice>();
    // A new invoice drops the previously fetched copy, so another invoice's detail is never shown.
    m_detail.reset();
    emit changed();
}

void InvoiceSheetModel::setContext(QObject *context)
{
    if (m_context == context)
        return;
    m_context = context;
    emit changed();
}

QString InvoiceSheetModel::title() const
{
    const L l = m_app ? m_app->l() : L();
    return l.invoiceNumber(shown().number().value_or(QString::number(shown().id())));
}

// Status key and tone are read with a default L; only statusLabel uses the app's language.
QString InvoiceSheetModel::status() const { return InvoiceRow::statusOf(shown(), L()).key; }

QString InvoiceSheetModel::statusLabel() const
{
    return InvoiceRow::statusOf(shown(), m_app ? m_app->l() : L()).label;
}

QString InvoiceSheetModel::statusTone() const { return InvoiceRow::statusOf(shown(), L()).tone; }

QString InvoiceSheetModel::summary() const { return trimmedText(shown().summary()); }

QVariantList InvoiceSheetModel::items() const
{
    QVariantList list;
    for (const InvoiceItem &item : shown().items()) {
        list.append(QVariantMap{{QStringLiteral("description"), item.description()},
                                {QStringLiteral("amount"), DashboardView::amount(item.amount())}});
    }
    return list;
}

QVariantList InvoiceSheetModel::lines() const
{
    const L l = m_app ? m_app->l() : L();
    const Clock *clock = m_app ? m_app->container().platform().clock : nullptr;
    // The platform clock is used when there is one; otherwise the system time is.
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
    const CorvaneInvoice &invoice = shown();
    QVariantList list{line("date", l.invoiceSheetDate(), formatListDate(invoice.date(), l, now))};
    if (invoice.subtotal())
        list.append(line("subtotal", l.invoiceSheetSubtotal(), DashboardView::amount(*invoice.subtotal())));
    // A tax of 0 or none adds no VAT line; a positive value_or implies the tax is present.
    if (invoice.tax().value_or(0) > 0)
        list.append(line("vat", l.invoiceSheetVat(), DashboardView::amount(*invoice.tax())));
    if (invoice.isPaid()) {
        if (invoice.paidDate())
            list.append(line("paidOn", l.invoiceSheetPaidOn(), formatListDate(invoice.paidDate(), l, now)));
        const QString method = invoice.paymentMethod().value_or(QString());
        // A method of "none" is not shown.
        if (!method.isEmpty() && method != QLatin1String("none"))
            list.append(line("method", l.invoiceSheetMethod(), method));
    }
    return list;
}

QString InvoiceSheetModel::total() const { return DashboardView::amount(shown().total()); }

bool InvoiceSheetModel::payable() const { return shown().isUnpaid(); }

// Unlike title and summary, this reads the list copy, and it does not trim the summary, so a
// present but blank summary stays.
QString InvoiceSheetModel::cancelQuestion() const
{
    const L l = m_app ? m_app->l() : L();
    // Named by the summary only when the invoice carries one at all.
    const QString name = m_invoice.summary()
        ? *m_invoice.summary()
        : l.invoiceNumber(m_invoice.number().value_or(QString::number(m_invoice.id())));
    return l.invoiceSheetCancelText(name);
}

std::optional<CompanySession> InvoiceSheetModel::session() const
{
    if (!m_app)
        return std::nullopt;
    const AuthState &state = m_app->auth()->state();
    std::optional<CompanySession> company = state.company();
    // The sheet acts for the company session it was opened for, never for one that replaced it.
    const std::optional<PageOwner> now = PageOwner::company(state);
    // An empty `m_owner` skips the owner check.
    if (!m_owner.isEmpty() && (!now || now->key() != m_owner))
        company.reset();
    // A co-manager's session has no provider token: nothing to ask the provider with.
    if (company && company->jwt().isEmpty())
        company.reset();
    return company;
}

void InvoiceSheetModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit changed();
}

bool InvoiceSheetModel::isShown(const AnswerGuard<InvoiceSheetModel> &live) { return live && live->m_shown; }

void InvoiceSheetModel::closeSheet()
{
    m_shown = false;
    // `busy` is cleared here because a request that closes the sheet never reaches its own
    // setBusy(false).
    m_busy = false;
    emit changed();
    emit closeRequested();
}

// Only flags the sheet as closed so pending continuations stop; no signal is emitted.
void InvoiceSheetModel::dismissed() { m_shown = false; }

void InvoiceSheetModel::refreshLists(ProviderContainer &container)
{
    // The invoice list is invalidated so its next read loads afresh; the dashboard reload is
    // started without waiting.
    container.invalidate(invoicesProvider);
    container.read(dashboardProvider)->reload();
}

QCoro::Task<> InvoiceSheetModel::loadDetail()
{
    const std::optional<CompanySession> company = session();
    // Without a usable session nothing is fetched and the list copy stays.
    if (!company)
        co_return;
    const AnswerGuard live(this);
    CorvaneApi *corvane = m_app->container().read(corvaneApiProvider);
    std::optional<CorvaneInvoice> detail;
    try {
        detail = co_await corvane->invoice(company->jwt(), m_invoice.id());
    } catch (const ApiError &) {
        co_return; // the list's copy stays
    }
    // A sheet closed during the fetch drops the answer.
    if (!isShown(live))
        co_return;
    live->m_detail = detail;
    emit live->changed();
}

std::optional<InvoiceSheetModel::Request> InvoiceSheetModel::beginRequest()
{
    const std::optional<CompanySession> company = session();
    if (!company || m_busy || !m_shown)
        return std::nullopt;
    setBusy(true);
    // The language is captured now, so messages after the sheet has closed still have their
    // wording.
    return Request{*company, AnswerGuard(this), m_app, m_app->l(),
                   m_app->container().read(corvaneApiProvider)};
}

bool InvoiceSheetModel::endRequest(const Request &request, const std::optional<ApiError> &failure)
{
    if (!isShown(request.live) || !request.app)
        return false;
    if (!failure)
        return true;
    // On failure the sheet stays open, shows the message and becomes usable again.
    request.app->snacks()->notice(failure->message());
    request.live->setBusy(false);
    return false;
}

QCoro::Task<> InvoiceSheetModel::pay()
{
    const std::optional<Request> request = beginRequest();
    if (!request)
        co_return;
    // The screen the sheet was opened from keeps the rest of the payment once the sheet is
    // closed.
    QPointer<QObject> context(m_context ? m_context.data() : static_cast<QObject *>(m_app.data()));
    std::optional<EpointCheckout> checkout;
    std::optional<ApiError> failure;
    try {
        checkout = co_await request->corvane->epointCheckout(request->company.jwt(), m_invoice.id(), m_invoice.total());
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!endRequest(*request, failure))
        co_return;
    // The sheet closes before the payment page opens; from here on `live` is no longer shown.
    request->live->closeSheet();

    QPointer<AppFacade> app = request->app;
    PaymentWebView *handOff = app->payments();
    QCoro::Task<std::optional<PaymentResult>> opening = handOff->open(context, checkout->url);
    const std::optional<PaymentResult> result = co_await opening;
    // Either the owning screen or the app gone means no message and no refresh.
    if (!context || !app)
        co_return;
    // Only an unknown result shows "checking" and refreshes the lists; any other result, none
    // included, shows the cancelled notice.
    if (result == PaymentResult::unknown) {
        app->snacks()->notice(request->l.invoiceSheetChecking());
        refreshLists(app->container());
    } else {
        app->snacks()->notice(request->l.billingPaymentCancelled());
    }
}

QCoro::Task<> InvoiceSheetModel::cancelInvoice()
{
    const std::optional<Request> request = beginRequest();
    if (!request)
        co_return;
    std::optional<ApiError> failure;
    try {
        co_await request->corvane->cancelInvoice(request->company.jwt(), m_invoice.id());
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!endRequest(*request, failure))
        co_return;
    request->live->closeSheet();
    request->app->snacks()->notice(request->l.invoiceSheetCancelled());
    refreshLists(request->app->container());
}

QCoro::Task<> InvoiceSheetModel::openPdf()
{
    const std::optional<Request> request = beginRequest();
    if (!request)
        co_return;
    std::optional<QUrl> url;
    std::optional<ApiError> failure;
    try {
        url = co_await request->corvane->invoicePdfUrl(request->company.jwt(), m_invoice.id());
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!endRequest(*request, failure))
        co_return;
    // The PDF opens in the browser, or its address is copied; nothing follows.
    const PaymentOptions options{.title = QString(), .watchCallbacks = false};
    // Opened with the sheet as owner and without watching callbacks; the sheet stays open and busy
    // until the hand-off returns.
    QCoro::Task<std::optional<PaymentResult>> opened = request->app->payments()->open(request->live.get(), *url, options);
    co_await opened;
    if (isShown(request->live))
        request->live->setBusy(false);
}

} // namespace vexlo
