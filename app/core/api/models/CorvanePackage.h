#pragma once

#include "core/api/models/PackagePrice.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// One hosting product on sale.
class CorvanePackage {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariant diskMb READ diskMbValue CONSTANT)
    Q_PROPERTY(QVariant categoryId READ categoryIdValue CONSTANT)
    Q_PROPERTY(QVariant emailLimit READ emailLimitValue CONSTANT)
    Q_PROPERTY(bool popular READ popular CONSTANT)
    Q_PROPERTY(QVariant monthly READ monthlyValue CONSTANT)
    Q_PROPERTY(QVariant yearly READ yearlyValue CONSTANT)
    Q_PROPERTY(QString diskLabel READ diskLabel CONSTANT)
public:
    CorvanePackage() = default;

    static CorvanePackage parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    const QString &title() const { return m_title; }
    // Megabytes.
    const std::optional<qint64> &diskMb() const { return m_diskMb; }
    const std::optional<qint64> &categoryId() const { return m_categoryId; }
    // Mailboxes the product allows; none for no fixed limit.
    const std::optional<qint64> &emailLimit() const { return m_emailLimit; }
    bool popular() const { return m_popular; }
    // The price of one month, and of one year.
    const std::optional<PackagePrice> &monthly() const { return m_monthly; }
    const std::optional<PackagePrice> &yearly() const { return m_yearly; }

    // The disk limit in gigabytes, without unit: "0.5", "2.4", "10"; empty without a limit.
    // Whether the provider counted 1000 or 1024 megabytes to the gigabyte is guessed from
    // which reading gives the rounder number.
    QString diskLabel() const;

private:
    QVariant diskMbValue() const;
    QVariant categoryIdValue() const;
    QVariant emailLimitValue() const;
    QVariant monthlyValue() const;
    QVariant yearlyValue() const;

    qint64 m_id = 0;
    QString m_title;
    std::optional<qint64> m_diskMb;
    std::optional<qint64> m_categoryId;
    std::optional<qint64> m_emailLimit;
    bool m_popular = false;
    std::optional<PackagePrice> m_monthly;
    std::optional<PackagePrice> m_yearly;
};

} // namespace vexlo
