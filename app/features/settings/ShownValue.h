#pragma once

#include "core/state/AsyncValue.h"
#include "core/state/ProviderWatch.h"

#include <functional>

namespace vexlo {

// What a screen shows of an account value provider (AccountValueNotifier): while an
// invalidated provider reads again, the value or failure shown before stays on screen until
// the new answer; a new session empties it and brings the loading state back.
template <class N, class T>
class ShownValue {
public:
    ShownValue(ProviderContainer &container, const Provider<N> &provider, QObject *owner,
               std::function<void()> changed)
        : m_container(&container), m_changed(std::move(changed)), m_generation(container.sessionGeneration()),
          m_watch(container, provider, owner, [this] { update(); })
    {
        update();
    }

    const AsyncValue<T> &value() const { return m_shown; }
    N *current() const { return m_watch.current(); }

private:
    void update()
    {
        const quint64 generation = m_container ? m_container->sessionGeneration() : 0;
        const N *notifier = m_watch.current();
        const bool sameSession = generation == m_generation;
        if (notifier && !(notifier->state().loading && sameSession && !m_shown.loading))
            m_shown = notifier->state();
        else if (!sameSession)
            m_shown = AsyncValue<T>{};
        m_generation = generation;
        if (m_changed)
            m_changed();
    }

    QPointer<ProviderContainer> m_container;
    std::function<void()> m_changed;
    quint64 m_generation;
    AsyncValue<T> m_shown;
    ProviderWatch<N> m_watch;
};

} // namespace vexlo
