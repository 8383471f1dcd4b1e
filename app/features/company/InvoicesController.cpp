/*
 * Filters invoices by status and loads the company's invoice list into a notifier state. The free
 * functions turn a filter name into an InvoiceFilter and keep the invoices that pass it, in their
 * given order. The controller treats the company session's token as its identity and reloads only
 * when that token changes. Each load is a coroutine that first bumps a request counter, so an
 * answer is published only by the newest load and only while the controller lives.
 */
#include "features/company/InvoicesController.h"

#include "core/api/CorvaneApi.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LNotifier.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"

#include <QPointer>

namespace vexlo {

bool invoicePasses(InvoiceFilter filter, const CorvaneInvoice &invoice)
{
    switch (filter) {
    case InvoiceFilter::all: return true;
    case InvoiceFilter::open: return invoice.isUnpaid();
    case InvoiceFilter::paid: return invoice.isPaid();
    case InvoiceFilter::cancelled: return invoice.isCancelled();
    }
    // Reached only for a value outside the enum's named members; such a filter keeps every
    // invoice.
    return true;
}

QList<CorvaneInvoice> filterInvoices(const QList<CorvaneInvoice> &invoices, InvoiceFilter filter)
{
    QList<CorvaneInvoice> kept;
    for (const CorvaneInvoice &invoice : invoices) {
        if (invoicePasses(filter, invoice))
            kept.append(invoice);
    }
    return kept;
}

InvoiceFilter invoiceFilterNamed(const QString &name)
{
    if (name == QLatin1String("open"))
        return InvoiceFilter::open;
    if (name == QLatin1String("paid"))
        return InvoiceFilter::paid;
    if (name == QLatin1String("cancelled"))
        return InvoiceFilter::cancelled;
    return InvoiceFilter::all;
}

InvoicesController::InvoicesController(ProviderContainer &container, QObject *parent)
    : StateNotifier(AsyncValue<QList<CorvaneInvoice>>{}, parent), m_container(container)
{
    // The identity is read before connecting, so the first auth change is compared with the token
    // the constructor's own load uses.
    m_identity = companyIdentity();
    AuthController *auth = m_container.read(authControllerProvider);
    connect(auth, &Notifier::stateChanged, this, [this] {
        const QString identity = companyIdentity();
        // Auth changes that keep the same token, such as a domain refresh, trigger no load.
        if (identity == m_identity)
            return;
        m_identity = identity;
        run();
    });
    run();
}

QString InvoicesController::companyIdentity() const
{
    const std::optional<CompanySession> company = m_container.read(authControllerProvider)->state().company();
    return company ? company->jwt() : QString();
}

QCoro::Task<> InvoicesController::refresh() { return run(); }

void InvoicesController::reload() { run(); }

QCoro::Task<> InvoicesController::run()
{
    // Bumping the counter first makes any earlier load still in flight stale; the guard is given
    // the counter's address to compare against when the answer comes.
    ++m_request;
    const AnswerGuard live(this, AnswerGuardBase::companySessionOf(&m_container), &m_request);
    const QString jwt = m_identity;
    // Without a token the state becomes a loaded empty list and no request is sent.
    if (jwt.isEmpty()) {
        setState(AsyncValue<QList<CorvaneInvoice>>::of({}));
        co_return;
    }
    // The loading state carries the previous value, so the list stays on display while the request
    // runs.
    setState(AsyncValue<QList<CorvaneInvoice>>{true, state().value, std::nullopt});
    CorvaneApi *corvane = m_container.read(corvaneApiProvider);
    std::optional<QList<CorvaneInvoice>> list;
    std::optional<ApiError> failure;
    try {
        list = co_await corvane->invoices(jwt);
    } catch (const ApiError &error) {
        failure = error;
    }
    // After the await this object may be gone or a newer load may have started; the answer is then
    // dropped.
    if (!live)
        co_return;
    if (list) {
        live->setState(AsyncValue<QList<CorvaneInvoice>>::of(*list));
        co_return;
    }
    // Reached only with `failure` set, since a normal return from the await sets `list`; the error
    // keeps the last good list beside it.
    live->setState(AsyncValue<QList<CorvaneInvoice>>::failed(*failure, live->state().value));
}

const Provider<InvoicesController> invoicesProvider{
    [](ProviderContainer &container) { return new InvoicesController(container); },
    ProviderScope::company};

} // namespace vexlo
