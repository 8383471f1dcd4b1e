// Moves that can be undone: the server's answer names the uid a moved message has in the
// target, and the way back addresses the message by that uid.
#include "features/mail/MailboxController.h"

#include "core/api/VexloApi.h"

namespace vexlo {

QCoro::Task<std::optional<MovedMessages>> MailboxController::moveReporting(QList<qint64> uids, QString target)
{
    QList<MessageSummary> moved;
    std::optional<QJsonObject> answer;
    const bool done = co_await moveOut(std::move(uids), std::optional<QString>(std::move(target)), &moved, &answer);
    if (!done)
        co_return std::nullopt;
    co_return MovedMessages{moved, MoveResult::parse(answer)};
}

QCoro::Task<bool> MailboxController::bulkAccepted(QList<qint64> uids)
{
    QList<MessageSummary> moved;
    const bool done = co_await moveOut(std::move(uids), std::nullopt, &moved);
    co_return done;
}

QCoro::Task<bool> MailboxController::moveBack(MessageSummary row, QString from, qint64 uidThere)
{
    const Guard g = guard();
    const MailServices services = m_services;
    const quint64 applied = m_appliedSerial;
    std::optional<QJsonObject> answer;
    try {
        VexloApi *api = services.api();
        if (!api)
            throw ApiError::unexpected(services.strings());
        const QList<qint64> uids{uidThere};
        answer = co_await api->move(from, uids, row.folderId());
    } catch (const ApiError &error) {
        if (g.alive())
            setError(error);
        co_return false;
    }
    if (!g.alive())
        co_return false;
    services.foldersChanged();
    // The message is back, but only the server knows its uid here: without one in the answer
    // the list is read again rather than showing the row under a uid that may name another.
    const std::optional<qint64> uidHere = MoveResult::parse(answer).uidAfterMove(uidThere);
    if (uidHere)
        restoreRows({row.withUid(*uidHere)}, 1, applied);
    else
        co_await refresh();
    co_return true;
}

} // namespace vexlo
