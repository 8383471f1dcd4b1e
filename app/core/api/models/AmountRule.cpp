#include "core/api/models/AmountRule.h"

#include "core/api/models/ParseRules.h"

#include <cmath>

namespace vexlo::parse {

std::optional<double> decimalNumber(const QString &text)
{
    // QString::toDouble reads in the C locale and refuses grouping separators, so "12.50" is
    // 12.5 whatever the interface language and "12,50" is no number rather than 1250.
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

double amount(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isUndefined() || value.isNull())
        return 0;
    return decimalNumber(textForm(value)).value_or(0);
}

} // namespace vexlo::parse
