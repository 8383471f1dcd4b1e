#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// The active mailbox's account as the sign-in answer and the profile endpoint describe it.
class AccountInfo {
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(QVariant displayName READ qmlDisplayName CONSTANT)
    Q_PROPERTY(QVariant avatarUrl READ qmlAvatarUrl CONSTANT)
    Q_PROPERTY(QVariant logoUrl READ qmlLogoUrl CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    AccountInfo() = default;
    // A stored account: only the address and the name are known.
    AccountInfo(QString email, std::optional<QString> name);

    // Reads the "account" and "user" objects (each empty when not an object) and the top-level
    // "company". Throws parse::ModelTypeError when a field read as optional text is not a text.
    static AccountInfo parse(const QJsonObject &object);

    const QString &email() const { return m_email; }
    const std::optional<QString> &name() const { return m_name; }
    const std::optional<QString> &displayName() const { return m_displayName; }
    const std::optional<QString> &avatarUrl() const { return m_avatarUrl; }
    const std::optional<QString> &logoUrl() const { return m_logoUrl; }
    // The account's company as the server sent it; its "co_manager", "name" and "domains"
    // make a co-manager's company session.
    const std::optional<QJsonObject> &company() const { return m_company; }

    // The trimmed display name, else the trimmed name, else the address.
    QString label() const;

private:
    QVariant qmlName() const;
    QVariant qmlDisplayName() const;
    QVariant qmlAvatarUrl() const;
    QVariant qmlLogoUrl() const;

    QString m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_displayName;
    std::optional<QString> m_avatarUrl;
    std::optional<QString> m_logoUrl;
    std::optional<QJsonObject> m_company;
};

} // namespace vexlo
