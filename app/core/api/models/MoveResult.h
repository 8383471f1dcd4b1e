#pragma once

#include <QHash>
#include <QJsonObject>

#include <optional>

namespace vexlo {

// The answer to moving messages to another folder. Uids belong to a folder, so a moved message
// usually has another uid in the target; the server reports it under "uids", an object from
// the uid before the move (as text) to the uid after it: {"uids": {"17": 903}}.
class MoveResult {
public:
    MoveResult() = default;

    // Reads the answer's data object (none for an answer without one). Entries whose uids are
    // not positive integers are left out; anything else in the answer is ignored.
    static MoveResult parse(const std::optional<QJsonObject> &data);

    // The uid the message that had `uid` before the move has in the target, when reported.
    std::optional<qint64> uidAfterMove(qint64 uid) const;

private:
    QHash<qint64, qint64> m_uids;
};

} // namespace vexlo
