#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace vexlo {

// The priority of a task, lowest first. A task may have none.
enum class TaskPriority { low, medium, high, urgent };

// The name requests carry: "low", "medium", "high", "urgent".
QString wireName(TaskPriority priority);

// The four names give their values; any other text, and an absent priority, give none; a value
// that is not a text throws parse::ModelTypeError.
std::optional<TaskPriority> parseTaskPriority(const QJsonValue &value);

} // namespace vexlo
