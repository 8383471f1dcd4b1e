#include "features/company/Money.h"

#include <cmath>
#include <cstdlib>

namespace vexlo {

QString money(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0");
    // Whole when the amount equals its nearest integer; then no decimals at all.
    if (amount == std::nearbyint(amount))
        return QString::number(static_cast<qint64>(std::llround(amount)));
    const qint64 cents = std::llround(amount * 100.0);
    const qint64 units = std::llabs(cents) / 100;
    const qint64 minor = std::llabs(cents) % 100;
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(units) + QLatin1Char('.') + QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0'));
}

} // namespace vexlo
