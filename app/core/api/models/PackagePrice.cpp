/*
 * Builds one product price from its JSON element: a missing or non-integer id becomes 0, the
 * period is written as text, and the amount is read by parse::amount.
 */
#include "core/api/models/PackagePrice.h"

#include "core/api/models/AmountRule.h"
#include "core/api/models/ParseRules.h"

namespace vexlo {

PackagePrice PackagePrice::parse(const QJsonObject &object)
{
    PackagePrice price;
    price.m_id = parse::integer(object.value(QLatin1String("id"))).value_or(0);
    price.m_period = parse::textForm(object.value(QLatin1String("period")));
    price.m_amount = parse::amount(object.value(QLatin1String("amount")));
    return price;
}

} // namespace vexlo
