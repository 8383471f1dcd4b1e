#pragma once

#include "core/api/models/InOut.h"
#include "core/api/models/MemberStats.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vexlo {

// Mail-traffic analytics of one company domain.
class CompanyAnalytics {
    Q_GADGET
    Q_PROPERTY(qint64 days READ days CONSTANT)
    Q_PROPERTY(QVariant generatedAt READ generatedAtValue CONSTANT)
    Q_PROPERTY(vexlo::InOut today READ today CONSTANT)
    Q_PROPERTY(vexlo::InOut period READ period CONSTANT)
    Q_PROPERTY(QVariant yesterday READ yesterdayValue CONSTANT)
    Q_PROPERTY(qint64 unread READ unread CONSTANT)
    // Each day as {date, counts}.
    Q_PROPERTY(QVariantList series READ seriesValue CONSTANT)
    Q_PROPERTY(QVariantList hours READ hoursValue CONSTANT)
    Q_PROPERTY(QVariantList members READ membersValue CONSTANT)
    Q_PROPERTY(qint64 countedMembers READ countedMembers CONSTANT)
    Q_PROPERTY(qint64 totalMembers READ totalMembers CONSTANT)
public:
    using Day = QPair<QDateTime, InOut>;

    CompanyAnalytics();

    static CompanyAnalytics parse(const QJsonObject &object);

    // Length of the period in days.
    qint64 days() const { return m_days; }
    const std::optional<QDateTime> &generatedAt() const { return m_generatedAt; }
    const InOut &today() const { return m_today; }
    const InOut &period() const { return m_period; }
    const std::optional<InOut> &yesterday() const { return m_yesterday; }
    qint64 unread() const { return m_unread; }
    // The days of the period in the server's order. Each date is as the server wrote it, not
    // moved to local time, so a day stays the day the server counted.
    const QList<Day> &series() const { return m_series; }
    // 24 slots; slot n holds hour n of today.
    const QList<InOut> &hours() const { return m_hours; }
    const QList<MemberStats> &members() const { return m_members; }
    qint64 countedMembers() const { return m_countedMembers; }
    qint64 totalMembers() const { return m_totalMembers; }

private:
    QVariant generatedAtValue() const;
    QVariant yesterdayValue() const;
    QVariantList seriesValue() const;
    QVariantList hoursValue() const;
    QVariantList membersValue() const;

    qint64 m_days = 7;
    std::optional<QDateTime> m_generatedAt;
    InOut m_today;
    InOut m_period;
    std::optional<InOut> m_yesterday;
    qint64 m_unread = 0;
    QList<Day> m_series;
    QList<InOut> m_hours;
    QList<MemberStats> m_members;
    qint64 m_countedMembers = 0;
    qint64 m_totalMembers = 0;
};

} // namespace vexlo
