/*
 * Maps task statuses to their wire names and back, parsing by comparing the text with wireName of
 * each value.
 */
#include "core/api/models/TaskStatus.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

QString wireName(TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo: return QStringLiteral("todo");
    case TaskStatus::doing: return QStringLiteral("doing");
    case TaskStatus::stuck: return QStringLiteral("stuck");
    case TaskStatus::done: return QStringLiteral("done");
    }
    return QStringLiteral("todo");
}

TaskStatus parseTaskStatus(const QJsonValue &value)
{
    const std::optional<QString> text = parse::optionalText(value);
    for (TaskStatus status : {TaskStatus::doing, TaskStatus::stuck, TaskStatus::done}) {
        if (text == wireName(status))
            return status;
    }
    return TaskStatus::todo;
}

} // namespace vexlo
