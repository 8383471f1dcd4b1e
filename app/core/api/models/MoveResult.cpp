/*
 * Reads the old-to-new uid map of a move response and answers lookups on it.
 */
#include "core/api/models/MoveResult.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

MoveResult MoveResult::parse(const std::optional<QJsonObject> &data)
{
    MoveResult result;
    if (!data)
        return result;
    // A missing or non-object uids value gives an empty object, so the map gets no entries.
    const QJsonObject uids = data->value(u"uids").toObject();
    for (auto it = uids.constBegin(); it != uids.constEnd(); ++it) {
        const std::optional<qint64> before = parse::integer(QJsonValue(it.key()));
        const std::optional<qint64> after = parse::integer(it.value());
        // Pairs that fail to read, or that have a uid of 0 or less, are dropped.
        if (before && after && *before > 0 && *after > 0)
            result.m_uids.insert(*before, *after);
    }
    return result;
}

std::optional<qint64> MoveResult::uidAfterMove(qint64 uid) const
{
    const auto it = m_uids.constFind(uid);
    if (it == m_uids.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace vexlo
