#pragma once

#include "AppFacade.h"
#include "core/api/models/ChatPeer.h"
#include "core/state/ProviderWatch.h"
#include "features/chat/ChatPeersNotifier.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vexlo {

// The chat list as its screen shows it: the colleagues of the session's identity with their
// last message, its time and the unread count, from chatPeersProvider. A tap opens the thread
// through the navigator; pulling the list reloads the peers and keeps the rows meanwhile.
class ChatListModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // "skeleton", "error", "empty" or "list".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // The error of the error state ({kind, message}), or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // One map per peer, see rowOf().
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // A pull to refresh is waiting for its answer.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    explicit ChatListModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QString body() const;
    QVariant error() const;
    QVariantList rows() const;
    bool refreshing() const { return m_refreshing; }

    // The second line of a row: the trimmed last message ("You: " before the user's own),
    // else "Manager" for a manager, else the position, else the address.
    static QString subtitle(const ChatPeer &peer, const L &l);
    // What a row shows: key, email, label, subtitle, unread, time ("" without a last time),
    // peer (the ChatPeer).
    static QVariantMap rowOf(const ChatPeer &peer, const L &l, const QDateTime &now);

    // Reloads the peers (pull to refresh, the retry of the error state).
    Q_INVOKABLE void refresh();
    // What refresh() runs; it ends once the peers have answered.
    QCoro::Task<> refreshed();
    // Opens the thread with the peer of row `index`.
    Q_INVOKABLE void open(int index);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();

private:
    ChatPeersNotifier *peers() const;
    void bind();

    QPointer<AppFacade> m_app;
    std::unique_ptr<ProviderWatch<ChatPeersNotifier>> m_peers;
    bool m_complete = false;
    bool m_refreshing = false;
};

} // namespace vexlo
