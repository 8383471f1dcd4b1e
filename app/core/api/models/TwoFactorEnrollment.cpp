/*
 * Builds an enrolment answer from JSON. It keeps the secret and recovery codes and type-checks
 * other fields it does not keep.
 */
#include "core/api/models/TwoFactorEnrollment.h"

#include "core/api/models/ParseRules.h"

#include <QJsonArray>

namespace vexlo {

TwoFactorEnrollment TwoFactorEnrollment::parse(const QJsonObject &object)
{
    TwoFactorEnrollment enrollment;
    enrollment.m_secret = parse::textForm(object.value(u"secret"));
    const QJsonValue codes = object.value(u"recovery_codes");
    // Missing or null recovery_codes give an empty list; each element goes through
    // parse::textForm.
    if (codes.isArray()) {
        for (const QJsonValue &code : codes.toArray())
            enrollment.m_recoveryCodes.append(parse::textForm(code));
    } else if (!codes.isUndefined() && !codes.isNull()) {
        throw parse::ModelTypeError("expected a list of recovery codes");
    }
    // The results are dropped; these calls only check the fields' types.
    parse::optionalText(object.value(u"account"));
    parse::optionalText(object.value(u"issuer"));
    parse::optionalText(object.value(u"algorithm"));
    return enrollment;
}

} // namespace vexlo
