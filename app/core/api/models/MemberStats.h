/*
 * Declares the analytics row for one member as a read-only gadget for QML. The static parse fills
 * it. The traffic pairs are InOut gadgets, and the optional fields reach QML as QVariant through
 * private getters. counted is worked out from status rather than stored.
 */
#pragma once

#include "core/api/models/InOut.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// The mail-traffic row of one member in the company analytics.
class MemberStats {
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ nameValue CONSTANT)
    Q_PROPERTY(QVariant position READ positionValue CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(vexlo::InOut today READ today CONSTANT)
    Q_PROPERTY(vexlo::InOut period READ period CONSTANT)
    Q_PROPERTY(QVariant unread READ unreadValue CONSTANT)
    Q_PROPERTY(QVariant lastActivityAt READ lastActivityAtValue CONSTANT)
    Q_PROPERTY(bool counted READ counted CONSTANT)
public:
    MemberStats() = default;

    // Throws parse::ModelTypeError when "name" or "position" holds something other than a text,
    // because both go through optionalText.
    static MemberStats parse(const QJsonObject &object);

    const QString &email() const { return m_email; }
    const std::optional<QString> &name() const { return m_name; }
    const std::optional<QString> &position() const { return m_position; }
    // "ok" when the member's traffic was counted; "not_in_vexlo", "auth_failed", ... otherwise.
    const QString &status() const { return m_status; }
    // Each pair is 0 and 0 when its key is missing or not an object.
    const InOut &today() const { return m_today; }
    const InOut &period() const { return m_period; }
    const std::optional<qint64> &unread() const { return m_unread; }
    // The later of the last received and the last sent mail.
    const std::optional<QDateTime> &lastActivityAt() const { return m_lastActivityAt; }

    // The text comparison is exact, so a status of "OK" in another case is not counted.
    bool counted() const { return m_status == QLatin1String("ok"); }

private:
    QVariant nameValue() const;
    QVariant positionValue() const;
    QVariant unreadValue() const;
    QVariant lastActivityAtValue() const;

    QString m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_position;
    // Starts as "ok", so a default row is counted.
    QString m_status = QStringLiteral("ok");
    InOut m_today;
    InOut m_period;
    std::optional<qint64> m_unread;
    std::optional<QDateTime> m_lastActivityAt;
};

} // namespace vexlo
