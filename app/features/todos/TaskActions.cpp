/*
 * Wraps a task coroutine so that any exception becomes an ApiError, whose message goes to the
 * snack host. runReported drops the resulting bool for callers that do not wait on it.
 */
#include "features/todos/TaskActions.h"

#include "core/errors/ApiError.h"

#include <exception>

namespace vexlo {

QCoro::Task<bool> runTaskActionWith(QPointer<SnackHost> snacks, L strings, QCoro::Task<> action)
{
    std::optional<ApiError> failure;
    try {
        co_await std::move(action);
    } catch (...) {
        failure = ApiError::of(std::current_exception(), strings);
    }
    if (!failure)
        co_return true;
    if (snacks)
        snacks->notice(failure->message());
    co_return false;
}

QCoro::Task<> runReported(QPointer<SnackHost> snacks, L strings, QCoro::Task<> action)
{
    co_await runTaskActionWith(std::move(snacks), std::move(strings), std::move(action));
}

} // namespace vexlo
