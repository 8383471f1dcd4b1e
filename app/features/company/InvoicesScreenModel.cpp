/*
 * Presents the session's invoices to the invoices screen. setApp attaches a watch on
 * invoicesProvider that re-emits `changed` when the controller changes, and a language change
 * emits it too. Every property reads the controller's state through current() and applies the
 * filter name as it goes. refresh asks the controller to reload.
 */
#include "features/company/InvoicesScreenModel.h"

#include "core/errors/ApiErrorValue.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "features/company/DashboardView.h"

namespace vexlo {

InvoicesScreenModel::InvoicesScreenModel(QObject *parent) : QObject(parent) {}

InvoicesScreenModel::~InvoicesScreenModel() = default;

void InvoicesScreenModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    // The watch on the previous app's container is released before a new one is made; with a null
    // app none is made and every property reads the empty state.
    m_invoices.reset();
    m_app = app;
    if (m_app) {
        m_invoices = std::make_unique<ProviderWatch<InvoicesController>>(
            m_app->container(), invoicesProvider, this, [this] { emit changed(); });
        connect(m_app, &AppFacade::lChanged, this, &InvoicesScreenModel::changed);
    }
    emit changed();
}

void InvoicesScreenModel::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    emit changed();
}

QVariantList InvoicesScreenModel::filters() const
{
    // Without an app the labels come from a default-constructed L.
    const L l = m_app ? m_app->l() : L();
    const auto entry = [](const char *name, const QString &label) {
        return QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("label"), label}};
    };
    return {entry("all", l.dashAll()), entry("open", l.invoicesFilterUnpaid()), entry("paid", l.invoicesFilterPaid()),
            entry("cancelled", l.invoicesFilterCancelled())};
}

AsyncValue<QList<CorvaneInvoice>> InvoicesScreenModel::current() const
{
    InvoicesController *controller = m_invoices ? m_invoices->current() : nullptr;
    // No app or no controller yet reads as an empty AsyncValue, which the area shows as the
    // skeleton.
    return controller ? controller->state() : AsyncValue<QList<CorvaneInvoice>>{};
}

QString InvoicesScreenModel::area() const
{
    const AsyncValue<QList<CorvaneInvoice>> state = current();
    // A value decides first, even during a reload or after a failure: three paid invoices under
    // the "open" filter give "empty", not "skeleton".
    if (state.hasValue())
        return filterInvoices(*state.value, invoiceFilterNamed(m_filter)).isEmpty() ? QStringLiteral("empty")
                                                                                  : QStringLiteral("list");
    // Without a value, the error area shows only once no load runs; a retry after an error shows
    // the skeleton again until it ends.
    return state.error && !state.loading ? QStringLiteral("error") : QStringLiteral("skeleton");
}

QVariantList InvoicesScreenModel::rows() const
{
    const AsyncValue<QList<CorvaneInvoice>> state = current();
    if (!state.hasValue() || !m_app)
        return {};
    const L l = m_app->l();
    const Clock *clock = m_app->container().platform().clock;
    // The platform clock is used when present, so row times follow it; otherwise the system time.
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
    QVariantList list;
    for (const CorvaneInvoice &invoice : filterInvoices(*state.value, invoiceFilterNamed(m_filter)))
        list.append(DashboardView::invoiceRow(invoice, l, now));
    return list;
}

QVariant InvoicesScreenModel::error() const
{
    const AsyncValue<QList<CorvaneInvoice>> state = current();
    // An error is surfaced only while there is no list; a failed reload with a kept list yields an
    // undefined error.
    return state.hasValue() ? QVariant() : errorStateValue(state.error);
}

bool InvoicesScreenModel::loading() const { return current().loading; }

void InvoicesScreenModel::refresh()
{
    // Does nothing until a controller has been read.
    if (InvoicesController *controller = m_invoices ? m_invoices->current() : nullptr)
        controller->reload();
}

} // namespace vexlo
