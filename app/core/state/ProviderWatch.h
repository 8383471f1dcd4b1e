#pragma once

#include "core/state/Notifier.h"
#include "core/state/ProviderContainer.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace vexlo {

// Follows the live notifier of a provider: `changed` runs on each of its state changes and
// again once a fresh notifier has replaced a disposed one (an invalidation, a new session).
// The fresh one is read after the current event, never from inside the container's disposal;
// nothing is read once `owner` is gone or, when it is a notifier, disposed. With `wanted`,
// a replacement is read only while it answers true (reading a provider can start a request:
// nothing is asked for a session that has no use for it).
template <class T>
class ProviderWatch {
public:
    ProviderWatch(ProviderContainer &container, const Provider<T> &provider, QObject *owner,
                  std::function<void()> changed, std::function<bool()> wanted = {})
        : m_container(&container), m_provider(&provider), m_owner(owner), m_changed(std::move(changed)),
          m_wanted(std::move(wanted))
    {
        attach();
    }
    ~ProviderWatch()
    {
        if (m_current)
            QObject::disconnect(m_current, nullptr, m_owner, nullptr);
    }
    ProviderWatch(const ProviderWatch &) = delete;
    ProviderWatch &operator=(const ProviderWatch &) = delete;

    // The notifier followed now; null while a replacement is pending.
    T *current() const { return m_current; }

    // Lets go of the provider for good: nothing is followed or read any more, not even a
    // replacement already pending.
    void stop()
    {
        if (m_current)
            QObject::disconnect(m_current, nullptr, m_owner, nullptr);
        m_current = nullptr;
        m_container = nullptr;
    }

private:
    void attach()
    {
        m_current = m_container->read(*m_provider);
        QObject::connect(m_current, &Notifier::stateChanged, m_owner, [this] { m_changed(); });
        QObject::connect(m_current, &Notifier::disposed, m_owner, [this] {
            QObject::disconnect(m_current, nullptr, m_owner, nullptr);
            m_current = nullptr;
            // The watch itself may be gone by then while its owner lives on.
            QTimer::singleShot(0, m_owner, [this, alive = std::weak_ptr<int>(m_alive)] {
                if (alive.expired())
                    return;
                auto *notifier = qobject_cast<Notifier *>(m_owner);
                if (!m_container || m_current || (notifier && notifier->isDisposed()))
                    return;
                if (m_wanted && !m_wanted())
                    return;
                attach();
                m_changed();
            });
        });
    }

    QPointer<ProviderContainer> m_container;
    const Provider<T> *m_provider;
    QObject *m_owner;
    std::function<void()> m_changed;
    std::function<bool()> m_wanted;
    QPointer<T> m_current;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace vexlo
