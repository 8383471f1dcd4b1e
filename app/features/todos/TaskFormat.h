#pragma once

#include "core/api/models/TaskAssignee.h"
#include "core/api/models/TaskAttachment.h"
#include "core/api/models/TaskPriority.h"
#include "core/api/models/TaskStatus.h"
#include "core/api/models/TodoItem.h"
#include "l10n/L.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vexlo {

// The small texts and measures every task screen shows the same way.

// The width from which the task screens take their wide form (menus under the control,
// dialogs, the side panel of a task).
inline constexpr qreal wideTasksWidth = 1000;
inline bool isWideTasks(qreal windowWidth) { return windowWidth >= wideTasksWidth; }

QString taskStatusLabel(const L &l, TaskStatus status);
// "—" for no priority.
QString taskPriorityLabel(const L &l, std::optional<TaskPriority> priority);

// The opaque colour a text of exactly six hexadecimal digits names, after trimming and taking
// out the first "#" wherever it stands; none for anything else (signs and blanks included).
std::optional<QColor> taskHexColor(const std::optional<QString> &text);

// A task date as a short text: Today, Tomorrow or Yesterday by local calendar day from `now`,
// else the abbreviated month and day, with the year when it is not the year of `now`.
QString formatTaskDate(const QDateTime &date, const L &l, const QDateTime &now);

// How long ago a moment was: "" for none, "just now" under a minute (and for the future),
// minutes, hours, whole 24-hour days below 7, else formatTaskDate.
QString formatTaskAgo(const std::optional<QDateTime> &time, const L &l, const QDateTime &now);

// The icon name of a task attachment: pictures by their type, PDF by type or name, then
// archives, documents and tables by name, else a plain file.
QString taskAttachmentIcon(const TaskAttachment &attachment);

// The overlapping row of assignee photos: how many photos, the "+N" of the rest and the
// row's measures, for photos of diameter `size` and at most `most` of them.
struct AssigneeStackLayout {
    int shown = 0;
    int extra = 0;
    qreal step = 0;        // from one photo's left edge to the next one's
    qreal bubble = 0;      // the diameter of the "+N" bubble
    qreal bubbleX = 0;
    qreal width = 0;
};
AssigneeStackLayout assigneeStackLayout(int count, qreal size, int most);
// Every assignee by name (the address when the name is blank), joined by ", ".
QString assigneeNames(const QList<TaskAssignee> &assignees);

// One segment of a group's status bar: the effective status and how many tasks have it.
struct StatusShare {
    TaskStatus status = TaskStatus::todo;
    int count = 0;
};
// The statuses that occur, in the order todo, doing, stuck, done, with their counts.
QList<StatusShare> statusShares(const QList<TodoItem> &tasks);
// "Not started: 1 · Done: 2"; empty without tasks.
QString statusSharesText(const L &l, const QList<StatusShare> &shares);

// Who a task is given to, in one short text: "Unassigned", the one name, or the first name,
// " +" and the number of the others.
QString peopleLabel(const L &l, const QList<TaskAssignee> &people);

} // namespace vexlo
