#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vexlo {

// One domain of the company with its plan and limits; kept in the keychain vault with the
// company session.
class CompanyDomain {
public:
    CompanyDomain() = default;

    // Throws parse::ModelTypeError when "plan" or "corvane_status" is not a text.
    static CompanyDomain parse(const QJsonObject &object);

    // The stored form, read back by `parse`; absent values are written as null.
    QJsonObject toJson() const;

    const QString &domain() const { return m_domain; }
    const std::optional<QString> &plan() const { return m_plan; }
    bool isEntitled() const { return m_isEntitled; }
    const std::optional<QDateTime> &entitledUntil() const { return m_entitledUntil; }
    // The hosting provider's status of the service.
    const std::optional<QString> &corvaneStatus() const { return m_corvaneStatus; }
    // The hosting provider's service id.
    const std::optional<qint64> &corvaneServiceId() const { return m_corvaneServiceId; }
    // Mailboxes the plan allows.
    const std::optional<qint64> &emailLimit() const { return m_emailLimit; }
    qint64 staffCount() const { return m_staffCount; }

    // The provider has not yet set the service up ("waiting" or "pending").
    bool isPendingOrder() const;

private:
    QString m_domain;
    std::optional<QString> m_plan;
    bool m_isEntitled = true;
    std::optional<QDateTime> m_entitledUntil;
    std::optional<QString> m_corvaneStatus;
    std::optional<qint64> m_corvaneServiceId;
    std::optional<qint64> m_emailLimit;
    qint64 m_staffCount = 0;
};

} // namespace vexlo
