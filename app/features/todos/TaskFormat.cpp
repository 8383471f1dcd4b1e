/*
 * Turns task data into the short texts, colours and measures the task screens show, using the
 * localised strings of `L`. Status and date helpers build on each other: `statusShares` counts
 * effective statuses from `taskStatusOf`, `statusSharesText` labels them through
 * `taskStatusLabel`, and `formatTaskAgo` falls back to `formatTaskDate` for anything a week or
 * older. Every function is free and keeps no state.
 */
#include "features/todos/TaskFormat.h"

#include "features/mail/AttachmentIcon.h"
#include "features/mail/ListDates.h"
#include "features/todos/TaskRules.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace vexlo {

QString taskStatusLabel(const L &l, TaskStatus status)
{
    // Done breaks out rather than returning so that the return after the switch also covers any
    // value outside the four enumerators, which then reads as Done.
    switch (status) {
    case TaskStatus::todo:
        return l.taskStatusTodo();
    case TaskStatus::doing:
        return l.taskStatusDoing();
    case TaskStatus::stuck:
        return l.taskStatusStuck();
    case TaskStatus::done:
        break;
    }
    return l.taskStatusDone();
}

QString taskPriorityLabel(const L &l, std::optional<TaskPriority> priority)
{
    if (!priority)
        return l.taskPriorityNone();
    // As with status, urgent falls through to the final return, so an out-of-range priority reads
    // as Urgent.
    switch (*priority) {
    case TaskPriority::low:
        return l.taskPriorityLow();
    case TaskPriority::medium:
        return l.taskPriorityMedium();
    case TaskPriority::high:
        return l.taskPriorityHigh();
    case TaskPriority::urgent:
        break;
    }
    return l.taskPriorityUrgent();
}

std::optional<QColor> taskHexColor(const std::optional<QString> &text)
{
    QString digits = text.value_or(QString()).trimmed();
    const qsizetype sign = digits.indexOf(u'#');
    if (sign >= 0)
        digits.remove(sign, 1);
    // Worked example: "  #1a2B3c " trims to "#1a2B3c", loses the sign, and gives RGB 26, 43, 60;
    // "12#3456" also passes, as "123456".
    if (digits.size() != 6)
        return std::nullopt;
    // Only digits and a–f in either case reach toUInt, so the value fits in 24 bits and the
    // conversion cannot fail.
    for (const QChar c : digits) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return std::nullopt;
    }
    const uint value = digits.toUInt(nullptr, 16);
    return QColor::fromRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

QString formatTaskDate(const QDateTime &date, const L &l, const QDateTime &now)
{
    // Both moments are compared as local calendar days, and addDays crosses month and year ends,
    // so the day before the first of a year is still Yesterday.
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return l.taskToday();
    if (day == today.addDays(1))
        return l.taskTomorrow();
    if (day == today.addDays(-1))
        return l.taskYesterday();
    return formatShortDate(date.toLocalTime(), l, day.year() != today.year());
}

QString formatTaskAgo(const std::optional<QDateTime> &time, const L &l, const QDateTime &now)
{
    if (!time || !time->isValid())
        return QString();
    // A moment after `now` gives a negative span, so it lands in the just-now case.
    const qint64 ms = time->msecsTo(now);
    const qint64 minutes = ms / 60'000;
    if (minutes < 1)
        return l.taskJustNow();
    if (minutes < 60)
        return l.secMinutesAgo(minutes);
    // Each unit is a truncated division of the whole span: 90 minutes gives 1 hour, 47 hours gives
    // 1 day, and 7 full days goes to formatTaskDate.
    const qint64 hours = ms / 3'600'000;
    if (hours < 24)
        return l.secHoursAgo(hours);
    const qint64 days = ms / 86'400'000;
    if (days < 7)
        return l.secDaysAgo(days);
    return formatTaskDate(*time, l, now);
}

QString taskAttachmentIcon(const TaskAttachment &attachment)
{
    // Task files know no sound or video icon: those go by their name like any other file.
    std::optional<QString> mime = attachment.mime();
    // Lower-cased so a type such as "Video/MP4" is also caught.
    const QString type = mime.value_or(QString()).toLower();
    if (type.startsWith(QLatin1String("audio/")) || type.startsWith(QLatin1String("video/")))
        mime.reset();
    return attachmentIcon(mime, attachment.name());
}

AssigneeStackLayout assigneeStackLayout(int count, qreal size, int most)
{
    AssigneeStackLayout layout;
    // No assignees leaves every measure at zero.
    if (count <= 0)
        return layout;
    // A negative `most` counts as zero, so every assignee goes into the "+N" bubble.
    layout.shown = std::min(count, std::max(most, 0));
    layout.extra = count - layout.shown;
    layout.step = 0.7 * size;
    layout.bubble = 0.86 * size;
    layout.bubbleX = layout.shown * layout.step + 2;
    // Worked example: count 5, size 32, most 3 gives shown 3, extra 2, step 22.4, bubble 27.52,
    // bubbleX 69.2; the photos span 2 × 22.4 + 32 = 76.8, widened to 96.72 to take the bubble.
    layout.width = std::max(0, layout.shown - 1) * layout.step + size;
    if (layout.extra > 0)
        layout.width = std::max(layout.width, layout.bubbleX + layout.bubble);
    return layout;
}

QString assigneeNames(const QList<TaskAssignee> &assignees)
{
    QStringList names;
    for (const TaskAssignee &assignee : assignees)
        names.append(assignee.name().trimmed().isEmpty() ? assignee.email() : assignee.name());
    return names.join(QStringLiteral(", "));
}

QList<StatusShare> statusShares(const QList<TodoItem> &tasks)
{
    std::array<int, 4> counts{};
    for (const TodoItem &task : tasks)
        ++counts[std::size_t(taskStatusOf(task))];
    QList<StatusShare> shares;
    for (TaskStatus status : {TaskStatus::todo, TaskStatus::doing, TaskStatus::stuck, TaskStatus::done}) {
        // Statuses with no tasks are skipped, so an empty task list yields no shares.
        if (counts[std::size_t(status)] > 0)
            shares.append(StatusShare{status, counts[std::size_t(status)]});
    }
    return shares;
}

QString statusSharesText(const L &l, const QList<StatusShare> &shares)
{
    QStringList parts;
    for (const StatusShare &share : shares)
        parts.append(taskStatusLabel(l, share.status) + QStringLiteral(": ") + QString::number(share.count));
    return parts.join(QStringLiteral(" · "));
}

QString peopleLabel(const L &l, const QList<TaskAssignee> &people)
{
    if (people.isEmpty())
        return l.taskUnassigned();
    // The first name is used as stored; with three people the text is that name followed by " +2".
    const QString first = people.first().name();
    if (people.size() == 1)
        return first;
    return first + QStringLiteral(" +") + QString::number(people.size() - 1);
}

} // namespace vexlo
