#pragma once

#include <QJsonValue>
#include <QString>

namespace vexlo {

// The status of a task, in the order status choices and board columns show them.
enum class TaskStatus { todo, doing, stuck, done };

// The name requests carry: "todo", "doing", "stuck", "done".
QString wireName(TaskStatus status);

// "doing", "stuck" and "done" give those values; any other text, and an absent status, give
// `todo`; a value that is not a text throws parse::ModelTypeError.
TaskStatus parseTaskStatus(const QJsonValue &value);

} // namespace vexlo
