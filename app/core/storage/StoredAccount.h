#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace vexlo {

// One signed-in mailbox as the keychain vault keeps it: its address, bearer token, display
// name and whether a company manager opened it. Holds a secret: `toJson` is for the vault only.
class StoredAccount {
public:
    StoredAccount(QString email, QString token, std::optional<QString> name = std::nullopt,
                  bool managerView = false);

    // None unless `value` is an object whose trimmed "email" and whose "token" are non-empty
    // texts. "name" is kept when it is a text; "manager_view" counts only when exactly true.
    static std::optional<StoredAccount> parse(const QJsonValue &value);

    // {"email", "token", "name" (or null), and "manager_view": true only when set}
    QJsonObject toJson() const;

    const QString &email() const { return m_email; }
    const QString &token() const { return m_token; }
    const std::optional<QString> &name() const { return m_name; }
    // A company member's mailbox opened by a manager.
    bool managerView() const { return m_managerView; }

    // The trimmed name when it is not empty, else the address.
    QString label() const;

    // The same account under another name.
    StoredAccount copyWith(const std::optional<QString> &name) const;

    // For diagnostics: "StoredAccount(" + address + ")", never the token.
    QString toString() const;

private:
    QString m_email;
    QString m_token;
    std::optional<QString> m_name;
    bool m_managerView = false;
};

} // namespace vexlo
