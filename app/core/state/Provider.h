#pragma once

#include <QHash>

#include <functional>
#include <memory>

namespace vexlo {

class ProviderContainer;
class Notifier;

// Whether an entry outlives a change of the signed-in account.
enum class ProviderScope {
    process, // lives until invalidated or the container ends
    session, // also disposed whenever the session key changes
    company, // also disposed whenever the company session changes, not on a switch of mailbox
};

// Common identity of providers and families: the container keys its entries by address,
// so a provider is declared once, at file level (`inline const Provider<Foo> fooProvider{...}`).
class ProviderBase {
public:
    explicit ProviderBase(ProviderScope scope) : m_scope(scope) {}
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;
    virtual ~ProviderBase() = default;

    ProviderScope scope() const { return m_scope; }

private:
    ProviderScope m_scope;
};

// A provider of one notifier of type T, created on first read and owned by the container.
template <class T>
class Provider : public ProviderBase {
public:
    using Factory = std::function<T *(ProviderContainer &)>;

    explicit Provider(Factory factory, ProviderScope scope = ProviderScope::process)
        : ProviderBase(scope), m_factory(std::move(factory)) {}

    T *create(ProviderContainer &container) const { return m_factory(container); }

private:
    Factory m_factory;
};

// A share in a held family entry (see ProviderContainer::hold); dropping the last share
// disposes the entry.
using EntryHold = std::shared_ptr<const void>;

// Type-erased storage of one family's entries inside the container.
class FamilyEntriesBase {
public:
    virtual ~FamilyEntriesBase() = default;
    virtual void disposeAll() = 0;
};

// A family of notifiers keyed by value (a folder name, a message reference). K needs
// operator== and a qHash overload. Where several spellings name one thing, `keyOf` gives the
// one the entry is kept under, so every spelling reads, finds and invalidates the same entry.
template <class T, class K>
class Family : public ProviderBase {
public:
    using Factory = std::function<T *(ProviderContainer &, const K &)>;
    using KeyOf = std::function<K(const K &)>;

    explicit Family(Factory factory, ProviderScope scope = ProviderScope::process, KeyOf keyOf = {})
        : ProviderBase(scope), m_factory(std::move(factory)), m_keyOf(std::move(keyOf)) {}

    T *create(ProviderContainer &container, const K &key) const { return m_factory(container, key); }
    // The key the entry of `key` is kept under.
    K keyOf(const K &key) const { return m_keyOf ? m_keyOf(key) : key; }

private:
    Factory m_factory;
    KeyOf m_keyOf;
};

} // namespace vexlo
