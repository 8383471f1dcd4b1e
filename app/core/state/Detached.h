#pragma once

#include <QLoggingCategory>

#include <QCoro/QCoroTask>

#include <functional>

namespace vexlo {

// The logging category a detached step reports a failure under (lcMail, lcAuth, ...).
using LogCategory = const QLoggingCategory &(*)();

// Runs a task nobody waits for; an exception it lets out is logged as `what` under `category`
// instead of being lost in the event loop.
QCoro::Task<> detached(QCoro::Task<> task, LogCategory category, const char *what);

// The same for a coroutine lambda: the lambda, with its captures, is kept alive until the
// step it started has ended (a temporary lambda would be gone at its first suspension).
void detached(std::function<QCoro::Task<>()> step, LogCategory category, const char *what);

} // namespace vexlo
