#pragma once

#include "l10n/L.h"

#include <functional>

namespace vexlo {

// The failure rule of the typed APIs: whatever fails under one of their operations reaches the
// caller as an ApiError, so that `catch (const ApiError &)` handles every outcome. An answer
// of the wrong shape becomes the unexpected-response error (and never ends the session), a
// local file that cannot be read becomes the unreadable-file error, and an ApiError passes
// through unchanged. Each operation holds one rule, made before its first wait, and calls
// rethrow() from its one catch-all handler.
class FailureRule {
public:
    explicit FailureRule(std::function<L()> strings) : m_strings(std::move(strings)) {}

    // Throws the failure being handled as an ApiError, in the language shown now. Call it only
    // inside a catch handler.
    [[noreturn]] void rethrow() const;

private:
    std::function<L()> m_strings;
};

} // namespace vexlo
