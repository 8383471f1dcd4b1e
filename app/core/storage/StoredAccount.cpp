/*
 * Builds and reads the vault's record of one mailbox: parse turns one element of the stored JSON
 * array back into an account or rejects it, toJson writes the same keys back, and label, copyWith
 * and toString give other views of an account without exposing or changing its token.
 */
#include "core/storage/StoredAccount.h"

namespace vexlo {

StoredAccount::StoredAccount(QString email, QString token, std::optional<QString> name, bool managerView)
    : m_email(std::move(email)), m_token(std::move(token)), m_name(std::move(name)), m_managerView(managerView)
{
}

std::optional<StoredAccount> StoredAccount::parse(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue email = object.value(u"email");
    const QJsonValue token = object.value(u"token");
    if (!email.isString() || !token.isString())
        return std::nullopt;
    const QString address = email.toString().trimmed();
    if (address.isEmpty() || token.toString().isEmpty())
        return std::nullopt;
    const QJsonValue name = object.value(u"name");
    // A "manager_view" given as the text "true" or the number 1 is not equal to QJsonValue(true),
    // so it reads as false.
    return StoredAccount(address, token.toString(),
                         name.isString() ? std::optional<QString>(name.toString()) : std::nullopt,
                         object.value(u"manager_view") == QJsonValue(true));
}

QJsonObject StoredAccount::toJson() const
{
    QJsonObject object{
        {QStringLiteral("email"), m_email},
        {QStringLiteral("token"), m_token},
        {QStringLiteral("name"), m_name ? QJsonValue(*m_name) : QJsonValue()},
    };
    if (m_managerView)
        object.insert(QStringLiteral("manager_view"), true);
    return object;
}

QString StoredAccount::label() const
{
    // A name of only spaces counts as empty, so the label falls back to the address.
    const QString name = m_name.value_or(QString()).trimmed();
    return name.isEmpty() ? m_email : name;
}

StoredAccount StoredAccount::copyWith(const std::optional<QString> &name) const
{
    StoredAccount copy = *this;
    copy.m_name = name;
    return copy;
}

QString StoredAccount::toString() const
{
    return QStringLiteral("StoredAccount(") + m_email + QLatin1Char(')');
}

} // namespace vexlo
