/*
 * Runs coroutines that nobody awaits, catching any std::exception that escapes them and logging
 * its message under the given category with the caller's label.
 */
#include "core/state/Detached.h"

#include <exception>

namespace vexlo {

QCoro::Task<> detached(QCoro::Task<> task, LogCategory category, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCWarning(category) << what << error.what();
    }
}

void detached(std::function<QCoro::Task<>()> step, LogCategory category, const char *what)
{
    // The lambda captures nothing and takes the step as a parameter. Coroutine parameters are
    // moved into the coroutine frame, so the std::function and its captures outlive this temporary
    // lambda.
    [](std::function<QCoro::Task<>()> run, LogCategory log, const char *label) -> QCoro::Task<> {
        try {
            co_await run();
        } catch (const std::exception &error) {
            qCWarning(log) << label << error.what();
        }
    }(std::move(step), category, what);
}

} // namespace vexlo
