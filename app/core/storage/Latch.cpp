#include "core/storage/Latch.h"

#include <QTimer>

namespace vexlo {

// One suspended coroutine; woken once, by the latch or by its time limit.
struct Latch::Waiter {
    std::coroutine_handle<> handle;
    bool woken = false;
    bool timedOut = false;

    void wake(bool byTimeOut)
    {
        if (woken)
            return;
        woken = true;
        timedOut = byTimeOut;
        handle.resume();
    }
};

// Trivially destructible on purpose: GCC 12 may destroy a temporary of a co_await expression
// twice.
struct Latch::Suspend {
    Latch *latch;
    const std::shared_ptr<Waiter> *waiter;
    bool await_ready() const noexcept { return latch->m_open; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        (*waiter)->handle = handle;
        latch->m_waiters.push_back(*waiter);
    }
    void await_resume() const noexcept {}
};

void Latch::open()
{
    if (m_open)
        return;
    m_open = true;
    // A woken waiter may drop the last reference to this latch: touch no member from here.
    const auto waiting = std::exchange(m_waiters, {});
    for (const auto &waiter : waiting)
        waiter->wake(false);
}

namespace {
// The timer goes once control is back in the event loop: it may be the one whose timeout
// signal woke the waiter.
struct DeleteLater {
    void operator()(QTimer *timer) const
    {
        timer->stop();
        timer->deleteLater();
    }
};
} // namespace

QCoro::Task<bool> Latch::wait(std::shared_ptr<Latch> latch, std::chrono::milliseconds limit)
{
    if (latch->isOpen())
        co_return true;
    auto waiter = std::make_shared<Waiter>();
    std::unique_ptr<QTimer, DeleteLater> timer;
    if (limit.count() >= 0) {
        timer.reset(new QTimer);
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, [waiter] { waiter->wake(true); });
        timer->start(limit);
    }
    co_await Suspend{latch.get(), &waiter};
    const bool opened = !waiter->timedOut;
    co_return opened;
}

} // namespace vexlo
