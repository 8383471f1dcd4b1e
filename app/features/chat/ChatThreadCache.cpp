/*
 * Keeps each thread's last messages and the user's address in a hash keyed by owner and peer, with
 * no eviction; store() replaces an entry and find() returns a copy.
 */
#include "features/chat/ChatThreadCache.h"

#include "core/auth/PageOwner.h"

namespace vexlo {

QString ChatThreadCache::keyOf(const PageOwner &owner, const QString &peer)
{
    return owner.key() + u'\n' + peer.toLower();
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
