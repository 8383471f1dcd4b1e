#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

namespace vexlo {

// One price of a hosting product.
class PackagePrice {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString period READ period CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
public:
    PackagePrice() = default;

    // One element of a product's "prices"; its "time" is read by the product.
    static PackagePrice parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    // "month", "year", ...
    const QString &period() const { return m_period; }
    double amount() const { return m_amount; }

private:
    qint64 m_id = 0;
    QString m_period;
    double m_amount = 0;
};

} // namespace vexlo
