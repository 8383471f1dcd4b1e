/*
 * Puts a time limit on a keychain operation. collect runs the operation to its end and records its
 * result or exception in a shared Pending record. answerWithin waits on that record's latch for at
 * most the limit.
 */
#include "core/storage/TimeLimit.h"

#include "core/storage/Latch.h"

#include <exception>
#include <memory>

namespace vexlo {

namespace {

struct Pending {
    std::shared_ptr<Latch> done = std::make_shared<Latch>();
    KeychainResult result;
    std::exception_ptr failure;
};

// Runs detached: it keeps the shared record alive until the operation has answered.
QCoro::Task<> collect(QCoro::Task<KeychainResult> operation, std::shared_ptr<Pending> pending)
{
    try {
        pending->result = co_await std::move(operation);
    } catch (...) {
        pending->failure = std::current_exception();
    }
    pending->done->open();
}

} // namespace

QCoro::Task<std::optional<KeychainResult>> answerWithin(QCoro::Task<KeychainResult> operation,
                                                        std::chrono::milliseconds limit)
{
    auto pending = std::make_shared<Pending>();
    // Not awaited, so the operation keeps running after a time-out; the shared record lives on
    // after this coroutine returns.
    collect(std::move(operation), pending);
    const bool answered = co_await Latch::wait(pending->done, limit);
    if (!answered)
        co_return std::nullopt;
    // An exception from the operation reaches the caller as though the operation had been awaited
    // directly.
    if (pending->failure)
        std::rethrow_exception(pending->failure);
    KeychainResult result = pending->result;
    co_return result;
}

} // namespace vexlo
