#pragma once

#include "core/api/models/TodoItem.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace vexlo {

// The sections of My work, in the order they are shown.
enum class MyWorkBucket { overdue, today, thisWeek, later, noDate, done };

// Every bucket, in order, with its tasks.
using MyWorkBuckets = QList<std::pair<MyWorkBucket, QList<TodoItem>>>;

// The tasks assigned to the user sorted into the buckets, seen from `now` (local time): a task
// with a done time or the status done is finished and goes to `done` unless its done time lies
// seven days (604800 seconds) or more back, when it is left out; an open task without a due
// time has no date; the others go by the local date of their due time against today and the
// Sunday that ends this Monday-to-Sunday week. The dated buckets are sorted by due time, the
// earliest first; `done` by done time, the latest first, a done task without a done time
// counting as done now.
MyWorkBuckets bucketMyWork(const QList<TodoItem> &tasks, const QDateTime &now);

// The caption of a bucket.
QString myWorkBucketLabel(const L &l, MyWorkBucket bucket);

// "overdue", "today", "thisWeek", "later", "noDate", "done".
QString myWorkBucketName(MyWorkBucket bucket);

} // namespace vexlo
