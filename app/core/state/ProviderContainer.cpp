/*
 * Keeps one notifier per provider and per family key, each owned through a Disposer. It builds
 * entries on first read and drops them one by one through invalidate, or by scope through
 * setSessionKey and renewCompanyScope. In every case the map entry is removed before its notifier
 * is disposed.
 */
#include "core/state/ProviderContainer.h"

#include <QQmlEngine>

namespace vexlo {

ProviderContainer::ProviderContainer(Platform &platform, QObject *parent)
    : QObject(parent), m_platform(platform)
{
}

ProviderContainer::~ProviderContainer()
{
    // Families first: their notifiers may watch plain providers.
    m_families.clear();
    m_entries.clear();
}

// Dispose runs synchronously, so disposed listeners run now. The object itself is only deleted
// from the event loop.
void ProviderContainer::Disposer::operator()(QObject *object) const
{
    if (!object)
        return;
    if (auto *notifier = qobject_cast<Notifier *>(object))
        notifier->dispose();
    object->deleteLater();
}

void ProviderContainer::adopt(QObject *created)
{
    Q_ASSERT(created);
    // The container, not QML nor a parent object, decides when a notifier goes.
    created->setParent(nullptr);
    // CppOwnership keeps QML's garbage collector from deleting a notifier that the container still
    // owns.
    QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
}

bool ProviderContainer::contains(const ProviderBase &provider) const
{
    return m_entries.find(&provider) != m_entries.end();
}

void ProviderContainer::invalidate(const ProviderBase &provider)
{
    // For a family this clears all of its keys. A family is not in m_entries, so the lookup below
    // then returns.
    auto family = m_families.find(&provider);
    if (family != m_families.end())
        family->second->disposeAll();
    auto it = m_entries.find(&provider);
    if (it == m_entries.end())
        return;
    // Take it out first: disposing may read the container again.
    Owned owned = std::move(it->second);
    // Erasing while `owned` still holds the notifier means the notifier is disposed at scope end,
    // when the map no longer lists it.
    m_entries.erase(it);
}

void ProviderContainer::setSessionKey(int key)
{
    if (key == m_sessionKey)
        return;
    m_sessionKey = key;
    // The generation is raised before disposal, so any code run by the disposed signals already
    // sees the new session.
    ++m_generation;
    disposeScoped(ProviderScope::session);
    emit sessionKeyChanged(key);
}

void ProviderContainer::renewCompanyScope()
{
    ++m_companyGeneration;
    disposeScoped(ProviderScope::company);
}

void ProviderContainer::disposeScoped(ProviderScope scope)
{
    for (auto &[provider, entries] : m_families) {
        if (provider->scope() == scope)
            entries->disposeAll();
    }
    // Collected notifiers are disposed only when this vector dies at function end, after the
    // iteration over m_entries is over.
    std::vector<Owned> dropped;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->first->scope() == scope) {
            dropped.push_back(std::move(it->second));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace vexlo
