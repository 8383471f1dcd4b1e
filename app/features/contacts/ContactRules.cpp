/*
 * Stateless helpers for the contacts feature: address checking, case-insensitive filtering and
 * lookup over a contact list, and the shapes of a save and of an added name.
 */
#include "features/contacts/ContactRules.h"

#include <QRegularExpression>

namespace vexlo::contactRules {

bool isValidAddress(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$"));
    return pattern.match(text.trimmed()).hasMatch();
}

QList<Contact> filtered(const QList<Contact> &contacts, const QString &filter)
{
    const QString needle = filter.trimmed().toLower();
    // An empty needle returns the list as given, so every contact shows.
    if (needle.isEmpty())
        return contacts;
    QList<Contact> shown;
    for (const Contact &contact : contacts) {
        if (contact.name().toLower().contains(needle) || contact.email().toLower().contains(needle))
            shown.append(contact);
    }
    return shown;
}

bool holds(const QList<Contact> &contacts, const QString &address)
{
    // This is an exact match once both sides are lowered, unlike filtered(), which looks for a
    // substring.
    const QString wanted = address.toLower();
    for (const Contact &contact : contacts) {
        if (contact.email().toLower() == wanted)
            return true;
    }
    return false;
}

QJsonObject fieldsOf(const QString &name, const QString &email, const QString &phone)
{
    return QJsonObject{
        {QStringLiteral("name"), name.trimmed()},
        {QStringLiteral("email"), email.trimmed()},
        {QStringLiteral("phone"), phone.trimmed()},
    };
}

QString nameForAdding(const QString &displayName, const QString &address)
{
    const QString name = displayName.trimmed();
    return name.toLower() == address.toLower() ? QString() : name;
}

} // namespace vexlo::contactRules
