#pragma once

#include <QHashFunctions>

#include <optional>

namespace vexlo {

// The key of one task list: My work (the tasks assigned to the user), Personal (the user's
// tasks without a board) or one board. A view with `mine` and a board is never made.
struct TasksView {
    bool mine = false;
    std::optional<qint64> boardId{};

    static constexpr TasksView board(qint64 id) { return TasksView{false, id}; }

    bool operator==(const TasksView &) const = default;
};

inline constexpr TasksView myWorkView{true, std::nullopt};
inline constexpr TasksView personalView{false, std::nullopt};

inline size_t qHash(const TasksView &view, size_t seed = 0)
{
    return qHashMulti(seed, view.boardId.has_value(), view.boardId.value_or(0), view.mine);
}

} // namespace vexlo
