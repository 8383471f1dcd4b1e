/*
 * Builds a company manager's session from a sign-in answer by assembling a JSON object in the
 * vault's stored form and parsing it with CompanySession::parse. The helpers normalise the inputs:
 * a company name that is not text becomes null, the manager's name comes from full_name or from
 * its joined parts, and the domains array keeps only its object entries.
 */
#include "core/auth/CorvaneSession.h"

#include "core/api/models/ParseRules.h"

#include <QJsonArray>

namespace vexlo {

namespace {

// Any non-string value, a number included, becomes null, so the stored company field is either
// text or null.
QJsonValue textOrNull(const QJsonValue &value) { return value.isString() ? value : QJsonValue(); }

// "full_name" when it is a text, else "name" and "surname" joined by a space and trimmed.
QString managerName(const QJsonObject &user)
{
    const QJsonValue fullName = user.value(u"full_name");
    if (fullName.isString())
        return fullName.toString();
    const QString name = parse::textForm(user.value(u"name"));
    const QString surname = parse::textForm(user.value(u"surname"));
    // Trimming drops the joining space when one part is empty: name "Ana" with an empty surname
    // gives "Ana".
    return (name + QLatin1Char(' ') + surname).trimmed();
}

QJsonArray domainObjects(const QJsonValue &domains)
{
    QJsonArray objects;
    // A value that is not an array reads as an empty array, so missing domains give an empty list.
    for (const QJsonValue &domain : domains.toArray()) {
        if (domain.isObject())
            objects.append(domain);
    }
    return objects;
}

} // namespace

std::optional<CompanySession> corvaneCompanySession(const QJsonObject &user, const QString &jwt,
                                                    const QString &token, const QJsonObject &company,
                                                    const QString &typedAddress)
{
    QString email = parse::textForm(user.value(u"email"));
    // A blank address, such as one of spaces only, falls back to the address the user typed.
    if (email.trimmed().isEmpty())
        email = typedAddress;
    // The company object's own name wins over the user's company_name.
    const QJsonValue companyName = company.value(u"name").isString() ? company.value(u"name")
                                                                     : textOrNull(user.value(u"company_name"));
    // An id that does not parse as an integer is stored as null.
    const std::optional<qint64> userId = parse::integer(user.value(u"id"));
    // Built in the stored form, so that it is exactly what the vault reads back.
    const QJsonObject stored{
        {QStringLiteral("jwt"), jwt},
        {QStringLiteral("token"), token},
        {QStringLiteral("email"), email},
        {QStringLiteral("name"), managerName(user)},
        {QStringLiteral("company"), companyName},
        {QStringLiteral("corvane_user_id"), userId ? QJsonValue(*userId) : QJsonValue()},
        {QStringLiteral("domains"), domainObjects(company.value(u"domains"))},
    };
    return CompanySession::parse(stored);
}

} // namespace vexlo
