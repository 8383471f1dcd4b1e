#pragma once

#include <QPointer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <chrono>

namespace vexlo {

// Waits while the notifier's state says it is loading: until it has loaded, is gone, or `wait`
// has passed without a change of its state. The caller tells these apart afterwards.
template <class N>
QCoro::Task<> untilLoaded(QPointer<N> notifier, std::chrono::milliseconds wait)
{
    while (notifier && notifier->state().loading) {
        const auto fired = co_await qCoro(notifier.data(), &N::stateChanged, wait);
        if (!fired)
            co_return;
    }
}

} // namespace vexlo
