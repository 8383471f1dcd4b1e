#include "core/api/models/ServiceUsage.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

#include <algorithm>

namespace vexlo {

ServiceUsage ServiceUsage::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    ServiceUsage usage;
    usage.m_diskUsedMb = parse::integer(at("disk_used_mb")).value_or(0);
    usage.m_diskLimitMb = parse::integer(at("disk_limit_mb"));
    usage.m_suspended = parse::trueFlag(at("suspended"));
    // Not kept, but a user of the wrong type means the object is not what we think it is.
    parse::optionalText(at("user"));
    return usage;
}

std::optional<double> ServiceUsage::diskRatio() const
{
    if (!m_diskLimitMb || *m_diskLimitMb <= 0)
        return std::nullopt;
    return std::clamp(double(m_diskUsedMb) / double(*m_diskLimitMb), 0.0, 1.0);
}

QVariant ServiceUsage::diskLimitMbValue() const { return qmlvalue::orUndefined(m_diskLimitMb); }
QVariant ServiceUsage::diskRatioValue() const { return qmlvalue::orUndefined(diskRatio()); }

} // namespace vexlo
