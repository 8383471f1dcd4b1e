/*
 * Builds a sign-in challenge from its JSON object. The message field is parsed only for its type
 * check and then discarded.
 */
#include "core/api/models/TwoFactorChallenge.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

TwoFactorChallenge TwoFactorChallenge::parse(const QJsonObject &object)
{
    TwoFactorChallenge challenge;
    challenge.m_challengeToken = parse::textForm(object.value(u"challenge_token"));
    // expires_in falls back to 0 seconds when no integer is given.
    challenge.m_expiresIn = parse::integer(object.value(u"expires_in")).value_or(0);
    challenge.m_expiresAt = parse::date(object.value(u"expires_at"));
    challenge.m_recoveryAvailable = parse::trueFlag(object.value(u"recovery_available"));
    parse::optionalText(object.value(u"message"));
    return challenge;
}

} // namespace vexlo
