#include "DemoTasks.h"

#include <QSet>

namespace vexlo::dev {

namespace {

// The only status values apply() accepts; any other text is refused with problem "status".
const QStringList statuses{QStringLiteral("todo"), QStringLiteral("doing"), QStringLiteral("stuck"),
                           QStringLiteral("done")};
// The only priority values apply() accepts, besides null, which clears the priority.
const QStringList priorities{QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"),
                             QStringLiteral("urgent")};

// Every stored time goes through this, so all times are UTC with milliseconds whatever offset the
// input had.
QString utc(const QDateTime &moment) { return moment.toUTC().toString(Qt::ISODateWithMs); }

bool sameAddress(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A time the client sends, or a refusal: an ISO 8601 text.
bool takeTime(QJsonObject &todo, const QJsonObject &fields, const QString &key, QString &problem)
{
    // An absent key leaves the task as it is, and a null value clears the time.
    if (!fields.contains(key))
        return true;
    const QJsonValue value = fields.value(key);
    if (value.isNull()) {
        todo.remove(key);
        return true;
    }
    // A non-string value reads as empty text, which never parses, so it is refused like a badly
    // formed time.
    const QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!moment.isValid()) {
        // The refused key itself becomes the problem, so the caller can name start_at or due_at.
        problem = key;
        return false;
    }
    todo.insert(key, utc(moment));
    return true;
}

} // namespace

DemoTasks DemoTasks::seeded(const QList<DemoPerson> &people, const QString &domain)
{
    DemoTasks tasks;
    tasks.people = people;
    // Each group gets its own id from the shared counter and points back to its board through
    // board_id.
    const auto group = [&tasks](qint64 board, const QString &name, const QString &color, int sort) {
        return QJsonObject{{"id", tasks.newId()}, {"board_id", board}, {"name", name}, {"color", color}, {"sort", sort}};
    };
    // The board id is taken before its groups are built so they can point to it. On a fresh object
    // the counter starts at 1, so the launch board is 1 and its groups are 2, 3 and 4; the office
    // board is 5.
    const qint64 launch = tasks.newId();
    const QJsonObject planning = group(launch, QStringLiteral("Planning"), QStringLiteral("#7F77DD"), 1);
    const QJsonObject building = group(launch, QStringLiteral("Building"), QStringLiteral("#1D9E75"), 2);
    const QJsonObject shipping = group(launch, QStringLiteral("Shipping"), QStringLiteral("#D85A30"), 3);
    tasks.boards.append(QJsonObject{{"id", launch}, {"name", QStringLiteral("Harbour launch")}, {"domain", domain},
                                    {"color", QStringLiteral("#378ADD")}, {"sort", 1},
                                    {"groups", QJsonArray{planning, building, shipping}}});
    const qint64 office = tasks.newId();
    const QJsonObject weekly = group(office, QStringLiteral("This week"), QStringLiteral("#BA7517"), 1);
    const QJsonObject later = group(office, QStringLiteral("Later"), QStringLiteral("#888780"), 2);
    tasks.boards.append(QJsonObject{{"id", office}, {"name", QStringLiteral("Office")}, {"domain", domain},
                                    {"color", QStringLiteral("#639922")}, {"sort", 2},
                                    {"groups", QJsonArray{weekly, later}}});

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A day offset from today at 09:00 UTC, so day(-1) is yesterday morning and day(2) is the
    // morning two days on.
    const auto day = [&now](int days) { return utc(QDateTime(now.date().addDays(days), QTime(9, 0), Qt::UTC)); };
    // The index wraps modulo the number of people, so the list must not be empty; with two people,
    // at(2) is the first person again.
    const auto at = [&people](int index) { return people.at(index % people.size()); };
    // Builds one board task and returns its id. The author is always at(2), and sort is the number
    // of tasks stored so far, so tasks sort in the order they are created.
    const auto todo = [&](const QString &title, const QJsonObject &where, const QString &status,
                          const QString &priority, int due, QList<int> assignees) {
        QJsonArray assigned;
        for (int index : assignees)
            assigned.append(QJsonObject{{"email", at(index).email}, {"name", at(index).name}});
        QJsonObject record{{"id", tasks.newId()}, {"title", title}, {"status", status},
                           {"board_id", where.value("board_id")}, {"group_id", where.value("id")},
                           {"assignees", assigned}, {"author", at(2).toJson()}, {"checklist", QJsonArray{}},
                           {"attachments", QJsonArray{}}, {"sort", tasks.todos.size()}};
        // An empty priority leaves the field out instead of storing empty text.
        if (!priority.isEmpty())
            record.insert("priority", priority);
        // A due offset of 0 means no due date, so "Order coffee beans" gets none instead of one
        // for today.
        if (due != 0)
            record.insert("due_at", day(due));
        // boardJson counts a task as done by its done_at, so each seeded done task gets yesterday
        // as its finish time.
        if (status == QLatin1String("done"))
            record.insert("done_at", day(-1));
        tasks.todos.append(record);
        return record.value("id").toInteger();
    };
    const qint64 brief = todo(QStringLiteral("Write the launch brief"), planning, QStringLiteral("doing"),
                              QStringLiteral("high"), 2, {0});
    todo(QStringLiteral("Book the quay for the opening day"), planning, QStringLiteral("todo"), QStringLiteral("urgent"), -1, {1});
    todo(QStringLiteral("Collect supplier quotes"), planning, QStringLiteral("done"), QStringLiteral("medium"), -3, {1, 2});
    todo(QStringLiteral("Fit out the harbour stand"), building, QStringLiteral("stuck"), QStringLiteral("high"), 5, {0, 2});
    todo(QStringLiteral("Print the price lists"), building, QStringLiteral("todo"), QString(), 9, {});
    todo(QStringLiteral("Load the first shipment"), shipping, QStringLiteral("todo"), QStringLiteral("low"), 14, {1});
    todo(QStringLiteral("Order coffee beans"), weekly, QStringLiteral("todo"), QStringLiteral("low"), 0, {2});
    todo(QStringLiteral("Fix the meeting-room screen"), weekly, QStringLiteral("doing"), QString(), 1, {0});
    todo(QStringLiteral("Plan the summer outing"), later, QStringLiteral("todo"), QString(), 30, {});

    const qsizetype briefIndex = tasks.todoIndex(brief);
    // The stored object is a copy held in the array, so it is edited here and written back with
    // replace().
    QJsonObject briefRecord = tasks.todos.at(briefIndex).toObject();
    briefRecord.insert("note", QStringLiteral("One page: what opens, when, and who is on the quay."));
    briefRecord.insert("checklist", QJsonArray{
        QJsonObject{{"id", tasks.newId()}, {"title", QStringLiteral("Opening hours")}, {"is_done", true}, {"sort", 1}},
        QJsonObject{{"id", tasks.newId()}, {"title", QStringLiteral("Staff rota")}, {"is_done", false}, {"sort", 2}},
        QJsonObject{{"id", tasks.newId()}, {"title", QStringLiteral("Press note")}, {"is_done", false}, {"sort", 3}},
    });
    tasks.todos.replace(briefIndex, briefRecord);
    // Listed newest first, an hour ago before a day ago, as the updates field promises.
    tasks.updates.insert(brief, QJsonArray{
        QJsonObject{{"id", tasks.newId()}, {"body", QStringLiteral("Draft is in the shared folder.")},
                    {"author", at(0).toJson()}, {"created_at", utc(now.addSecs(-3600))}},
        QJsonObject{{"id", tasks.newId()}, {"body", QStringLiteral("Please add the quay times.")},
                    {"author", at(2).toJson()}, {"created_at", utc(now.addDays(-1))}},
    });

    // Each person gets two personal to-dos with an owner and no board_id, so visibleTo shows them
    // only to that person and boardJson counts them on no board.
    for (int index = 0; index < people.size(); ++index) {
        tasks.todos.append(QJsonObject{{"id", tasks.newId()}, {"title", QStringLiteral("Renew the parking permit")},
                                       {"status", QStringLiteral("todo")}, {"owner", at(index).email},
                                       {"due_at", day(3)}, {"assignees", QJsonArray{}}, {"checklist", QJsonArray{}},
                                       {"attachments", QJsonArray{}}});
        tasks.todos.append(QJsonObject{{"id", tasks.newId()}, {"title", QStringLiteral("Call the bank")},
                                       {"status", QStringLiteral("done")}, {"done_at", day(-2)}, {"owner", at(index).email},
                                       {"assignees", QJsonArray{}}, {"checklist", QJsonArray{}}, {"attachments", QJsonArray{}}});
    }
    return tasks;
}

QJsonObject DemoTasks::boardJson(const QJsonObject &board) const
{
    qint64 open = 0;
    qint64 done = 0;
    for (const QJsonValue &each : todos) {
        const QJsonObject todo = each.toObject();
        // Personal to-dos have no board_id, and the default of -1 never equals a board id because
        // ids start at 1.
        if (todo.value("board_id").toInteger(-1) != board.value("id").toInteger())
            continue;
        // Done is judged by done_at, not by status, and apply() keeps the two in step.
        if (todo.contains("done_at"))
            ++done;
        else
            ++open;
    }
    QJsonObject out = board;
    out.insert("open_count", open);
    out.insert("done_count", done);
    return out;
}

bool DemoTasks::visibleTo(const QJsonObject &todo, const QString &account) const
{
    // A missing or null board_id marks a personal to-do, seen only by its owner, and addresses are
    // compared without regard to case.
    return todo.contains("board_id") && !todo.value("board_id").isNull()
               ? true
               : sameAddress(todo.value("owner").toString(), account);
}

bool DemoTasks::assignedTo(const QJsonObject &todo, const QString &account) const
{
    for (const QJsonValue &assignee : todo.value("assignees").toArray()) {
        if (sameAddress(assignee.toObject().value("email").toString(), account))
            return true;
    }
    return false;
}

QJsonObject DemoTasks::todoJson(const QJsonObject &todo, const QString &account) const
{
    QJsonObject out = todo;
    // The owner is internal and is never sent to clients.
    out.remove("owner");
    out.insert("assigned_to_me", assignedTo(todo, account));
    const QJsonArray assignees = todo.value("assignees").toArray();
    // Only the first assignee is flattened into the assignee_email and assignee_name fields; a
    // task with no assignees gets neither.
    if (!assignees.isEmpty()) {
        out.insert("assignee_email", assignees.first().toObject().value("email"));
        out.insert("assignee_name", assignees.first().toObject().value("name"));
    }
    // A task with no updates gets an empty array from the hash, so its count is 0.
    out.insert("updates_count", updates.value(todo.value("id").toInteger()).size());
    return out;
}

QJsonObject DemoTasks::person(const QString &email) const
{
    for (const DemoPerson &each : people) {
        if (sameAddress(each.email, email))
            return each.toJson();
    }
    // An address not among the people still yields a person, with the address as the name.
    return QJsonObject{{"email", email}, {"name", email}};
}

bool DemoTasks::apply(QJsonObject &todo, const QJsonObject &fields, QString &problem) const
{
    if (fields.contains("title")) {
        // Surrounding spaces are trimmed, and a title that is blank after trimming is refused.
        const QString title = fields.value("title").toString().trimmed();
        if (title.isEmpty()) {
            problem = QStringLiteral("title");
            return false;
        }
        todo.insert("title", title);
    }
    if (fields.contains("note"))
        todo.insert("note", fields.value("note").toString());
    if (fields.contains("status")) {
        const QString status = fields.value("status").toString();
        if (!statuses.contains(status)) {
            problem = QStringLiteral("status");
            return false;
        }
        todo.insert("status", status);
        if (status == QLatin1String("done")) {
            // A task already done keeps its first finish time, and any other status clears
            // done_at.
            if (!todo.contains("done_at"))
                todo.insert("done_at", utc(QDateTime::currentDateTimeUtc()));
        } else {
            todo.remove("done_at");
        }
    }
    if (fields.contains("priority")) {
        const QJsonValue priority = fields.value("priority");
        if (priority.isNull()) {
            todo.remove("priority");
        } else if (priorities.contains(priority.toString())) {
            todo.insert("priority", priority);
        } else {
            problem = QStringLiteral("priority");
            return false;
        }
    }
    // Start is checked before due. If start_at fails, due_at is not looked at and problem stays
    // "start_at".
    if (!takeTime(todo, fields, QStringLiteral("start_at"), problem) || !takeTime(todo, fields, QStringLiteral("due_at"), problem))
        return false;
    if (fields.contains("group_id")) {
        // The group must exist and belong to the task's own board. A personal to-do has no
        // board_id, so any group_id is refused for it.
        const auto [board, group] = groupIndex(fields.value("group_id").toInteger());
        if (board < 0 || boards.at(board).toObject().value("id") != todo.value("board_id")) {
            problem = QStringLiteral("group_id");
            return false;
        }
        todo.insert("group_id", fields.value("group_id"));
    }
    // The list replaces the assignees. Blank entries are skipped, and duplicates are dropped
    // without regard to case, keeping the first spelling, so ["a@x", "A@x", ""] gives one
    // assignee.
    if (fields.contains("assignee_emails")) {
        QJsonArray assignees;
        QSet<QString> seen;
        for (const QJsonValue &email : fields.value("assignee_emails").toArray()) {
            const QString address = email.toString().trimmed();
            if (address.isEmpty() || seen.contains(address.toLower()))
                continue;
            seen.insert(address.toLower());
            assignees.append(person(address));
        }
        todo.insert("assignees", assignees);
    }
    return true;
}

qsizetype DemoTasks::boardIndex(qint64 id) const
{
    for (qsizetype i = 0; i < boards.size(); ++i) {
        if (boards.at(i).toObject().value("id").toInteger() == id)
            return i;
    }
    return -1;
}

qsizetype DemoTasks::todoIndex(qint64 id) const
{
    for (qsizetype i = 0; i < todos.size(); ++i) {
        if (todos.at(i).toObject().value("id").toInteger() == id)
            return i;
    }
    return -1;
}

// Returns the first group with that id, as a board index and a group index within that board.
std::pair<qsizetype, qsizetype> DemoTasks::groupIndex(qint64 id) const
{
    for (qsizetype b = 0; b < boards.size(); ++b) {
        const QJsonArray groups = boards.at(b).toObject().value("groups").toArray();
        for (qsizetype g = 0; g < groups.size(); ++g) {
            if (groups.at(g).toObject().value("id").toInteger() == id)
                return {b, g};
        }
    }
    return {-1, -1};
}

} // namespace vexlo::dev
