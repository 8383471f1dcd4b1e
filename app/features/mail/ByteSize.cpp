#include "features/mail/ByteSize.h"

#include <cmath>

namespace vexlo {

namespace {

// The value with `decimals` decimals, a half rounding away from zero.
QString fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::floor(value * scale + 0.5) / scale;
    return QString::number(rounded, 'f', decimals);
}

} // namespace

QString byteSizeText(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = 1024 * 1024;
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mib)
        return fixed(double(bytes) / kib, 0) + QStringLiteral(" KB");
    return fixed(double(bytes) / mib, 1) + QStringLiteral(" MB");
}

} // namespace vexlo
