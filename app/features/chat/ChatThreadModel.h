#pragma once

#include "AppFacade.h"
#include "core/api/models/ChatMessage.h"
#include "core/api/models/ChatPeer.h"
#include "core/auth/PageOwner.h"
#include "core/errors/ApiError.h"
#include "features/chat/ChatThreadRows.h"
#include "features/chat/VoiceRecorder.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// One conversation with a colleague, as its screen shows it. It starts from the thread cache
// of the session when the thread was open before, loads the thread at once and every 5 seconds
// while it lives, and sends through an outgoing queue: a queued message shows at once with the
// next local id (-1, -2, ...), is replaced by the server's copy when the send succeeds and
// turns failed when it does not; retry() sends it again under the same id. A recording is
// deleted once sent, and also once it failed where nothing can send it again (the screen has
// closed, or the thread's owner changed). Each load carries a sequence number: an answer older
// than one already shown is dropped, as is every answer given for an earlier owner. The thread
// acts for the owner its page hands it (`owner`, a PageOwner key) and starts afresh only when
// the page hands it another one.
class ChatThreadModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // The ChatPeer of the conversation.
    Q_PROPERTY(QVariant peer READ qmlPeer WRITE setQmlPeer NOTIFY changed)
    // Whose thread it is: the PageOwner key its page was pushed with.
    Q_PROPERTY(QString owner READ ownerKey WRITE setOwner NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "Manager" for a manager, else the position, else the address.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // "error", "skeleton", "empty" or "list".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(QAbstractListModel *rows READ rows CONSTANT)
    // The recorder's state, and the finger's offset while it holds a recording.
    Q_PROPERTY(vexlo::RecordingState recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(QPointF drag READ drag NOTIFY recordingChanged)
    // The token override of voice downloads (a text), or undefined.
    Q_PROPERTY(QVariant downloadToken READ downloadToken NOTIFY changed)
public:
    static constexpr int pollMs = 5000;

    explicit ChatThreadModel(QObject *parent = nullptr);
    ~ChatThreadModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QVariant qmlPeer() const { return QVariant::fromValue(m_peer); }
    void setQmlPeer(const QVariant &peer);
    void setPeer(const ChatPeer &peer);
    const ChatPeer &peer() const { return m_peer; }
    const QString &ownerKey() const { return m_ownerKey; }
    void setOwner(const QString &key);
    QString title() const { return m_peer.label(); }
    QString subtitle() const;
    QString body() const;
    QVariant error() const;
    QAbstractListModel *rows() const { return m_rows; }
    const ChatThreadRows &rowList() const { return *m_rows; }

    // What the thread holds: the server's last list (none until known) and the queue.
    const std::optional<QList<ChatMessage>> &messages() const { return m_messages; }
    const QList<ChatMessage> &pending() const { return m_pending; }
    const QTimer &pollTimer() const { return m_poll; }

    // Loads the thread; a failure shows only while nothing else can be shown.
    QCoro::Task<> load(bool scrollToEnd = false);
    Q_INVOKABLE void reload();
    // Queues the trimmed text; false (nothing happens) when it is empty.
    Q_INVOKABLE bool sendText(const QString &input);
    // Sends the failed entry of that local id again.
    Q_INVOKABLE void retry(qint64 id);
    // Opens compose with the peer's address in To.
    Q_INVOKABLE void writeEmail();

    // The four handlers of the record button. Starting tells when the microphone is refused;
    // finishing queues the recording as a voice message, or tells how to record when nothing
    // usable was recorded; a recording that ends after the screen has gone is deleted.
    Q_INVOKABLE void startRecording();
    Q_INVOKABLE void finishRecording();
    Q_INVOKABLE void lockRecording();
    Q_INVOKABLE void cancelRecording();
    Q_INVOKABLE void setDrag(QPointF offset);
    QCoro::Task<> startRecordingFlow();
    QCoro::Task<> finishRecordingFlow();
    QCoro::Task<> cancelRecordingFlow();
    RecordingState recording() const;
    QPointF drag() const { return m_drag; }
    QVariant downloadToken() const;

    // A local message from the user to the peer (the next local id, now, sending).
    ChatMessage localMessage(const QString &body, const QString &kind, std::optional<qint64> durationMs,
                             std::optional<QString> localPath);
    // Adds the message to the queue and sends it.
    void queue(const ChatMessage &message);
    // Whether the entry is the user's: a local id, or the sender is the thread's own address.
    bool isMine(const ChatMessage &message) const;
    // The token of the chat calls: the company session's mail-service token when no mailbox is
    // active, else none (the mailbox's own).
    std::optional<QString> token() const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();
    void recordingChanged();
    // The list should show its end after the next frame.
    void scrollToEndRequested();

private:
    void start();
    void restart();
    void relayout();
    void startLoad(bool scrollToEnd);
    void snack(const QString &text);
    void haptic(int kind);
    QCoro::Task<> deliver(ChatMessage message);
    // The pending entry of that local id turns failed.
    void markFailed(qint64 id);
    // Deletes the recordings of failed voice messages, which nothing sends any more.
    void dropFailedRecordings();
    // The thread's last list and the user's address in it, as the session's cache holds them.
    void restoreCached();
    void invalidatePeers();
    QString cacheKey() const;
    L strings() const;
    QDateTime now() const;

    QPointer<AppFacade> m_app;
    ChatPeer m_peer;
    bool m_complete = false;
    bool m_started = false;
    std::optional<QList<ChatMessage>> m_messages;
    QList<ChatMessage> m_pending;
    QString m_me;
    std::optional<ApiError> m_error;
    qint64 m_nextId = -1;
    quint64 m_loads = 0;      // sequence number of the last load started
    quint64 m_shownLoad = 0;  // sequence number of the load whose answer is shown
    quint64 m_generation = 0; // counts the owners the thread was started for
    QString m_ownerKey;
    std::optional<PageOwner> m_owner; // whose thread it is, found from `m_ownerKey` at each start
    QTimer m_poll;
    ChatThreadRows *m_rows;
    QPointer<VoiceRecorder> m_recorder;
    QPointF m_drag;
};

} // namespace vexlo
