/*
 * Parses one hosting product with its limits object and price list, and keeps only the one-period
 * monthly and yearly prices. It also formats the disk limit as a gigabyte number. The limits are
 * read from a nested object, and each price element goes through PackagePrice's parser before it
 * is filtered.
 */
#include "core/api/models/CorvanePackage.h"

#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

#include <QJsonArray>

#include <cmath>

namespace vexlo {

namespace {

// A limit written as decimal digits only; anything else means no fixed limit.
std::optional<qint64> digitsOnly(const QJsonValue &value)
{
    // "500" gives 500. An empty text, "-1", "unlimited" or "1.5" give none.
    const QString text = parse::textForm(value);
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // Digits can still overflow qint64, for example 20 nines, and then the result is also none.
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// How far a value lies from its nearest whole number (halves rounded away from zero).
double offWhole(double value) { return std::abs(value - std::round(value)); }

} // namespace

CorvanePackage CorvanePackage::parse(const QJsonObject &object)
{
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    // A missing or non-object "limits" acts as an empty object, which leaves the disk and mail
    // limits none.
    const QJsonObject limits = at("limits").isObject() ? at("limits").toObject() : QJsonObject();

    CorvanePackage package;
    package.m_id = parse::integer(at("id")).value_or(0);
    package.m_title = parse::textForm(at("title"), parse::textForm(at("name")));
    package.m_diskMb = parse::integer(limits.value(QLatin1String("disk")));
    package.m_categoryId = parse::integer(at("category_id"));
    package.m_emailLimit = digitsOnly(limits.value(QLatin1String("email")));
    package.m_popular = parse::trueFlag(at("popular"));

    const QJsonValue prices = at("prices");
    // A missing or null price list gives an empty loop, because toArray of a non-array is empty.
    // Any other non-list throws.
    if (!prices.isUndefined() && !prices.isNull() && !prices.isArray())
        throw parse::ModelTypeError("expected a list of prices");
    for (const QJsonValue &element : prices.toArray()) {
        if (!element.isObject())
            continue;
        const PackagePrice price = PackagePrice::parse(element.toObject());
        // Only prices for a single period count: a "month" entry with time 12 is skipped. A later
        // match for the same period overwrites an earlier one.
        if (parse::integer(element[QLatin1String("time")]).value_or(0) != 1)
            continue;
        if (price.period() == QLatin1String("month"))
            package.m_monthly = price;
        else if (price.period() == QLatin1String("year"))
            package.m_yearly = price;
    }
    return package;
}

QString CorvanePackage::diskLabel() const
{
    const qint64 mb = m_diskMb.value_or(0);
    // No limit, zero or a negative value gives an empty label.
    if (mb < 1)
        return QString();
    const double decimal = double(mb) / 1000;
    const double binary = double(mb) / 1024;
    // 10000 MB: decimal 10 is a multiple of 5 and whole, so it gives "10". 2048 MB: decimal 2.048
    // is not a multiple of 5, and binary 2.0 is nearer whole, so it gives "2". 512 MB: binary 0.5
    // is off by 0.5 and decimal 0.512 by 0.488, so decimal wins, and being 0.3 or more off whole
    // it prints as "0.5".
    const bool roundDecimal = std::llround(decimal) % 5 == 0 && offWhole(decimal) < 0.3;
    const double gb = !roundDecimal && offWhole(binary) < offWhole(decimal) ? binary : decimal;
    if (offWhole(gb) >= 0.3)
        return QString::number(gb, 'f', 1);
    return QString::number(std::llround(gb));
}

QVariant CorvanePackage::diskMbValue() const { return qmlvalue::orUndefined(m_diskMb); }
QVariant CorvanePackage::categoryIdValue() const { return qmlvalue::orUndefined(m_categoryId); }
QVariant CorvanePackage::emailLimitValue() const { return qmlvalue::orUndefined(m_emailLimit); }
QVariant CorvanePackage::monthlyValue() const { return qmlvalue::orUndefined(m_monthly); }
QVariant CorvanePackage::yearlyValue() const { return qmlvalue::orUndefined(m_yearly); }

} // namespace vexlo
