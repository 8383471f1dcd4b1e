#pragma once

#include <QString>

#include <optional>

namespace vexlo {

// How a person or company is named on screen: the trimmed name when something is left of it,
// else `fallback` (usually the address).
inline QString nameOr(const std::optional<QString> &name, const QString &fallback)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace vexlo
