#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

namespace vexlo {

// One line of an invoice.
class InvoiceItem {
    Q_GADGET
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
public:
    InvoiceItem() = default;

    // The amount is "total_amount", else "amount".
    static InvoiceItem parse(const QJsonObject &object);

    const QString &description() const { return m_description; }
    double amount() const { return m_amount; }

private:
    QString m_description;
    double m_amount = 0;
};

} // namespace vexlo
