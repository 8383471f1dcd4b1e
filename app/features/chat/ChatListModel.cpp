/*
 * Turns the session's chat peers into what the chat-list screen binds to: a body state, an error
 * value and one map per row. Once QML has completed the element and an app is set, bind() watches
 * chatPeersProvider across sessions. Every property is recomputed from the current notifier
 * whenever the single changed signal fires, which it also does on a language change. refresh()
 * runs refreshed() without awaiting it, and open() hands the peer of a row to the navigator.
 */
#include "features/chat/ChatListModel.h"

#include "core/errors/ApiErrorValue.h"
#include "core/navigation/Navigator.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/StartedState.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/ListDates.h"

#include <QLoggingCategory>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcChatList, "vexlo.chat.list")

} // namespace

ChatListModel::ChatListModel(QObject *parent) : QObject(parent) {}

void ChatListModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The rows' texts follow the language.
    if (m_app)
        connect(m_app, &AppFacade::lChanged, this, &ChatListModel::changed);
    // Before componentComplete() the watch waits, so an app set in QML binds once completion
    // comes.
    if (m_complete)
        bind();
    emit changed();
}

void ChatListModel::componentComplete()
{
    m_complete = true;
    bind();
}

void ChatListModel::bind()
{
    // Without an app there is no container to watch; bind() runs again when setApp() gives one.
    if (!m_app || m_peers)
        return;
    // Follows the peers across sessions: the provider is rebuilt for each.
    m_peers = std::make_unique<ProviderWatch<ChatPeersNotifier>>(m_app->container(), chatPeersProvider, this,
                                                                 [this] { emit changed(); });
    emit changed();
}

ChatPeersNotifier *ChatListModel::peers() const
{
    ChatPeersNotifier *current = m_peers ? m_peers->current() : nullptr;
    // The notifier of an ended session counts as absent, so the screen shows the skeleton rather
    // than that session's rows.
    return current && !current->isDisposed() ? current : nullptr;
}

QString ChatListModel::body() const
{
    const ChatPeersNotifier *list = peers();
    if (!list)
        return QStringLiteral("skeleton");
    // A reload that failed shows its error even over the rows shown before.
    if (list->state().error)
        return QStringLiteral("error");
    // With no error and no value yet, the first load is still under way.
    if (!list->state().value)
        return QStringLiteral("skeleton");
    return list->state().value->peers.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariant ChatListModel::error() const
{
    const ChatPeersNotifier *list = peers();
    return list ? apiErrorValue(list->state().error) : QVariant();
}

QVariantList ChatListModel::rows() const
{
    QVariantList rows;
    const ChatPeersNotifier *list = peers();
    // Without loaded peers there are no rows; the skeleton or the error state shows instead.
    if (!list || !list->state().value || !m_app)
        return rows;
    const L l = m_app->l();
    const Clock *clock = m_app->container().platform().clock;
    // The platform clock, when one is set, decides "now" for the row times; otherwise the system
    // time is used.
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
    for (const ChatPeer &peer : list->state().value->peers)
        rows.append(rowOf(peer, l, now));
    return rows;
}

QString ChatListModel::subtitle(const ChatPeer &peer, const L &l)
{
    // A last message of only spaces counts as none. For example, "  hi " sent by the user becomes
    // l.chatYou() followed by ": hi".
    const QString last = peer.lastMessage().value_or(QString()).trimmed();
    if (!last.isEmpty())
        return peer.lastFromMe() ? l.chatYou() + QStringLiteral(": ") + last : last;
    if (peer.isManager())
        return l.chatManager();
    const QString position = peer.position().value_or(QString()).trimmed();
    // An empty or blank position falls back to the address.
    return position.isEmpty() ? peer.email() : position;
}

QVariantMap ChatListModel::rowOf(const ChatPeer &peer, const L &l, const QDateTime &now)
{
    // The key adds "peer-" before the address and keeps the address's case.
    return {{QStringLiteral("key"), QStringLiteral("peer-") + peer.email()},
            {QStringLiteral("email"), peer.email()},
            {QStringLiteral("label"), peer.label()},
            {QStringLiteral("subtitle"), subtitle(peer, l)},
            {QStringLiteral("unread"), peer.unread()},
            {QStringLiteral("time"), formatListDate(peer.lastAt(), l, now)},
            {QStringLiteral("peer"), QVariant::fromValue(peer)}};
}

// The task runs on without being awaited; detached() receives the log category and a label for it.
void ChatListModel::refresh() { detached(refreshed(), lcChatList, "refresh"); }

QCoro::Task<> ChatListModel::refreshed()
{
    ChatPeersNotifier *list = peers();
    // A second pull while one is still waiting does nothing.
    if (!list || m_refreshing)
        co_return;
    const AnswerGuard live(this);
    m_refreshing = true;
    emit changed();
    // When the coroutine leaves by any path, this callback clears the flag and notifies QML,
    // through the guard of a model that still exists.
    StartedState refreshing(live, [this] {
        m_refreshing = false;
        emit changed();
    });
    // The notifier keeps its rows while reloading, so the list stays on screen.
    co_await list->reload();
}

void ChatListModel::open(int index)
{
    const ChatPeersNotifier *list = peers();
    if (!list || !list->state().value || !m_app)
        return;
    const QList<ChatPeer> &all = list->state().value->peers;
    // An index out of range, such as one from rows shown before a reload, is ignored.
    if (index < 0 || index >= all.size())
        return;
    // Without a navigator, nothing opens.
    if (Navigator *navigator = m_app->navigator())
        navigator->openChat(all.at(index));
}

} // namespace vexlo
