/*
 * Reads the result of a send or save from the response meta.
 */
#include "core/api/models/MailWriteResult.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

MailWriteResult MailWriteResult::parse(const QJsonValue &data, const std::optional<QJsonObject> &meta)
{
    Q_UNUSED(data);
    MailWriteResult result;
    // Without meta the flag stays false.
    if (meta)
        result.m_scheduleCancelled = parse::trueFlag(meta->value(u"schedule_cancelled"));
    return result;
}

} // namespace vexlo
