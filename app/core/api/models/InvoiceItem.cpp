/*
 * Builds one invoice line from a JSON object.
 */
#include "core/api/models/InvoiceItem.h"

#include "core/api/models/AmountRule.h"
#include "core/api/models/ParseRules.h"

namespace vexlo {

InvoiceItem InvoiceItem::parse(const QJsonObject &object)
{
    InvoiceItem item;
    item.m_description = parse::textForm(object.value(QLatin1String("description")));
    const QJsonValue total = object.value(QLatin1String("total_amount"));
    // A null total counts as a missing one, so {"total_amount": null, "amount": 5} reads 5, while
    // {"total_amount": 7, "amount": 5} reads 7.
    item.m_amount = parse::amount(total.isUndefined() || total.isNull()
                                      ? object.value(QLatin1String("amount"))
                                      : total);
    return item;
}

} // namespace vexlo
