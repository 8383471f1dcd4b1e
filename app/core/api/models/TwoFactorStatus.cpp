/*
 * Reads the two-step verification flags and the remaining recovery-code count from JSON, with the
 * count falling back to 0 when parse::integer gives none.
 */
#include "core/api/models/TwoFactorStatus.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

TwoFactorStatus TwoFactorStatus::parse(const QJsonObject &object)
{
    TwoFactorStatus status;
    status.m_enabled = parse::trueFlag(object.value(u"enabled"));
    status.m_pending = parse::trueFlag(object.value(u"pending"));
    status.m_recoveryCodesRemaining = parse::integer(object.value(u"recovery_codes_remaining")).value_or(0);
    return status;
}

} // namespace vexlo
