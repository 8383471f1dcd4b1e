#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vexlo {

// The answer to starting an enrolment: the shared key the user enters in an authenticator
// application, and the recovery codes. Both are secrets: never logged, never stored.
class TwoFactorEnrollment {
public:
    TwoFactorEnrollment() = default;

    // Throws parse::ModelTypeError when "recovery_codes" is neither a list nor null, or
    // "account", "issuer" or "algorithm" is not a text.
    static TwoFactorEnrollment parse(const QJsonObject &object);

    const QString &secret() const { return m_secret; }
    const QStringList &recoveryCodes() const { return m_recoveryCodes; }

private:
    QString m_secret;
    QStringList m_recoveryCodes;
};

} // namespace vexlo
