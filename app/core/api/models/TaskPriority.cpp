/*
 * Maps task priorities to their wire names and back. Parsing compares the text with wireName of
 * each value, so both directions share one table.
 */
#include "core/api/models/TaskPriority.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

QString wireName(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::low: return QStringLiteral("low");
    case TaskPriority::medium: return QStringLiteral("medium");
    case TaskPriority::high: return QStringLiteral("high");
    case TaskPriority::urgent: return QStringLiteral("urgent");
    }
    // Reached only for a value outside the four enumerators.
    return QStringLiteral("low");
}

std::optional<TaskPriority> parseTaskPriority(const QJsonValue &value)
{
    const std::optional<QString> text = parse::optionalText(value);
    for (TaskPriority priority :
         {TaskPriority::low, TaskPriority::medium, TaskPriority::high, TaskPriority::urgent}) {
        if (text == wireName(priority))
            return priority;
    }
    return std::nullopt;
}

} // namespace vexlo
