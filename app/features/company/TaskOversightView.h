#pragma once

#include "core/api/models/PersonLoad.h"
#include "core/api/models/TaskBoard.h"
#include "core/api/models/TodoItem.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vexlo {

// What the company task overview shows of its filters, people and tasks, in the language of
// `l` and compared with `now` (local time).
namespace taskoversight {

// The filter values in their order: what the server receives as "status".
const QStringList &filterNames();
// A filter value's caption ("Open", "Overdue", "Done", "All").
QString filterLabel(const QString &filter, const L &l);

// One person's row: "email" ("" for the tasks nobody is assigned to), "name" (the name, else
// the address, else "Unassigned"), "subtitle" ("Open: … · Overdue: … · Done: …"), "danger"
// (an overdue task or more), "tappable" (a person with an address) and "selected" (the
// chosen person, never the unassigned row).
QVariantMap personRow(const PersonLoad &load, const QString &chosen, const L &l);

// The line under a task's title: its board's name (the first board of `boards` with the
// task's board id) and its assignees by name, else address, joined by ", "; board and people
// joined by " · ". Empty when there is neither.
QString taskSubtitle(const TodoItem &task, const QList<TaskBoard> &boards);

// One task's row: "id", "title", "done" (it has a done time), "subtitle", "status" (its
// effective status), "priority" (its wire name, undefined without one), "due" (the due date's
// text, "" without one), "overdue" and "task" (the TodoItem).
QVariantMap taskRow(const TodoItem &task, const QList<TaskBoard> &boards, const L &l, const QDateTime &now);

} // namespace taskoversight

} // namespace vexlo
