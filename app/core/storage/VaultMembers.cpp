/*
 * Converts the vault between its stored form and its typed parts. decode and encode map one JSON
 * object of text values to Members and back. accountsIn and legacyAccount read the multi-account
 * list and the single-account pair. putAccounts and accountsForChange write the list back, and
 * accountsForChange first turns a single-account vault into the list layout.
 */
#include "core/storage/VaultMembers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vexlo::vault {

QList<QString> legacyItemKeys()
{
    // Every key the importer may read, so that dropLegacy removes each of them.
    return {key::accounts, key::active, key::company, key::install, key::token, key::email};
}

Members decode(const QByteArray &json)
{
    Members members;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return members;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Values that are not text, such as numbers or nested objects, are dropped.
        if (it.value().isString())
            members.insert(it.key(), it.value().toString());
    }
    return members;
}

QByteArray encode(const Members &members)
{
    QJsonObject object;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QList<StoredAccount>> accountsIn(const Members &members)
{
    const QString text = members.value(key::accounts);
    // A missing list gives none, so callers can fall back to the single-account pair; an empty
    // array gives an empty list instead.
    if (text.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return std::nullopt;
    QList<StoredAccount> accounts;
    const QJsonArray elements = document.array();
    for (const QJsonValue &element : elements) {
        // An invalid element is skipped, so one bad entry does not lose the others.
        if (auto account = StoredAccount::parse(element))
            accounts.append(*account);
    }
    return accounts;
}

std::optional<StoredAccount> legacyAccount(const Members &members)
{
    const QString token = members.value(key::token);
    const QString email = members.value(key::email);
    if (token.isEmpty() || email.isEmpty())
        return std::nullopt;
    return StoredAccount(email, token);
}

void putAccounts(Members &members, const QList<StoredAccount> &accounts, const std::optional<QString> &active)
{
    QJsonArray elements;
    for (const StoredAccount &account : accounts)
        elements.append(account.toJson());
    members.insert(key::accounts, QString::fromUtf8(QJsonDocument(elements).toJson(QJsonDocument::Compact)));
    // With no active address given, the stored one is left as it is.
    if (active)
        members.insert(key::active, *active);
}

QList<StoredAccount> accountsForChange(Members &members)
{
    if (auto accounts = accountsIn(members))
        return *accounts;
    const auto legacy = legacyAccount(members);
    if (!legacy)
        return {};
    // The pair becomes a list of one account with that address active. Then the token key is
    // removed, while the email key stays.
    putAccounts(members, {*legacy}, legacy->email());
    members.remove(key::token);
    return {*legacy};
}

} // namespace vexlo::vault
