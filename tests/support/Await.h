#pragma once

#include <QEventLoop>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace vexlo::test {

// Runs a task to its end in a nested event loop and returns its result, rethrowing what it
// threw. (QCoro::waitFor never returns when the task throws.)
template <class T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<T>, int, std::optional<T>> result{};
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    runner();
    if (!done)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Waits in a nested event loop for a future (one that always gets a result) and returns it.
template <class T>
T await(QFuture<T> future)
{
    auto wait = [](QFuture<T> pending) -> QCoro::Task<T> { co_return co_await pending; };
    return await(wait(std::move(future)));
}

} // namespace vexlo::test
