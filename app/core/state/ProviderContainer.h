#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QObject>
#include <QPointer>

#include <functional>

#include <memory>
#include <type_traits>
#include <unordered_map>

namespace vexlo {

struct Platform;

// Holds every notifier of the application (one container per process, one per test).
// Notifiers are created on first read, owned here, and disposed on invalidate, on a change
// of the session key (session-scoped ones with all their family entries), on a change of the
// company session (company-scoped ones) or with the container.
class ProviderContainer : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(Platform &platform, QObject *parent = nullptr);
    ~ProviderContainer() override;

    Platform &platform() const { return m_platform; }

    template <class T>
    T *read(const Provider<T> &provider)
    {
        static_assert(std::is_base_of_v<QObject, T>, "providers hold QObjects");
        auto it = m_entries.find(&provider);
        if (it != m_entries.end())
            return static_cast<T *>(it->second.get());
        auto replaced = m_overrides.find(&provider);
        T *created = replaced != m_overrides.end()
                         ? static_cast<T *>(replaced->second(*this))
                         : provider.create(*this);
        adopt(created);
        m_entries.emplace(&provider, Owned(created));
        return created;
    }

    template <class T, class K>
    T *read(const Family<T, K> &family, const K &key)
    {
        static_assert(std::is_base_of_v<QObject, T>, "providers hold QObjects");
        auto &entries = familyEntries<T, K>(family);
        const K kept = family.keyOf(key);
        auto it = entries.map.find(kept);
        if (it != entries.map.end())
            return static_cast<T *>(it->second.get());
        T *created = family.create(*this, kept);
        adopt(created);
        entries.map.emplace(kept, Owned(created));
        return created;
    }

    // Builds the provider's notifier with `factory` instead of its own from now on (tests
    // point the API client at a local service this way). Set before the first read.
    template <class T>
    void overrideWith(const Provider<T> &provider, typename Provider<T>::Factory factory)
    {
        Q_ASSERT(!contains(provider));
        m_overrides[&provider] = [factory = std::move(factory)](ProviderContainer &container) -> QObject * {
            return factory(container);
        };
    }

    // Whether the provider (or family entry) currently has a live notifier.
    bool contains(const ProviderBase &provider) const;
    template <class T, class K>
    bool contains(const Family<T, K> &family, const K &key) const
    {
        auto it = m_families.find(&family);
        if (it == m_families.end())
            return false;
        const auto &entries = static_cast<const FamilyEntries<K> &>(*it->second);
        return entries.map.find(family.keyOf(key)) != entries.map.end();
    }

    // Disposes the provider's notifier; the next read builds a fresh one.
    void invalidate(const ProviderBase &provider);
    template <class T, class K>
    void invalidate(const Family<T, K> &family, const K &key)
    {
        auto it = m_families.find(&family);
        if (it == m_families.end())
            return;
        auto &entries = static_cast<FamilyEntries<K> &>(*it->second);
        auto entry = entries.map.find(family.keyOf(key));
        if (entry == entries.map.end())
            return;
        entries.holds.erase(key);
        Owned owned = std::move(entry->second);
        entries.map.erase(entry);
    }

    // A share in a family entry that lives only while something holds it (the form of an open
    // screen): the entry is built on the first hold and disposed when the last share of it is
    // dropped. An entry disposed earlier (invalidated, a new session) is not touched by the
    // release of an older share.
    template <class T, class K>
    std::pair<T *, EntryHold> hold(const Family<T, K> &family, const K &key)
    {
        T *entry = read(family, key);
        auto &entries = familyEntries<T, K>(family);
        auto held = entries.holds.find(key);
        if (held != entries.holds.end()) {
            if (EntryHold share = held->second.share.lock())
                return {entry, share};
        }
        QPointer<ProviderContainer> owner(this);
        const Family<T, K> *which = &family;
        EntryHold share(new int(0), [owner, which, key](const int *token) {
            if (owner)
                owner->release(*which, key, token);
            delete token;
        });
        entries.holds.insert_or_assign(key, Held{share, static_cast<const int *>(share.get())});
        return {entry, share};
    }

    int sessionKey() const { return m_sessionKey; }
    // Grows by one at every change of the session key, also when the key falls back to an
    // earlier value; continuations compare it to drop answers of an earlier session.
    quint64 sessionGeneration() const { return m_generation; }
    // A new session key disposes every session-scoped provider and all their family entries.
    void setSessionKey(int key);

    // Grows by one at every change of the company session; continuations of company-scoped
    // notifiers compare it to drop answers of an earlier company session.
    quint64 companyGeneration() const { return m_companyGeneration; }
    // The company session began, ended or was replaced by another: disposes every
    // company-scoped provider and all their family entries. A switch of mailbox is no such change.
    void renewCompanyScope();

signals:
    void sessionKeyChanged(int key);

private:
    // Disposes the notifier and deletes it once control is back in the event loop, so a
    // notifier can be dropped from inside one of its own signals.
    struct Disposer {
        void operator()(QObject *object) const;
    };
    using Owned = std::unique_ptr<QObject, Disposer>;

    template <class K>
    struct KeyHash {
        size_t operator()(const K &key) const
        {
            using ::qHash; // a plain key (an id) hashes with Qt's own; key types bring theirs
            return size_t(qHash(key));
        }
    };

    // The shares of one held entry, and which shares they are.
    struct Held {
        std::weak_ptr<const void> share;
        const int *token = nullptr;
    };

    template <class K>
    struct FamilyEntries : FamilyEntriesBase {
        std::unordered_map<K, Owned, KeyHash<K>> map;
        std::unordered_map<K, Held, KeyHash<K>> holds;
        void disposeAll() override
        {
            holds.clear();
            // Moved out first: a disposing notifier may read the family again.
            decltype(map) dropped;
            dropped.swap(map);
        }
    };

    // The last share of a held entry went: disposes the entry, unless it is no longer the one
    // that share was taken of.
    template <class T, class K>
    void release(const Family<T, K> &family, const K &key, const int *token)
    {
        auto &entries = familyEntries<T, K>(family);
        auto held = entries.holds.find(key);
        if (held == entries.holds.end() || held->second.token != token)
            return;
        entries.holds.erase(held);
        invalidate(family, key);
    }

    template <class T, class K>
    FamilyEntries<K> &familyEntries(const Family<T, K> &family)
    {
        auto it = m_families.find(&family);
        if (it == m_families.end())
            it = m_families.emplace(&family, std::make_unique<FamilyEntries<K>>()).first;
        return static_cast<FamilyEntries<K> &>(*it->second);
    }

    void adopt(QObject *created);
    void disposeScoped(ProviderScope scope);

    Platform &m_platform;
    int m_sessionKey = 0;
    quint64 m_generation = 0;
    quint64 m_companyGeneration = 0;
    std::unordered_map<const ProviderBase *, Owned> m_entries;
    std::unordered_map<const ProviderBase *, std::function<QObject *(ProviderContainer &)>> m_overrides;
    std::unordered_map<const ProviderBase *, std::unique_ptr<FamilyEntriesBase>> m_families;
};

} // namespace vexlo
