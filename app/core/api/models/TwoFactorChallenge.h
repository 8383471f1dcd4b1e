#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vexlo {

// The pending second step of a sign-in whose password was accepted. The challenge token is a
// secret: never logged, never stored.
class TwoFactorChallenge {
public:
    TwoFactorChallenge() = default;

    // Throws parse::ModelTypeError when "message" is not a text.
    static TwoFactorChallenge parse(const QJsonObject &object);

    const QString &challengeToken() const { return m_challengeToken; }
    // Seconds.
    qint64 expiresIn() const { return m_expiresIn; }
    const std::optional<QDateTime> &expiresAt() const { return m_expiresAt; }
    bool recoveryAvailable() const { return m_recoveryAvailable; }

private:
    QString m_challengeToken;
    qint64 m_expiresIn = 0;
    std::optional<QDateTime> m_expiresAt;
    bool m_recoveryAvailable = false;
};

} // namespace vexlo
