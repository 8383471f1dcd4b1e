#pragma once

#include <QJsonObject>

namespace vexlo {

// The account's two-step verification state.
class TwoFactorStatus {
public:
    TwoFactorStatus() = default;

    static TwoFactorStatus parse(const QJsonObject &object);

    bool enabled() const { return m_enabled; }
    // Enrolment started but not yet confirmed.
    bool pending() const { return m_pending; }
    qint64 recoveryCodesRemaining() const { return m_recoveryCodesRemaining; }

private:
    bool m_enabled = false;
    bool m_pending = false;
    qint64 m_recoveryCodesRemaining = 0;
};

} // namespace vexlo
