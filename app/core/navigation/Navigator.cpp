/*
 * Turns each navigation request into a signal that the window or the shell acts on. The QML entry
 * points convert their loose arguments to typed values first, and a value of the wrong type opens
 * nothing.
 */
#include "core/navigation/Navigator.h"

namespace vexlo {

void Navigator::setCoveringPages(int pages)
{
    // Equal counts emit nothing, so listeners see only real changes.
    if (pages == m_coveringPages)
        return;
    m_coveringPages = pages;
    emit coveringPagesChanged();
}

void Navigator::openCompose(const ComposeArgs &args)
{
    emit composeOpened(QVariant::fromValue(args));
}

void Navigator::compose(const QVariantMap &args)
{
    openCompose(ComposeArgs::fromMap(args));
}

void Navigator::openPage(const QString &page, const QVariantMap &args)
{
    emit pageOpened(page, args);
}

void Navigator::openTaskDetail(const TodoItem &task, bool adopt)
{
    emit taskDetailOpened(QVariant::fromValue(task), adopt);
}

void Navigator::taskDetail(const QVariant &task, bool adopt)
{
    if (task.canConvert<TodoItem>())
        openTaskDetail(task.value<TodoItem>(), adopt);
}

void Navigator::reportTaskDetailClosed(qint64 taskId) { emit taskDetailClosed(taskId); }

void Navigator::openSignature()
{
    emit signatureOpened();
}

void Navigator::openSecurity() { emit securityOpened(); }

void Navigator::openChat(const ChatPeer &peer)
{
    emit chatOpened(QVariant::fromValue(peer));
}

void Navigator::chat(const QVariant &peer)
{
    if (peer.canConvert<ChatPeer>())
        openChat(peer.value<ChatPeer>());
}

// The factory ignores the container and makes a new Navigator without a parent.
const Provider<Navigator> navigatorProvider{[](ProviderContainer &) { return new Navigator(); }};

} // namespace vexlo
