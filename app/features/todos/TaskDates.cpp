/*
 * Gives the task date picker its bounds, its first day, and the moment a picked day stands for.
 */
#include "features/todos/TaskDates.h"

#include <algorithm>

namespace vexlo {

TaskDateRange taskDateRange(const QDate &today)
{
    return TaskDateRange{QDate(today.year() - 5, 1, 1), QDate(today.year() + 5, 12, 31)};
}

QDate taskPickerStart(const std::optional<QDateTime> &current, const QDate &today)
{
    const TaskDateRange range = taskDateRange(today);
    const QDate day = current && current->isValid() ? current->toLocalTime().date() : today;
    // With today in year Y, a current day in year Y+7 becomes 31 December of Y+5.
    return std::clamp(day, range.first, range.last);
}

QDateTime taskPickedMoment(const QDate &day) { return QDateTime(day, QTime(9, 0), Qt::LocalTime); }

} // namespace vexlo
