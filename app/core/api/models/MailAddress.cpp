/*
 * Turns JSON values into MailAddress values, either one at a time with parse or a whole list with
 * list, and builds the text shown for an address.
 */
#include "core/api/models/MailAddress.h"

#include "core/api/models/NameLabel.h"
#include "core/api/models/ParseRules.h"
#include "core/api/models/QmlValue.h"

namespace vexlo {

std::optional<MailAddress> MailAddress::parse(const QJsonValue &value)
{
    if (value.isString()) {
        const QString email = value.toString().trimmed();
        if (email.isEmpty())
            return std::nullopt;
        MailAddress address;
        address.m_email = email;
        return address;
    }
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // Both keys go through optionalText, so a name or email of the wrong type throws instead of
    // giving none. list lets that throw pass through.
    const std::optional<QString> name = parse::optionalText(object.value(QLatin1String("name")));
    const QString email = parse::optionalText(object.value(QLatin1String("email"))).value_or(QString()).trimmed();
    if (email.isEmpty())
        return std::nullopt;
    MailAddress address;
    address.m_email = email;
    if (name)
        address.m_name = name->trimmed();
    return address;
}

QList<MailAddress> MailAddress::list(const QJsonValue &value)
{
    QList<MailAddress> addresses;
    if (!value.isArray())
        return addresses;
    for (const QJsonValue &element : value.toArray()) {
        // Elements that give none are skipped, and the others keep their order.
        if (auto address = parse(element))
            addresses.append(*address);
    }
    return addresses;
}

QString MailAddress::display() const { return nameOr(m_name, m_email); }

QVariant MailAddress::qmlName() const { return qmlvalue::orUndefined(m_name); }

} // namespace vexlo
