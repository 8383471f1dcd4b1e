#pragma once

#include "core/api/models/CompanyDomain.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace vexlo {

// The signed-in company manager: the hosting provider's token, the mail-service token and the
// company's domains; kept in the keychain vault. A co-manager mailbox has one too, with the
// mailbox's own token and no provider token. Holds secrets: `toJson` is for the vault only.
class CompanySession {
public:
    CompanySession() = default;

    // None unless `value` is an object with a token, an address and either a provider token
    // or the co-manager mark. Throws parse::ModelTypeError when "jwt", "token", "email",
    // "name" or "company" is not a text, or "domains" is not a list.
    static std::optional<CompanySession> parse(const QJsonValue &value);

    // The session of a co-manager mailbox, from the account's "company" object.
    static CompanySession coManagerOf(const QJsonObject &company, const QString &email,
                                      const std::optional<QString> &name, const QString &token);

    // The stored form, read back by `parse`. "co_manager" is present only for a co-manager.
    QJsonObject toJson() const;

    // A copy with the domain list replaced.
    CompanySession copyWith(const QList<CompanyDomain> &domains) const;

    bool coManager() const { return m_coManager; }
    // The hosting provider's token; empty for a co-manager.
    const QString &jwt() const { return m_jwt; }
    // The mail-service token.
    const QString &token() const { return m_token; }
    // The manager's address.
    const QString &email() const { return m_email; }
    // The manager's name.
    const std::optional<QString> &name() const { return m_name; }
    // The company's name.
    const std::optional<QString> &company() const { return m_company; }
    // The hosting provider's user id.
    const std::optional<qint64> &corvaneUserId() const { return m_corvaneUserId; }
    const QList<CompanyDomain> &domains() const { return m_domains; }

    // The trimmed company name, else the trimmed manager's name, else the address.
    QString label() const;

    // For diagnostics: "CompanySession(" + address + ")", never a token.
    QString toString() const;

private:
    bool m_coManager = false;
    QString m_jwt;
    QString m_token;
    QString m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_company;
    std::optional<qint64> m_corvaneUserId;
    QList<CompanyDomain> m_domains;
};

} // namespace vexlo
