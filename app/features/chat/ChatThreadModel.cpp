/*
 * Runs one chat-thread screen: it loads and polls the history with one peer for the page's owner,
 * lays out the server's and the pending messages as rows, sends text and voice messages and drives
 * the voice recorder. start() runs once the element is complete, has an app and a peer, and its
 * owner is found; it restores the cached thread, then loads and starts polling. Every asynchronous
 * step holds an AnswerGuard tied to m_generation, which restart() increases when the owner
 * changes, so answers meant for the earlier owner are dropped. Messages being sent wait in
 * m_pending with negative ids until the service returns its copy.
 */
#include "features/chat/ChatThreadModel.h"

#include "core/auth/PageOwner.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/auth/PageOwner.h"
#include "core/errors/ApiErrorValue.h"
#include "core/navigation/Navigator.h"
#include "core/networking/MultipartForm.h"
#include "core/platform/Clock.h"
#include "core/platform/Haptics.h"
#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/chat/ChatPeersNotifier.h"
#include "features/chat/ChatThreadCache.h"
#include "core/widgets/SnackHost.h"
#include "core/navigation/ComposeArgs.h"

#include <QFile>
#include <QLoggingCategory>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcChatThread, "vexlo.chat.thread")

} // namespace

ChatThreadModel::ChatThreadModel(QObject *parent) : QObject(parent), m_rows(new ChatThreadRows(this))
{
    // Each poll loads without forcing a scroll to the end.
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { startLoad(false); });
}

ChatThreadModel::~ChatThreadModel()
{
    m_poll.stop();
    // A recording running when the screen goes is discarded with its file.
    if (m_recorder)
        detached(m_recorder->cancel(), lcChatThread, "cancel recording");
    dropFailedRecordings();
}

void ChatThreadModel::dropFailedRecordings()
{
    // Failed voice messages can no longer be sent again: their recordings go. Those still
    // sending are deleted by their send, whatever its outcome.
    for (const ChatMessage &entry : std::as_const(m_pending)) {
        if (entry.sendState() == ChatSendState::failed && entry.localPath())
            QFile::remove(*entry.localPath());
    }
}

void ChatThreadModel::restoreCached()
{
    // A cache miss leaves m_messages empty, so the body shows the skeleton until the first load
    // answers.
    const std::optional<ChatThreadCache::Thread> cached =
        m_app->container().read(chatThreadCacheProvider)->find(cacheKey());
    m_messages = cached ? std::optional<QList<ChatMessage>>(cached->messages) : std::nullopt;
    m_me = cached ? cached->me : QString();
}

void ChatThreadModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The header's and the messages' texts follow the language.
    if (m_app)
        connect(m_app, &AppFacade::lChanged, this, &ChatThreadModel::changed);
    emit changed();
    // Setting the app may complete start()'s preconditions.
    start();
}

void ChatThreadModel::setQmlPeer(const QVariant &peer)
{
    if (peer.canConvert<ChatPeer>())
        setPeer(peer.value<ChatPeer>());
}

void ChatThreadModel::setPeer(const ChatPeer &peer)
{
    // Once started, the peer is fixed and later assignments are ignored.
    if (m_started)
        return; // a thread belongs to one peer
    m_peer = peer;
    emit changed();
    start();
}

void ChatThreadModel::setOwner(const QString &key)
{
    if (key == m_ownerKey)
        return;
    m_ownerKey = key;
    emit changed();
    // A started thread restarts for the new owner; one not yet started may now find its owner in
    // start().
    if (m_started)
        restart();
    else
        start();
}

void ChatThreadModel::componentComplete()
{
    m_complete = true;
    start();
}

void ChatThreadModel::start()
{
    // Each setter and componentComplete() call start() again, so whichever precondition arrives
    // last starts the thread.
    if (m_started || !m_complete || !m_app || m_peer.email().isEmpty())
        return;
    ProviderContainer &container = m_app->container();
    m_owner = PageOwner::find(container, m_ownerKey);
    // An owner key that is not found leaves the thread unstarted; setOwner() with another key
    // tries again.
    if (!m_owner)
        return;
    m_started = true;
    ++m_generation;
    restoreCached();
    m_recorder = container.read(recorderProvider);
    // Recorder state changes are passed on as recordingChanged, which the recording and drag
    // bindings follow.
    connect(m_recorder, &Notifier::stateChanged, this, &ChatThreadModel::recordingChanged);
    // Laying out before the load shows the cached rows at once.
    relayout();
    startLoad(true);
    m_poll.start();
}

// The page handed the open thread another owner: nothing of the earlier one stays.
void ChatThreadModel::restart()
{
    if (!m_app)
        return;
    ProviderContainer &container = m_app->container();
    // Increasing the generation first makes every load and send still under way for the earlier
    // owner drop its answer.
    ++m_generation;
    m_owner = PageOwner::find(container, m_ownerKey);
    // With no owner, polling stops, and load() and deliver() return at once.
    if (!m_owner)
        m_poll.stop();
    // A voice message being recorded for the earlier identity is never sent for this one.
    if (m_recorder && (m_recorder->state().recording || m_recorder->isStarting()))
        detached(m_recorder->cancel(), lcChatThread, "cancel recording of the earlier identity");
    // This runs before the pending list is cleared; otherwise the files of failed recordings would
    // no longer be reachable for deletion.
    dropFailedRecordings();
    m_pending.clear();
    restoreCached();
    m_error.reset();
    // Local ids start again at -1; isMine() treats every id below zero as the user's own.
    m_nextId = -1;
    // The shown mark is set to the count of loads begun, so the next load, numbered m_loads + 1,
    // is the first to be compared against it.
    m_shownLoad = m_loads;
    relayout();
    startLoad(true);
}

QString ChatThreadModel::cacheKey() const
{
    return m_owner ? ChatThreadCache::keyOf(*m_owner, m_peer.email()) : QString();
}

L ChatThreadModel::strings() const { return m_app ? m_app->l() : L(); }

QDateTime ChatThreadModel::now() const
{
    const Clock *clock = m_app ? m_app->container().platform().clock : nullptr;
    return clock ? clock->now() : QDateTime::currentDateTime();
}

std::optional<QString> ChatThreadModel::token() const
{
    const AuthController *session = m_app ? m_app->container().read(authControllerProvider) : nullptr;
    if (!session || !m_owner)
        return std::nullopt;
    // The active mailbox's requests go as the vault sends them (its refusal ends the session as
    // any would); any other owner's carry the token taken when the thread was opened, never the
    // one active at the tap.
    if (m_owner->kind() == PageOwner::Kind::mailbox && m_owner->activeIn(session->state()))
        return std::nullopt;
    return m_owner->token();
}

QString ChatThreadModel::subtitle() const
{
    if (m_peer.isManager())
        return strings().chatManager();
    const QString position = m_peer.position().value_or(QString()).trimmed();
    return position.isEmpty() ? m_peer.email() : position;
}

QString ChatThreadModel::body() const
{
    if (!m_messages)
        return m_error ? QStringLiteral("error") : QStringLiteral("skeleton");
    // Pending messages alone are enough for the list state.
    return m_messages->isEmpty() && m_pending.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariant ChatThreadModel::error() const { return apiErrorValue(m_error); }

bool ChatThreadModel::isMine(const ChatMessage &message) const
{
    // Negative ids mark local pending entries, which are always the user's own.
    if (message.id() < 0)
        return true;
    // The comparison ignores case on both sides.
    return message.from().toLower() == m_me.toLower();
}

void ChatThreadModel::relayout()
{
    // Pending entries show only after the server's list.
    QList<ChatMessage> shown;
    if (m_messages)
        shown = *m_messages + m_pending;
    m_rows->apply(ChatThreadRows::layout(
        shown, [this](const ChatMessage &message) { return isMine(message); }, strings(), now()));
    emit changed();
}

void ChatThreadModel::startLoad(bool scrollToEnd)
{
    detached(load(scrollToEnd), lcChatThread, "load");
}

void ChatThreadModel::reload() { startLoad(true); }

QCoro::Task<> ChatThreadModel::load(bool scrollToEnd)
{
    if (!m_app || !m_owner)
        co_return;
    // The guard reads m_generation through the lambda, so a restart() during the request drops its
    // answer.
    const AnswerGuard live(this, [this] { return m_generation; });
    // Loads are numbered in the order they start; polls and reloads share the count.
    const quint64 sequence = ++m_loads;
    VexloApi *api = m_app->container().read(apiProvider);
    // The token and the peer are taken before the await, so the request keeps the identity it was
    // started for.
    const std::optional<QString> overrideToken = token();
    const QString peer = m_peer.email();
    std::optional<ChatHistory> history;
    std::optional<ApiError> failure;
    try {
        history = co_await api->chat(peer, overrideToken);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live || !live->m_app)
        co_return;
    if (!history) {
        // Shown only while there is nothing else; otherwise the next poll tries again.
        if (!live->m_messages) {
            live->m_error = failure;
            emit live->changed();
        }
        co_return;
    }
    // An answer older than the one shown is stale.
    if (sequence < live->m_shownLoad)
        co_return;
    live->m_shownLoad = sequence;
    // grew is set for a first list or a changed count, for example 10 shown and 11 answered; it
    // scrolls to the end and reloads the peers for their unread counts and last messages.
    const bool grew = !live->m_messages || live->m_messages->size() != history->messages.size();
    live->m_messages = history->messages;
    live->m_me = history->me;
    live->m_error.reset();
    // The cache is updated on every fresh answer, so a thread opened again shows it at once.
    live->m_app->container().read(chatThreadCacheProvider)->store(live->cacheKey(), {history->messages, history->me});
    live->relayout();
    if (grew || scrollToEnd)
        emit live->scrollToEndRequested();
    if (grew)
        live->invalidatePeers();
}

void ChatThreadModel::invalidatePeers()
{
    if (!m_app)
        return;
    ChatPeersNotifier *peers = m_app->container().read(chatPeersProvider);
    detached(peers->reload(), lcChatThread, "peers");
}

ChatMessage ChatThreadModel::localMessage(const QString &body, const QString &kind,
                                          std::optional<qint64> durationMs, std::optional<QString> localPath)
{
    // Ids count down from -1, so local entries never share an id; each one is from m_me, to the
    // peer, and starts as sending.
    const qint64 id = m_nextId--;
    return ChatMessage(id, m_me, m_peer.email(), body, kind, now(), false, std::nullopt, durationMs,
                       ChatSendState::sending, std::move(localPath));
}

bool ChatThreadModel::sendText(const QString &input)
{
    const QString text = input.trimmed();
    // Blank text, or text typed before the thread has started, is not sent, and the caller gets
    // false.
    if (text.isEmpty() || !m_started)
        return false;
    queue(localMessage(text, QStringLiteral("text"), std::nullopt, std::nullopt));
    return true;
}

void ChatThreadModel::queue(const ChatMessage &message)
{
    m_pending.append(message);
    relayout();
    emit scrollToEndRequested();
    // deliver() receives its own copy of the message.
    detached(deliver(message), lcChatThread, "deliver");
}

void ChatThreadModel::retry(qint64 id)
{
    for (ChatMessage &entry : m_pending) {
        if (entry.id() != id)
            continue;
        // Only a failed entry can be sent again; one that is still sending is left alone.
        if (entry.sendState() != ChatSendState::failed)
            return;
        entry = entry.copyWith(ChatSendState::sending);
        // deliver() gets a copy rather than the entry held in m_pending.
        const ChatMessage again = entry;
        relayout();
        detached(deliver(again), lcChatThread, "retry");
        return;
    }
}

void ChatThreadModel::markFailed(qint64 id)
{
    for (ChatMessage &entry : m_pending) {
        if (entry.id() == id) {
            entry = entry.copyWith(ChatSendState::failed);
            relayout();
            return;
        }
    }
}

QCoro::Task<> ChatThreadModel::deliver(ChatMessage message)
{
    if (!m_app)
        co_return;
    const AnswerGuard live(this, [this] { return m_generation; });
    // The entry shows as sending until the service has its copy; every other way out leaves
    // it failed, for a tap to send it again.
    StartedState sending(live, [this, id = message.id()] { markFailed(id); });
    // Without an owner, leaving here marks the entry failed.
    if (!m_owner)
        co_return;
    VexloApi *api = m_app->container().read(apiProvider);
    const std::optional<QString> overrideToken = token();
    const QString peer = m_peer.email();
    // A message with a local file goes as voice; any other goes as text.
    const std::optional<QString> recording = message.localPath();
    std::optional<ChatMessage> reply;
    try {
        if (!recording) {
            reply = co_await api->sendChat(peer, message.body(), overrideToken);
        } else {
            MultipartForm form;
            form.addDiskFile(QStringLiteral("audio"), QStringLiteral("voice.m4a"), *recording, "audio/mp4");
            // duration_ms is 0 when the duration is unknown.
            form.addField(QStringLiteral("duration_ms"), QString::number(message.durationMs().value_or(0)));
            reply = co_await api->sendVoice(peer, std::move(form), overrideToken);
        }
    } catch (const ApiError &error) {
        // The error is only logged; leaving without keep() marks the entry failed.
        qCDebug(lcChatThread) << "send failed:" << error.message();
    }
    // Sent, or failed where no screen can send it again: the recording has no further use.
    if (recording && (reply || !live))
        QFile::remove(*recording);
    if (!live || !reply)
        co_return;
    // keep() stops the failure callback, and the service's copy replaces the pending entry.
    sending.keep();
    live->m_pending.removeIf([&](const ChatMessage &entry) { return entry.id() == message.id(); });
    // If no list has loaded yet, the reply starts one.
    QList<ChatMessage> messages = live->m_messages.value_or(QList<ChatMessage>());
    messages.append(*reply);
    live->m_messages = messages;
    live->relayout();
    live->invalidatePeers();
}

void ChatThreadModel::writeEmail()
{
    if (!m_app || !m_app->navigator())
        return;
    ComposeArgs args;
    args.mode = ComposeMode::fresh;
    args.initialTo = m_peer.email();
    args.editingScheduled = false;
    args.owner = m_ownerKey;
    m_app->navigator()->openCompose(args);
}

RecordingState ChatThreadModel::recording() const
{
    return m_recorder ? m_recorder->state() : RecordingState{};
}

QVariant ChatThreadModel::downloadToken() const
{
    // With no override token, as for the active mailbox, QML gets undefined.
    const std::optional<QString> overrideToken = token();
    return overrideToken ? QVariant(*overrideToken) : QVariant();
}

void ChatThreadModel::setDrag(QPointF offset)
{
    if (m_drag == offset)
        return;
    m_drag = offset;
    // The drag offset is reported through recordingChanged, together with the recorder state.
    emit recordingChanged();
}

void ChatThreadModel::snack(const QString &text)
{
    if (m_app && m_app->snacks())
        m_app->snacks()->notice(text);
}

void ChatThreadModel::haptic(int kind)
{
    // QML passes the Haptics::Kind as an int; with no haptics on the platform, nothing happens.
    Haptics *haptics = m_app ? m_app->container().platform().haptics : nullptr;
    if (haptics)
        haptics->feedback(static_cast<Haptics::Kind>(kind));
}

void ChatThreadModel::startRecording() { detached(startRecordingFlow(), lcChatThread, "start recording"); }

void ChatThreadModel::finishRecording() { detached(finishRecordingFlow(), lcChatThread, "finish recording"); }

void ChatThreadModel::cancelRecording() { detached(cancelRecordingFlow(), lcChatThread, "cancel recording"); }

void ChatThreadModel::lockRecording()
{
    haptic(int(Haptics::Kind::mediumImpact));
    if (m_recorder)
        m_recorder->lock();
    // Locking clears the drag offset.
    setDrag(QPointF());
}

QCoro::Task<> ChatThreadModel::startRecordingFlow()
{
    if (!m_recorder)
        co_return;
    const AnswerGuard live(this);
    haptic(int(Haptics::Kind::mediumImpact));
    setDrag(QPointF());
    const RecordingStart started = co_await m_recorder->start();
    // A recording that runs needs no notice, and a screen that has gone shows none.
    if (!live || started == RecordingStart::running)
        co_return;
    // A refused or missing microphone says so; any other failure (no encoder) is unexpected.
    switch (started) {
    case RecordingStart::refused:
        live->snack(live->strings().chatMicDenied());
        break;
    case RecordingStart::noInput:
        live->snack(live->strings().chatNoMicrophone());
        break;
    default:
        live->snack(live->strings().errUnexpected());
        break;
    }
}

QCoro::Task<> ChatThreadModel::finishRecordingFlow()
{
    // The recorder is held in a QPointer and checked before use.
    QPointer<VoiceRecorder> recorder = m_recorder;
    if (!recorder)
        co_return;
    const AnswerGuard live(this);
    const std::optional<VoiceRecorder::Recording> result = co_await recorder->stop();
    if (!live) {
        // The screen went while the recording ended: nothing can send it.
        if (result)
            QFile::remove(result->file);
        co_return;
    }
    live->setDrag(QPointF());
    if (!result) {
        // No result shows the hold-to-record hint.
        live->snack(live->strings().chatHoldToRecord());
        co_return;
    }
    live->haptic(int(Haptics::Kind::selectionClick));
    // The file passes to the pending entry; deliver() deletes it once the message is sent.
    live->queue(live->localMessage(QString(), QStringLiteral("voice"), qint64(result->duration.count()), result->file));
}

QCoro::Task<> ChatThreadModel::cancelRecordingFlow()
{
    QPointer<VoiceRecorder> recorder = m_recorder;
    if (!recorder)
        co_return;
    const AnswerGuard live(this);
    haptic(int(Haptics::Kind::lightImpact));
    co_await recorder->cancel();
    // The drag offset is cleared only when the screen still exists after the cancel.
    if (live)
        live->setDrag(QPointF());
}

} // namespace vexlo
