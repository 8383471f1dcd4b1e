#pragma once

#include "core/state/AnswerGuard.h"

#include <functional>
#include <utility>

namespace vexlo {

// Ends what a step started when the step is left by any path: success, any failure, or the
// owner gone or moved to another session while it waited. A busy flag, a spinner, a "sending"
// or "adding" state, an optimistic change: each is started next to one of these, never reset
// by hand in a catch.
//
//     const AnswerGuard live(this);
//     setBusy(true);
//     StartedState busy(live, [this] { setBusy(false); });
//     co_await ...;
//
// `end` runs once, and only while the guard it was given holds (so never on a freed or
// disposed owner, nor, with a session guard, in another session). An optimistic change the
// answer confirmed is kept with keep(); every other way out rolls it back.
class StartedState {
public:
    StartedState(AnswerGuardBase live, std::function<void()> end)
        : m_live(std::move(live)), m_end(std::move(end)) {}
    ~StartedState() { end(); }
    StartedState(const StartedState &) = delete;
    StartedState &operator=(const StartedState &) = delete;

    // The change stays: nothing runs when the scope is left.
    void keep() { m_end = nullptr; }
    // Ends it now rather than when the scope is left.
    void end()
    {
        std::function<void()> end = std::exchange(m_end, nullptr);
        if (end && m_live)
            end();
    }

private:
    AnswerGuardBase m_live;
    std::function<void()> m_end;
};

} // namespace vexlo
