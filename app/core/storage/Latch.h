#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

namespace vexlo {

// A one-way gate that coroutines wait on: once opened it stays open. Shared through a
// shared_ptr, so every waiter keeps it alive until it has been woken. Waiters resume at once,
// inside open(), in the order they came.
class Latch {
public:
    bool isOpen() const { return m_open; }
    // Opens the gate and wakes every waiter; later calls do nothing.
    void open();

    // Waits until the latch opens. Yields false when `limit` passed first; a negative limit
    // waits for ever.
    static QCoro::Task<bool> wait(std::shared_ptr<Latch> latch,
                                  std::chrono::milliseconds limit = std::chrono::milliseconds(-1));

private:
    struct Waiter;
    struct Suspend;

    bool m_open = false;
    std::vector<std::shared_ptr<Waiter>> m_waiters;
};

} // namespace vexlo
