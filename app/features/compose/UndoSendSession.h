#pragma once

#include "core/api/models/ScheduledMessage.h"
#include "core/auth/PageOwner.h"
#include "core/errors/ApiError.h"
#include "features/compose/ComposeState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QTimer;

namespace vexlo {

class Navigator;
class ProviderContainer;
class SnackHost;
class VexloApi;

// How an undo-send session ended.
enum class UndoSendEnd { sent, failed, undone, tooLate, undoFailed };

// One send the service holds back for the undo window: a countdown of whole seconds that
// releases the message when it ends (commit) unless the user takes it back first (undo). The
// first of commit and undo decides; the other returns the same end and calls nothing. Both
// carry the token of the account that posted the message, whatever mailbox is shown by then.
class UndoSendSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(int remaining READ remaining NOTIFY remainingChanged)
    Q_PROPERTY(int total READ total CONSTANT)
public:
    UndoSendSession(VexloApi &api, std::optional<QString> token, ScheduledMessage message, int seconds,
                    QObject *parent = nullptr);
    ~UndoSendSession() override;

    const ScheduledMessage &message() const { return m_message; }
    int total() const { return m_total; }
    int remaining() const { return m_remaining; }
    bool ended() const { return m_ended; }
    const std::optional<UndoSendEnd> &end() const { return m_end; }
    // Why it ended as failed, too late or undo failed.
    const std::optional<ApiError> &error() const { return m_error; }

    // Starts the one-second countdown.
    void start();
    // One second passed (the timer's step): one less, never below 0; commits at 0.
    void tick();
    // Releases the message now.
    QCoro::Task<UndoSendEnd> commit();
    // Takes the message back.
    QCoro::Task<UndoSendEnd> undo();
    // Stops the countdown for good.
    void dispose();

signals:
    void remainingChanged(int remaining);
    void finished(vexlo::UndoSendEnd end);

private:
    QCoro::Task<UndoSendEnd> outcome();
    // The first of commit and undo makes its one call (send now, or cancel); later ones wait
    // for the end it decided.
    QCoro::Task<UndoSendEnd> decide(bool release);
    void finish(UndoSendEnd end);

    QPointer<VexloApi> m_api;
    std::optional<QString> m_token;
    ScheduledMessage m_message;
    int m_total;
    int m_remaining;
    QTimer *m_timer = nullptr;
    bool m_ended = false;
    std::optional<UndoSendEnd> m_end;
    std::optional<ApiError> m_error;
};

// Shows the undo bar for a held send (keyed "undo-send-bar": the countdown, "Sending…" and
// "Undo") and carries out how it ends: any close of the bar other than Undo releases the
// message; the outcome shows its snack bar, may reopen the compose screen (with `restore`, or
// the stored draft) and is followed by a sync of the scheduled list. The session goes once
// the bar has closed and the outcome is known. It acts for `sender`, the mailbox that posted
// the message, whatever mailbox is active meanwhile (none: the vault's active account).
UndoSendSession *startUndoSend(ProviderContainer &container, SnackHost &messenger, Navigator &navigator,
                               const ScheduledMessage &message, int seconds,
                               const std::optional<PageOwner> &sender,
                               std::shared_ptr<const ComposeState> restore);

} // namespace vexlo
