/*
 * Drives one held send: a one-second QTimer counts down and commits at zero, while the bar's Undo
 * calls undo. decide makes the single service call, maps its answer to an UndoSendEnd and emits
 * finished once. startUndoSend builds the session, shows the keyed snack bar, mirrors the
 * countdown into the bar's extra data and hands the end to handleEnd, which shows the outcome, may
 * reopen compose and syncs the scheduled list. Two shared flags hold off deleting the session
 * until the bar has closed and finished has fired.
 */
#include "features/compose/UndoSendSession.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/i18n/LNotifier.h"
#include "core/navigation/Navigator.h"
#include "core/notify/SoundFx.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "core/notify/MailChanges.h"
#include "features/scheduled/ScheduledController.h"

#include <QLoggingCategory>
#include <QTimer>

#include <QCoro/QCoroSignal>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcUndoSend, "vexlo.compose.undo")

const QString barKey = QStringLiteral("undo-send-bar");

} // namespace

UndoSendSession::UndoSendSession(VexloApi &api, std::optional<QString> token, ScheduledMessage message,
                                 int seconds, QObject *parent)
    : QObject(parent), m_api(&api), m_token(std::move(token)), m_message(std::move(message)), m_total(seconds),
      m_remaining(seconds)
{
}

UndoSendSession::~UndoSendSession() = default;

void UndoSendSession::start()
{
    // A second start, or one after the session has ended, creates no second timer.
    if (m_timer || m_ended)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &UndoSendSession::tick);
    m_timer->start();
}

void UndoSendSession::tick()
{
    // Ticks after zero do nothing, so the countdown starts at most one commit.
    if (m_remaining <= 0)
        return;
    m_remaining = std::max(0, m_remaining - 1);
    emit remainingChanged(m_remaining);
    if (m_remaining == 0)
        detached([self = QPointer<UndoSendSession>(this)]() -> QCoro::Task<> {
            if (self)
                co_await self->commit();
        }, lcUndoSend, "release at the end of the window");
}

void UndoSendSession::dispose()
{
    if (m_timer)
        m_timer->stop();
}

QCoro::Task<UndoSendEnd> UndoSendSession::outcome()
{
    const AnswerGuard live(this);
    // Waits for finished only if no end is recorded yet; a session destroyed meanwhile yields
    // failed.
    if (!m_end)
        co_await qCoro(this, &UndoSendSession::finished);
    co_return live && live->m_end ? *live->m_end : UndoSendEnd::failed;
}

void UndoSendSession::finish(UndoSendEnd end)
{
    // Only the first end is kept, so finished is emitted once.
    if (m_end)
        return;
    m_end = end;
    emit finished(end);
}

QCoro::Task<UndoSendEnd> UndoSendSession::commit()
{
    return decide(true);
}

QCoro::Task<UndoSendEnd> UndoSendSession::undo()
{
    return decide(false);
}

QCoro::Task<UndoSendEnd> UndoSendSession::decide(bool release)
{
    // A later commit or undo makes no call of its own and returns the end the first one reaches.
    if (m_ended) {
        const UndoSendEnd end = co_await outcome();
        co_return end;
    }
    m_ended = true;
    // The countdown stops before the request, so a tick cannot start a commit while an undo is
    // running.
    dispose();
    const AnswerGuard live(this);
    // The service, id and token are copied to locals because the session may be gone after the
    // await.
    QPointer<VexloApi> api = m_api;
    const qint64 id = m_message.id();
    const std::optional<QString> token = m_token;
    std::optional<ScheduledMessage> answer;
    std::optional<ApiError> failure;
    try {
        if (!api)
            throw ApiError(ApiErrorKind::unknown, QString()); // shown as the bar's own text
        if (release)
            answer = co_await api->sendScheduledNow(id, token);
        else
            answer = co_await api->cancelScheduled(id, token);
    } catch (const ApiError &error) {
        failure = error;
    } catch (const std::exception &error) {
        qCWarning(lcUndoSend) << "held send:" << error.what();
        failure = ApiError(ApiErrorKind::unknown, QString());
    }
    if (!live)
        co_return release ? UndoSendEnd::failed : UndoSendEnd::undoFailed;
    live->m_error = failure;
    if (release) {
        // A release the service answers with a failed message counts as failed, with the message's
        // last error as text.
        if (!failure && answer->isFailed())
            live->m_error = ApiError(ApiErrorKind::server, answer->lastError().value_or(QString()));
        live->finish(live->m_error ? UndoSendEnd::failed : UndoSendEnd::sent);
    } else if (!failure) {
        live->finish(UndoSendEnd::undone);
    } else {
        // A validation error or status 409 on cancel is treated as too late, which reloads Sent
        // instead of offering a retry.
        const bool late = failure->kind() == ApiErrorKind::validation || failure->status() == 409;
        live->finish(late ? UndoSendEnd::tooLate : UndoSendEnd::undoFailed);
    }
    co_return *live->m_end;
}

// --- The bar ---------------------------------------------------------------------------------

namespace {

// What a session needs of the window once it has ended.
struct BarContext {
    QPointer<ProviderContainer> container;
    QPointer<SnackHost> messenger;
    QPointer<Navigator> navigator;
    L l;
    std::optional<PageOwner> postedBy; // the identity that posted the message
    qint64 draftUid = 0;
    std::shared_ptr<const ComposeState> restore;

    // Reopens the compose screen with the held message for the mailbox that posted it, whichever
    // is shown now, while that mailbox is still signed in.
    void reopen() const
    {
        if (!container || !navigator)
            return;
        // The compose screen is not reopened once the posting identity is no longer alive in the
        // auth state.
        if (postedBy && !postedBy->aliveIn(container->read(authControllerProvider)->state()))
            return;
        ComposeArgs args;
        args.draftUid = draftUid;
        args.restored = restore;
        args.owner = postedBy ? postedBy->key() : QString();
        navigator->openCompose(args);
    }
    void reloadSent() const
    {
        if (!container)
            return;
        container->read(mailChangesProvider)->changed({QStringLiteral("sent")});
    }
    void plain(const QString &text) const
    {
        if (messenger)
            messenger->notice(text);
    }
};

void handleEnd(const BarContext &context, const UndoSendSession &session, UndoSendEnd end)
{
    // Empty when there is no error or it has no message; the fixed texts below take over then.
    const QString errorText = session.error() ? session.error()->message() : QString();
    switch (end) {
    case UndoSendEnd::sent:
        if (context.container)
            detached(context.container->read(soundFxProvider)->sent(), lcUndoSend, "sent sound");
        context.reloadSent();
        context.plain(context.l.composeSent());
        break;
    case UndoSendEnd::failed:
        if (context.messenger) {
            SnackBar bar;
            bar.text = errorText.isEmpty() ? context.l.schedNotSent() : errorText;
            bar.actionLabel = context.l.undoSendOpen();
            bar.persistent = true;
            bar.onAction = [context] { context.reopen(); };
            context.messenger->show(std::move(bar));
        }
        break;
    case UndoSendEnd::undone:
        if (context.messenger)
            context.messenger->hideCurrent();
        context.reopen();
        break;
    case UndoSendEnd::tooLate:
        context.reloadSent();
        context.plain(context.l.undoSendTooLate());
        break;
    case UndoSendEnd::undoFailed:
        context.plain(errorText.isEmpty() ? context.l.undoSendFailed() : errorText);
        break;
    }
    // Every end, successful or not, is followed by a sync of the scheduled list.
    if (context.container)
        detached(context.container->read(scheduledProvider)->syncAfterChange(), lcUndoSend, "scheduled sync");
}

} // namespace

UndoSendSession *startUndoSend(ProviderContainer &container, SnackHost &messenger, Navigator &navigator,
                               const ScheduledMessage &message, int seconds,
                               const std::optional<PageOwner> &sender,
                               std::shared_ptr<const ComposeState> restore)
{
    const L l = container.read(lProvider)->state();
    const std::optional<QString> token = sender ? std::optional<QString>(sender->token()) : std::nullopt;
    // The messenger owns the session, so it is deleted with the messenger at the latest.
    auto *session = new UndoSendSession(*container.read(apiProvider), token, message, seconds, &messenger);
    session->start();

    BarContext context{&container, &messenger, &navigator, l, sender, message.draftUid(), std::move(restore)};
    // Both must have happened before the session goes.
    auto closed = std::make_shared<bool>(false);
    auto ended = std::make_shared<bool>(false);
    QPointer<UndoSendSession> guard(session);
    const auto disposeWhenDone = [guard, closed, ended] {
        if (*closed && *ended && guard) {
            guard->dispose();
            guard->deleteLater();
        }
    };

    messenger.hideCurrent();
    SnackBar bar;
    bar.text = l.schedSending();
    bar.actionLabel = l.undoSendUndo();
    // A 5-second window gives 7000 ms, so the bar outlasts the countdown, which hides it itself at
    // zero.
    bar.durationMs = (seconds + 2) * 1000;
    bar.persistent = true;
    bar.key = barKey;
    bar.extra = {{QStringLiteral("remaining"), seconds}, {QStringLiteral("total"), seconds}};
    bar.onAction = [guard] {
        if (guard)
            detached([guard]() -> QCoro::Task<> {
                if (guard)
                    co_await guard->undo();
            }, lcUndoSend, "undo");
    };
    bar.onClosed = [guard, closed, disposeWhenDone](SnackClose how) {
        *closed = true;
        // Any close but the Undo action releases; after the countdown already committed, this
        // commit only waits for that end.
        if (how != SnackClose::action && guard)
            detached([guard]() -> QCoro::Task<> {
                if (guard)
                    co_await guard->commit();
            }, lcUndoSend, "release on close");
        disposeWhenDone();
    };
    QPointer<SnackHost> host(&messenger);
    QObject::connect(session, &UndoSendSession::remainingChanged, session, [host, seconds](int remaining) {
        if (!host)
            return;
        host->setExtra(barKey, {{QStringLiteral("remaining"), remaining}, {QStringLiteral("total"), seconds}});
        // The bar is hidden only if it is still the current one, so a newer snack shown meanwhile
        // stays.
        if (remaining == 0 && host->key() == barKey)
            host->hideCurrent();
    });
    // The session is the connection's context, so the handler stops once the session is deleted.
    QObject::connect(session, &UndoSendSession::finished, session,
                     [context, guard, ended, disposeWhenDone](UndoSendEnd end) {
                         *ended = true;
                         if (guard)
                             handleEnd(context, *guard, end);
                         disposeWhenDone();
                     });
    messenger.show(std::move(bar));
    return session;
}

} // namespace vexlo
