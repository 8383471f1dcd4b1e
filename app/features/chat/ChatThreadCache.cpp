#include "features/chat/ChatThreadCache.h"

#include "core/auth/AuthState.h"

namespace vexlo {

QString ChatThreadCache::keyOf(const AuthState &session, const QString &peer)
{
    QString identity;
    if (session.activeEmail())
        identity = QStringLiteral("mailbox:") + session.activeEmail()->toLower();
    else if (session.company())
        identity = QStringLiteral("company:") + session.company()->email().toLower();
    return identity + u'\n' + peer.toLower();
}

std::optional<ChatThreadCache::Thread> ChatThreadCache::find(const QString &key) const
{
    const auto found = m_threads.constFind(key);
    if (found == m_threads.constEnd())
        return std::nullopt;
    return *found;
}

void ChatThreadCache::store(const QString &key, const Thread &thread)
{
    m_threads.insert(key, thread);
}

const Provider<ChatThreadCache> chatThreadCacheProvider{
    [](ProviderContainer &) { return new ChatThreadCache(); }, ProviderScope::session};

} // namespace vexlo
