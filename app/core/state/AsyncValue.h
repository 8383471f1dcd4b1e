#pragma once

#include "core/errors/ApiError.h"

#include <optional>

namespace vexlo {

// The state of a value that is fetched: loading, a value, or an error. A reload that fails
// keeps the value it had, so a screen can show the error above what it showed before.
template <class T>
struct AsyncValue {
    bool loading = true;
    std::optional<T> value;
    std::optional<ApiError> error;

    static AsyncValue of(T next) { return AsyncValue{false, std::move(next), std::nullopt}; }
    static AsyncValue failed(ApiError failure, std::optional<T> kept = std::nullopt)
    {
        return AsyncValue{false, std::move(kept), std::move(failure)};
    }

    bool hasValue() const { return value.has_value(); }
};

} // namespace vexlo
