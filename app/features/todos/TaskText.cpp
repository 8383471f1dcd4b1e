/*
 * Converts between what QML holds (wire-name strings, QVariants wrapping the API models, plain
 * year/month/day numbers) and the typed statuses, priorities, dates and models, then hands the
 * work to the task rule and format functions and gives the results back as strings, colours, lists
 * or maps keyed for QML. Every function is static and keeps no state. The date helpers read the
 * current date or time on each call, so their results depend on when a binding is evaluated. The
 * calendar captions take their locale from the language shown in the app, not from the system.
 */
#include "features/todos/TaskText.h"

#include "core/api/models/TaskGroup.h"
#include "features/mail/ByteSize.h"
#include "features/todos/TaskDates.h"
#include "features/todos/TaskFormat.h"
#include "features/todos/TaskQmlValues.h"
#include "features/todos/TaskRules.h"

#include <QDateTime>
#include <QJSValue>
#include <QJsonValue>
#include <QLocale>

namespace vexlo {

using taskqml::momentOf;
using taskqml::priorityOf;
using taskqml::valuesOf;

namespace {

// Wraps the name in a QJsonValue so that the wire-name parser for statuses is reused for plain QML
// strings.
TaskStatus statusOf(const QString &name) { return parseTaskStatus(QJsonValue(name)); }

} // namespace

QStringList TaskText::statuses()
{
    return {QStringLiteral("todo"), QStringLiteral("doing"), QStringLiteral("stuck"), QStringLiteral("done")};
}

QVariantList TaskText::priorities()
{
    // The leading invalid QVariant stands for "no priority" and reaches QML as undefined, so a
    // picker built from this list offers "none" first.
    return {QVariant(), QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"),
            QStringLiteral("urgent")};
}

QStringList TaskText::palette()
{
    return {QStringLiteral("#7F77DD"), QStringLiteral("#1D9E75"), QStringLiteral("#D85A30"),
            QStringLiteral("#378ADD"), QStringLiteral("#BA7517"), QStringLiteral("#D4537E"),
            QStringLiteral("#639922"), QStringLiteral("#888780")};
}

QString TaskText::statusLabel(const L &l, const QString &status) { return taskStatusLabel(l, statusOf(status)); }

QString TaskText::priorityLabel(const L &l, const QVariant &priority)
{
    return taskPriorityLabel(l, priorityOf(priority));
}

QColor TaskText::statusColor(const AppColors &c, const QString &status)
{
    // Done falls out of the switch to the final return, which also gives the function a value on
    // any path the switch does not cover.
    switch (statusOf(status)) {
    case TaskStatus::todo:
        return c.textTertiary;
    case TaskStatus::doing:
        return c.warning;
    case TaskStatus::stuck:
        return c.danger;
    case TaskStatus::done:
        break;
    }
    return c.success;
}

QColor TaskText::priorityColor(const AppColors &c, const QVariant &priority)
{
    const std::optional<TaskPriority> value = priorityOf(priority);
    // With no priority the result is the same colour as low.
    if (!value)
        return c.textTertiary;
    switch (*value) {
    case TaskPriority::low:
        return c.textTertiary;
    case TaskPriority::medium:
        return c.textSecondary;
    case TaskPriority::high:
        return c.warning;
    case TaskPriority::urgent:
        break;
    }
    return c.danger;
}

QVariant TaskText::hexColor(const QVariant &text)
{
    // Undefined and null both become nullopt before parsing, so both give undefined. Any other
    // value is turned into its string form first.
    const std::optional<QColor> color =
        taskHexColor(text.isValid() && !text.isNull() ? std::optional(text.toString()) : std::nullopt);
    return color ? QVariant::fromValue(*color) : QVariant();
}

QColor TaskText::groupColor(const AppColors &c, const QVariant &group)
{
    // Anything that is not a TaskGroup falls back to the tertiary colour. So does a group whose
    // colour text does not parse, through value_or.
    if (!group.canConvert<TaskGroup>())
        return c.textTertiary;
    return taskHexColor(group.value<TaskGroup>().color()).value_or(c.textTertiary);
}

QString TaskText::date(const L &l, const QVariant &when)
{
    const std::optional<QDateTime> moment = momentOf(when);
    // Undefined gives an empty string. The current time is read on every call and passed along, so
    // the text is only as current as the last evaluation.
    return moment ? formatTaskDate(*moment, l, QDateTime::currentDateTime()) : QString();
}

QString TaskText::ago(const L &l, const QVariant &when)
{
    // Here the optional is passed on unchecked, so formatTaskAgo decides what an undefined date
    // shows.
    return formatTaskAgo(momentOf(when), l, QDateTime::currentDateTime());
}

QString TaskText::effectiveStatus(const QVariant &task)
{
    return task.canConvert<TodoItem>() ? wireName(taskStatusOf(task.value<TodoItem>())) : QStringLiteral("todo");
}

bool TaskText::overdue(const QVariant &task)
{
    return task.canConvert<TodoItem>() && isTaskOverdue(task.value<TodoItem>());
}

QString TaskText::attachmentIcon(const QVariant &attachment)
{
    // There is no type check: QVariant::value returns a default-constructed TaskAttachment for a
    // value that is not one, and that value gets an icon too.
    return taskAttachmentIcon(attachment.value<TaskAttachment>());
}

QString TaskText::sizeText(qint64 bytes) { return byteSizeText(bytes); }

QVariantMap TaskText::stackLayout(int count, qreal size, int most)
{
    const AssigneeStackLayout layout = assigneeStackLayout(count, size, most);
    // Each key mirrors one AssigneeStackLayout field, so QML reads the layout under the same
    // names.
    return QVariantMap{{QStringLiteral("shown"), layout.shown},   {QStringLiteral("extra"), layout.extra},
                       {QStringLiteral("step"), layout.step},     {QStringLiteral("bubble"), layout.bubble},
                       {QStringLiteral("bubbleX"), layout.bubbleX}, {QStringLiteral("width"), layout.width}};
}

QString TaskText::assigneeNames(const QVariant &assignees)
{
    return vexlo::assigneeNames(valuesOf<TaskAssignee>(assignees));
}

QVariantList TaskText::statusShares(const QVariant &tasks)
{
    QVariantList out;
    // The statuses are turned back into wire names, so QML compares them with the same strings
    // that `statuses` lists.
    for (const StatusShare &share : vexlo::statusShares(valuesOf<TodoItem>(tasks)))
        out.append(QVariantMap{{QStringLiteral("status"), wireName(share.status)},
                               {QStringLiteral("count"), share.count}});
    return out;
}

QString TaskText::statusSharesText(const L &l, const QVariant &tasks)
{
    return vexlo::statusSharesText(l, vexlo::statusShares(valuesOf<TodoItem>(tasks)));
}

QString TaskText::peopleLabel(const L &l, const QVariant &people)
{
    return vexlo::peopleLabel(l, valuesOf<TaskAssignee>(people));
}

bool TaskText::isWide(qreal windowWidth) { return isWideTasks(windowWidth); }

QVariantMap TaskText::pickerStart(const QVariant &current)
{
    // Today is read here and passed in with the current value. The QDate result is split into
    // year, month (1-12, as QDate counts) and day.
    const QDate day = taskPickerStart(momentOf(current), QDate::currentDate());
    return QVariantMap{{QStringLiteral("year"), day.year()}, {QStringLiteral("month"), day.month()},
                       {QStringLiteral("day"), day.day()}};
}

// The range is worked out from today on every call, so the years offered move with the date.
int TaskText::firstPickerYear() { return taskDateRange(QDate::currentDate()).first.year(); }

int TaskText::lastPickerYear() { return taskDateRange(QDate::currentDate()).last.year(); }

// The picker's numbers become a QDate, with the month 1-12 as pickerStart gives it.
QDateTime TaskText::pickedMoment(int year, int month, int day) { return taskPickedMoment(QDate(year, month, day)); }

namespace {

// The app language picks a fixed locale, so day and month names match the language shown and not
// the system settings. English and any path the switch leaves go to en_US.
QLocale localeOf(const L &l)
{
    switch (l.language()) {
    case Language::az:
        return QLocale(QStringLiteral("az_Latn_AZ"));
    case Language::ru:
        return QLocale(QStringLiteral("ru_RU"));
    case Language::tr:
        return QLocale(QStringLiteral("tr_TR"));
    case Language::en:
        break;
    }
    return QLocale(QStringLiteral("en_US"));
}

} // namespace

QStringList TaskText::weekdayNames(const L &l)
{
    const QLocale locale = localeOf(l);
    QStringList names;
    const int first = int(locale.firstDayOfWeek());
    for (int i = 0; i < 7; ++i)
        names.append(locale.standaloneDayName((first - 1 + i) % 7 + 1, QLocale::ShortFormat));
    return names;
}

// The modulo maps Qt's Sunday (7) to 0 and leaves Monday to Saturday at 1-6. A Sunday-first locale
// gives 0, a Monday-first one gives 1.
int TaskText::firstWeekday(const L &l) { return int(localeOf(l).firstDayOfWeek()) % 7; }

QString TaskText::monthTitle(const L &l, int year, int month)
{
    const QLocale locale = localeOf(l);
    // The standalone month name is the form used on its own, as in a heading, rather than inside a
    // date.
    return locale.standaloneMonthName(month) + u' ' + QString::number(year);
}

} // namespace vexlo
