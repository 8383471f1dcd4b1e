#pragma once

#include "core/api/models/CorvaneInvoice.h"
#include "l10n/L.h"

#include <QString>

namespace vexlo::InvoiceRow {

// How an invoice's status is shown: `key` ("paid", "unpaid", "cancelled", "other"), the
// icon's name, the colour tone ("accent", "warning", "tertiary") and the label in the
// language of `l`. The status text is compared exactly; any other text is "other".
struct Status {
    QString key;
    QString icon;
    QString tone;
    QString label;
};

Status statusOf(const CorvaneInvoice &invoice, const L &l);

} // namespace vexlo::InvoiceRow
