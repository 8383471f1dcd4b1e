/*
 * Declares the invoice value type that QML reads. Q_GADGET and the CONSTANT properties expose
 * plain fields directly, while the optional fields and the item list go through the private *Value
 * getters, which return a QVariant or QVariantList. Only `parse` fills the fields; nothing changes
 * them afterwards. The three status flags are exact comparisons with the provider's status word.
 */
#pragma once

#include "core/api/models/InvoiceItem.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vexlo {

// One invoice of the manager's hosting account.
class CorvaneInvoice {
    // Q_GADGET gives the type a meta-object without QObject, so invoices stay copyable values
    // whose properties QML can read.
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(double total READ total CONSTANT)
    Q_PROPERTY(QVariant number READ numberValue CONSTANT)
    Q_PROPERTY(QVariant date READ dateValue CONSTANT)
    Q_PROPERTY(QVariant paidDate READ paidDateValue CONSTANT)
    Q_PROPERTY(QVariant summary READ summaryValue CONSTANT)
    Q_PROPERTY(QVariant domain READ domainValue CONSTANT)
    Q_PROPERTY(QVariant paymentMethod READ paymentMethodValue CONSTANT)
    Q_PROPERTY(QVariant subtotal READ subtotalValue CONSTANT)
    Q_PROPERTY(QVariant tax READ taxValue CONSTANT)
    Q_PROPERTY(QVariantList items READ itemsValue CONSTANT)
    Q_PROPERTY(bool isPaid READ isPaid CONSTANT)
    Q_PROPERTY(bool isUnpaid READ isUnpaid CONSTANT)
    Q_PROPERTY(bool isCancelled READ isCancelled CONSTANT)
public:
    // A default invoice has id 0, total 0 and an empty status, so all three status flags are
    // false.
    CorvaneInvoice() = default;

    static CorvaneInvoice parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    const QString &status() const { return m_status; }
    // Always set by `parse`; there is no none case here.
    double total() const { return m_total; }
    const std::optional<QString> &number() const { return m_number; }
    const std::optional<QDateTime> &date() const { return m_date; }
    // None also for the provider's placeholder dates before 1970.
    const std::optional<QDateTime> &paidDate() const { return m_paidDate; }
    const std::optional<QString> &summary() const { return m_summary; }
    const std::optional<QString> &domain() const { return m_domain; }
    const std::optional<QString> &paymentMethod() const { return m_paymentMethod; }
    const std::optional<double> &subtotal() const { return m_subtotal; }
    const std::optional<double> &tax() const { return m_tax; }
    const QList<InvoiceItem> &items() const { return m_items; }

    // The comparisons are exact and case-sensitive: "Paid", "refunded" or an empty status make all
    // three flags false.
    bool isPaid() const { return m_status == QLatin1String("paid"); }
    bool isUnpaid() const { return m_status == QLatin1String("unpaid"); }
    bool isCancelled() const { return m_status == QLatin1String("cancelled"); }

private:
    QVariant numberValue() const;
    QVariant dateValue() const;
    QVariant paidDateValue() const;
    QVariant summaryValue() const;
    QVariant domainValue() const;
    QVariant paymentMethodValue() const;
    QVariant subtotalValue() const;
    QVariant taxValue() const;
    QVariantList itemsValue() const;

    // Also 0 when the server's id is missing or not an integer.
    qint64 m_id = 0;
    QString m_status;
    double m_total = 0;
    std::optional<QString> m_number;
    std::optional<QDateTime> m_date;
    std::optional<QDateTime> m_paidDate;
    std::optional<QString> m_summary;
    std::optional<QString> m_domain;
    std::optional<QString> m_paymentMethod;
    std::optional<double> m_subtotal;
    std::optional<double> m_tax;
    QList<InvoiceItem> m_items;
};

} // namespace vexlo
