/*
 * Parses one invoice of the hosting provider. The date fields go through parse::date, paid dates
 * before 1970 are dropped, and items go through InvoiceItem's parser. The *Value getters hand each
 * optional to QML through qmlvalue::orUndefined.
 */
#include "core/api/models/CorvaneInvoice.h"

#include "core/api/models/AmountRule.h"
#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

CorvaneInvoice CorvaneInvoice::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    CorvaneInvoice invoice;
    invoice.m_id = parse::integer(at("id")).value_or(0);
    invoice.m_status = parse::textForm(at("status"));
    invoice.m_total = parse::amount(at("total"));
    // The number is read only when the key holds a value, so a missing or null number stays none
    // instead of becoming a text.
    if (!at("number").isUndefined() && !at("number").isNull())
        invoice.m_number = parse::textForm(at("number"));
    invoice.m_date = parse::date(at("date"));
    invoice.m_paidDate = parse::date(at("paid_date"));
    // For example, a paid date in year 1969 or earlier is cleared, so `isPaid` and `paidDate` can
    // disagree.
    if (invoice.m_paidDate && invoice.m_paidDate->date().year() < 1970)
        invoice.m_paidDate.reset();
    invoice.m_summary = parse::optionalText(at("summary"));
    invoice.m_domain = parse::optionalText(at("domain"));
    invoice.m_paymentMethod = parse::optionalText(at("payment_method"));
    // Subtotal and tax stay none when absent, while `total` above always has a value from
    // parse::amount.
    invoice.m_subtotal = parse::numberOrNone(at("subtotal"));
    invoice.m_tax = parse::numberOrNone(at("tax"));
    invoice.m_items = parse::objectList<InvoiceItem>(at("items"));
    return invoice;
}

QVariant CorvaneInvoice::numberValue() const { return qmlvalue::orUndefined(m_number); }
QVariant CorvaneInvoice::dateValue() const { return qmlvalue::orUndefined(m_date); }
QVariant CorvaneInvoice::paidDateValue() const { return qmlvalue::orUndefined(m_paidDate); }
QVariant CorvaneInvoice::summaryValue() const { return qmlvalue::orUndefined(m_summary); }
QVariant CorvaneInvoice::domainValue() const { return qmlvalue::orUndefined(m_domain); }
QVariant CorvaneInvoice::paymentMethodValue() const { return qmlvalue::orUndefined(m_paymentMethod); }
QVariant CorvaneInvoice::subtotalValue() const { return qmlvalue::orUndefined(m_subtotal); }
QVariant CorvaneInvoice::taxValue() const { return qmlvalue::orUndefined(m_tax); }
QVariantList CorvaneInvoice::itemsValue() const { return qmlvalue::list(m_items); }

} // namespace vexlo
