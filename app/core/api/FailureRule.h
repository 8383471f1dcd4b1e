#pragma once

#include "core/errors/ApiError.h"
#include "l10n/L.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace vexlo {

// What `read` makes of an answer of type Answer.
template <class Read, class Answer>
using ReadResult = std::invoke_result_t<Read &, const Answer &>;

// The failure rule of the typed APIs: whatever fails under one of their operations reaches the
// caller as an ApiError, so that `catch (const ApiError &)` handles every outcome. An answer
// of the wrong shape becomes the unexpected-response error (and never ends the session), a
// local file that cannot be read becomes the unreadable-file error, and an ApiError passes
// through unchanged. The rule is applied here, the only way the operations of VexloApi and
// CorvaneApi reach their transport.
//
// One operation: the request already under way, then `read` on its answer, both under the
// rule; a failure is worded in the language `strings` gives at that moment. `read` is a plain
// function (never a coroutine) and may throw whatever it likes.
template <class Answer, class Read>
QCoro::Task<ReadResult<Read, Answer>> ruled(std::function<L()> strings, QCoro::Task<Answer> request,
                                            Read read)
{
    try {
        const Answer answer = co_await std::move(request);
        co_return read(answer);
    } catch (...) {
        throw ApiError::of(std::current_exception(), strings ? strings() : L());
    }
}

} // namespace vexlo
