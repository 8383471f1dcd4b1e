#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QVariant>

#include <optional>

namespace vexlo {

// The disk use of one hosting service.
class ServiceUsage {
    Q_GADGET
    Q_PROPERTY(qint64 diskUsedMb READ diskUsedMb CONSTANT)
    Q_PROPERTY(QVariant diskLimitMb READ diskLimitMbValue CONSTANT)
    Q_PROPERTY(bool suspended READ suspended CONSTANT)
    Q_PROPERTY(QVariant diskRatio READ diskRatioValue CONSTANT)
public:
    ServiceUsage() = default;

    static ServiceUsage parse(const QJsonObject &object);

    qint64 diskUsedMb() const { return m_diskUsedMb; }
    const std::optional<qint64> &diskLimitMb() const { return m_diskLimitMb; }
    bool suspended() const { return m_suspended; }

    // Used over limit, from 0 to 1; none without a limit above 0.
    std::optional<double> diskRatio() const;

private:
    QVariant diskLimitMbValue() const;
    QVariant diskRatioValue() const;

    qint64 m_diskUsedMb = 0;
    std::optional<qint64> m_diskLimitMb;
    bool m_suspended = false;
};

} // namespace vexlo
