/*
 * Sorts the user's tasks into the My work buckets and names them. bucketMyWork first adds one
 * empty list per bucket in bucketOrder, so each bucket's index equals its enum value. It then
 * files each task by its done state and the local date of its due time, and finally sorts the
 * dated buckets and the done bucket. The label and name functions map a bucket to its caption and
 * to a fixed key.
 */
#include "features/todos/MyWork.h"

#include "core/api/models/TaskStatus.h"

#include <algorithm>

namespace vexlo {

namespace {

// Must follow the enum's order, since `into` indexes out by int(bucket).
const QList<MyWorkBucket> bucketOrder{MyWorkBucket::overdue, MyWorkBucket::today, MyWorkBucket::thisWeek,
                                      MyWorkBucket::later,   MyWorkBucket::noDate, MyWorkBucket::done};

QDateTime midnightOf(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

} // namespace

MyWorkBuckets bucketMyWork(const QList<TodoItem> &tasks, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QDate todayDate = local.date();
    const QDateTime today = midnightOf(todayDate);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday (3) adds 4 days to reach
    // Sunday, and on a Sunday it adds 0, so weekEnd is today.
    const QDateTime weekEnd = midnightOf(todayDate.addDays(7 - todayDate.dayOfWeek()));
    // Counted from now, not from midnight: a task done exactly 604800 seconds ago is left out.
    const QDateTime weekAgo = now.addSecs(-604800);

    MyWorkBuckets out;
    for (MyWorkBucket bucket : bucketOrder)
        out.append({bucket, {}});
    const auto into = [&out](MyWorkBucket bucket) -> QList<TodoItem> & { return out[int(bucket)].second; };

    for (const TodoItem &task : tasks) {
        if (task.doneAt() || task.status() == TaskStatus::done) {
            // A task with status done but no done time is always kept.
            if (task.doneAt() && *task.doneAt() <= weekAgo)
                continue;
            into(MyWorkBucket::done).append(task);
            continue;
        }
        if (!task.dueAt()) {
            into(MyWorkBucket::noDate).append(task);
            continue;
        }
        // Due times compare by local calendar day: a task due Sunday 23:00 when today is Friday
        // has day equal to weekEnd and so lands in thisWeek, not later.
        const QDateTime day = midnightOf(task.dueAt()->toLocalTime().date());
        if (day < today)
            into(MyWorkBucket::overdue).append(task);
        else if (day == today)
            into(MyWorkBucket::today).append(task);
        else if (day > weekEnd)
            into(MyWorkBucket::later).append(task);
        else
            into(MyWorkBucket::thisWeek).append(task);
    }

    // Used only on dated buckets, where every task has a due time; stable_sort keeps the input
    // order among equal due times.
    const auto byDue = [](const TodoItem &a, const TodoItem &b) { return *a.dueAt() < *b.dueAt(); };
    for (MyWorkBucket bucket : {MyWorkBucket::overdue, MyWorkBucket::today, MyWorkBucket::thisWeek, MyWorkBucket::later})
        std::stable_sort(into(bucket).begin(), into(bucket).end(), byDue);
    // A done task without a done time sorts as done now, ahead of every task with a past done
    // time.
    const auto doneAt = [&now](const TodoItem &task) { return task.doneAt().value_or(now); };
    std::stable_sort(into(MyWorkBucket::done).begin(), into(MyWorkBucket::done).end(),
                     [&doneAt](const TodoItem &a, const TodoItem &b) { return doneAt(a) > doneAt(b); });
    return out;
}

QString myWorkBucketLabel(const L &l, MyWorkBucket bucket)
{
    switch (bucket) {
    case MyWorkBucket::overdue:
        return l.myWorkOverdue();
    case MyWorkBucket::today:
        return l.taskToday();
    case MyWorkBucket::thisWeek:
        return l.myWorkThisWeek();
    case MyWorkBucket::later:
        return l.myWorkLater();
    case MyWorkBucket::noDate:
        return l.myWorkNoDate();
    case MyWorkBucket::done:
        return l.myWorkDone();
    }
    return {};
}

QString myWorkBucketName(MyWorkBucket bucket)
{
    switch (bucket) {
    case MyWorkBucket::overdue:
        return QStringLiteral("overdue");
    case MyWorkBucket::today:
        return QStringLiteral("today");
    case MyWorkBucket::thisWeek:
        return QStringLiteral("thisWeek");
    case MyWorkBucket::later:
        return QStringLiteral("later");
    case MyWorkBucket::noDate:
        return QStringLiteral("noDate");
    case MyWorkBucket::done:
        return QStringLiteral("done");
    }
    return {};
}

} // namespace vexlo
