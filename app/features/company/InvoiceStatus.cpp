/*
 * Maps an invoice to its display status by testing paid, then unpaid, then cancelled, and falls
 * back to "other" with the info icon and tertiary tone.
 */
#include "features/company/InvoiceStatus.h"

namespace vexlo::InvoiceRow {

Status statusOf(const CorvaneInvoice &invoice, const L &l)
{
    // The tests run in this fixed order, so an invoice that matches more than one takes the first
    // match.
    if (invoice.isPaid())
        return {QStringLiteral("paid"), QStringLiteral("check_circle"), QStringLiteral("accent"), l.invoicePaid()};
    if (invoice.isUnpaid())
        return {QStringLiteral("unpaid"), QStringLiteral("warning"), QStringLiteral("warning"), l.invoiceUnpaid()};
    if (invoice.isCancelled())
        return {QStringLiteral("cancelled"), QStringLiteral("close"), QStringLiteral("tertiary"), l.invoiceCancelled()};
    return {QStringLiteral("other"), QStringLiteral("info"), QStringLiteral("tertiary"), l.invoiceOther()};
}

} // namespace vexlo::InvoiceRow
