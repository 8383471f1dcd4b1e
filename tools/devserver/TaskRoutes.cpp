#include "TaskRoutes.h"

#include "Answers.h"
#include "DemoWorld.h"
#include "DemoSeed.h"
#include "Guards.h"
#include "Records.h"
#include "Router.h"

#include <QDateTime>

namespace vexlo::dev {

namespace {

using fake::FakeReply;

const QString base = QStringLiteral("/api/v1");

// Answers 404 with the code "not_found" and a message naming the thing, e.g. missing("board")
// gives "No such board.".
FakeReply missing(const QString &what)
{
    return answers::error(404, QStringLiteral("No such %1.").arg(what), QStringLiteral("not_found"));
}

using answers::notManager;
using guards::manages;

// Why the caller may not change the board or group found (or not) under the path; none when
// it may.
std::optional<FakeReply> refusal(DemoWorld &world, const ApiCall &call, bool found, const QString &what)
{
    // Existence is checked first, so an unknown id gets 404 even from a non-manager; a non-manager
    // gets notManager only for a board or group that exists.
    if (!found)
        return missing(what);
    if (!manages(world, call))
        return notManager();
    return std::nullopt;
}

// The board at `index` with these groups.
void storeGroups(DemoTasks &tasks, qsizetype index, const QJsonArray &groups)
{
    // The board is a copy, so inserting into it leaves the array untouched until replace writes it
    // back; `index` must be a valid position.
    QJsonObject board = tasks.boards.at(index).toObject();
    board.insert("groups", groups);
    tasks.boards.replace(index, board);
}

// UTC time with milliseconds in ISO form, used as the created_at of new updates.
QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

// The task of the path when the caller may see it.
QJsonObject *todoOf(DemoTasks &tasks, const ApiCall &call, QJsonObject &holder)
{
    // A missing id parameter is looked up as -1; a negative index means no such task.
    const qsizetype index = tasks.todoIndex(call.paramInt(QStringLiteral("id")).value_or(-1));
    if (index < 0)
        return nullptr;
    holder = tasks.todos.at(index).toObject();
    return tasks.visibleTo(holder, call.account) ? &holder : nullptr;
}

void store(DemoTasks &tasks, const QJsonObject &todo)
{
    tasks.todos.replace(tasks.todoIndex(todo.value("id").toInteger()), todo);
}

void addBoards(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    DemoTasks &tasks = world.tasks();
    // Any session gets every board; can_manage carries the manager check to the client. The meta
    // object has personal_open and, for managers only, the company's domains under managed.
    router.add("GET", base + QStringLiteral("/boards"), [&world, &tasks](ApiCall &call) {
        const bool manager = manages(world, call);
        QJsonArray boards;
        for (const QJsonValue &board : tasks.boards) {
            QJsonObject shown = tasks.boardJson(board.toObject());
            shown.insert("can_manage", manager);
            boards.append(shown);
        }
        // Counts only personal tasks (those with an owner) that the caller can see and that have
        // no done_at.
        qint64 personalOpen = 0;
        for (const QJsonValue &todo : tasks.todos) {
            const QJsonObject record = todo.toObject();
            if (record.contains("owner") && tasks.visibleTo(record, call.account) && !record.contains("done_at"))
                ++personalOpen;
        }
        QJsonArray managed;
        if (manager) {
            for (const QJsonValue &domain : world.company().domains)
                managed.append(domain.toObject().value("domain"));
        }
        return answers::data(boards, QJsonObject{{"managed", managed}, {"personal_open", personalOpen}});
    }, guard);
    router.add("POST", base + QStringLiteral("/boards"), [&world, &tasks](ApiCall &call) {
        if (!manages(world, call))
            return notManager();
        const QString name = call.bodyText("name").trimmed();
        if (name.isEmpty())
            return answers::fieldError(QStringLiteral("name"), QStringLiteral("The name field is required."));
        // The board and its first group each take a fresh newId. sort is the count before
        // appending, plus one, e.g. with 3 boards the new one gets 4. An empty domain falls back
        // to DemoSeed::domain. Each new board starts with one "Tasks" group, so the one-group
        // minimum enforced on group deletion holds from the start.
        const qint64 id = tasks.newId();
        const QJsonObject board{{"id", id}, {"name", name}, {"sort", tasks.boards.size() + 1},
                                {"domain", call.bodyText("domain").isEmpty() ? QString::fromLatin1(DemoSeed::domain) : call.bodyText("domain")},
                                {"groups", QJsonArray{QJsonObject{{"id", tasks.newId()}, {"board_id", id}, {"name", QStringLiteral("Tasks")},
                                                                  {"color", QStringLiteral("#7F77DD")}, {"sort", 1}}}}};
        tasks.boards.append(board);
        return answers::data(tasks.boardJson(board));
    }, guard);
    router.add("PATCH", base + QStringLiteral("/boards/{id}"), [&world, &tasks](ApiCall &call) {
        // Only the name can change here; other body fields are ignored.
        const qsizetype index = tasks.boardIndex(call.paramInt(QStringLiteral("id")).value_or(-1));
        if (const auto refused = refusal(world, call, index >= 0, QStringLiteral("board")))
            return *refused;
        QJsonObject board = tasks.boards.at(index).toObject();
        if (call.body.contains("name"))
            board.insert("name", call.bodyText("name").trimmed());
        tasks.boards.replace(index, board);
        return answers::data(tasks.boardJson(board));
    }, guard);
    router.add("DELETE", base + QStringLiteral("/boards/{id}"), [&world, &tasks](ApiCall &call) {
        const qsizetype index = tasks.boardIndex(call.paramInt(QStringLiteral("id")).value_or(-1));
        if (const auto refused = refusal(world, call, index >= 0, QStringLiteral("board")))
            return *refused;
        // The id is read before removeAt, since the board's tasks are matched against it
        // afterwards.
        const QJsonValue id = tasks.boards.at(index).toObject().value("id");
        tasks.boards.removeAt(index);
        // Walks backwards so that removing position i leaves the positions still to visit
        // unchanged; walking forwards would skip the task after each removed one.
        for (qsizetype i = tasks.todos.size() - 1; i >= 0; --i) {
            if (tasks.todos.at(i).toObject().value("board_id") == id)
                tasks.todos.removeAt(i);
        }
        return answers::noContent();
    }, guard);
}

void addGroups(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    DemoTasks &tasks = world.tasks();
    // The new group goes last: sort is the current group count plus one. The name is trimmed and
    // the color is stored as sent.
    router.add("POST", base + QStringLiteral("/boards/{id}/groups"), [&world, &tasks](ApiCall &call) {
        const qsizetype index = tasks.boardIndex(call.paramInt(QStringLiteral("id")).value_or(-1));
        if (const auto refused = refusal(world, call, index >= 0, QStringLiteral("board")))
            return *refused;
        const QJsonObject board = tasks.boards.at(index).toObject();
        QJsonArray groups = board.value("groups").toArray();
        const QJsonObject group{{"id", tasks.newId()}, {"board_id", board.value("id")}, {"name", call.bodyText("name").trimmed()},
                                {"color", call.bodyText("color")}, {"sort", groups.size() + 1}};
        groups.append(group);
        storeGroups(tasks, index, groups);
        return answers::data(group);
    }, guard);
    router.add("PATCH", base + QStringLiteral("/groups/{id}"), [&world, &tasks](ApiCall &call) {
        // Only `b` is tested, so a found group relies on groupIndex to give a valid `g` alongside
        // it.
        const auto [b, g] = tasks.groupIndex(call.paramInt(QStringLiteral("id")).value_or(-1));
        if (const auto refused = refusal(world, call, b >= 0, QStringLiteral("group")))
            return *refused;
        QJsonArray groups = tasks.boards.at(b).toObject().value("groups").toArray();
        QJsonObject group = groups.at(g).toObject();
        // Only name and color are copied, and only when the body has them; a key that is absent
        // keeps its old value.
        for (const QString &key : {QStringLiteral("name"), QStringLiteral("color")}) {
            if (call.body.contains(key))
                group.insert(key, call.bodyText(key));
        }
        groups.replace(g, group);
        storeGroups(tasks, b, groups);
        return answers::data(group);
    }, guard);
    router.add("DELETE", base + QStringLiteral("/groups/{id}"), [&world, &tasks](ApiCall &call) {
        const auto [b, g] = tasks.groupIndex(call.paramInt(QStringLiteral("id")).value_or(-1));
        if (const auto refused = refusal(world, call, b >= 0, QStringLiteral("group")))
            return *refused;
        QJsonArray groups = tasks.boards.at(b).toObject().value("groups").toArray();
        // Refusing to remove the last group guarantees that groups.first() below has an element
        // once `g` is gone, e.g. with 2 groups one remains.
        if (groups.size() < 2)
            return answers::error(422, QStringLiteral("A board keeps at least one group."), QStringLiteral("last_group"));
        const QJsonValue gone = groups.at(g).toObject().value("id");
        groups.removeAt(g);
        storeGroups(tasks, b, groups);
        // Tasks of the removed group move to the first remaining group, so none is left pointing
        // at a deleted group.
        const QJsonValue first = groups.first().toObject().value("id");
        for (qsizetype i = 0; i < tasks.todos.size(); ++i) {
            QJsonObject todo = tasks.todos.at(i).toObject();
            if (todo.value("group_id") == gone) {
                todo.insert("group_id", first);
                tasks.todos.replace(i, todo);
            }
        }
        return answers::noContent();
    }, guard);
}

void addTodos(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    DemoTasks &tasks = world.tasks();
    // Picks one of three modes. scope=assigned lists the caller's assigned tasks on any board.
    // board=<id> lists that board's tasks. With neither, it lists personal tasks (those without
    // board_id). Tasks the caller cannot see are skipped first.
    router.add("GET", base + QStringLiteral("/todos"), [&tasks](ApiCall &call) {
        const std::optional<qint64> board = call.queryInt(QStringLiteral("board"));
        const bool assigned = call.query(QStringLiteral("scope")) == QLatin1String("assigned");
        QJsonArray list;
        for (const QJsonValue &each : tasks.todos) {
            const QJsonObject todo = each.toObject();
            if (!tasks.visibleTo(todo, call.account))
                continue;
            const bool onBoard = todo.contains("board_id");
            // When both scope=assigned and board are given, assigned wins and board is ignored.
            const bool wanted = assigned ? tasks.assignedTo(todo, call.account)
                                : board  ? onBoard && todo.value("board_id").toInteger() == *board
                                         : !onBoard;
            // Personal to-dos newest first, as the client places a new one.
            if (wanted && !onBoard && !assigned)
                list.prepend(tasks.todoJson(todo, call.account));
            else if (wanted)
                list.append(tasks.todoJson(todo, call.account));
        }
        return answers::data(list);
    }, guard);
    router.add("POST", base + QStringLiteral("/todos"), [&tasks](ApiCall &call) {
        // A task on a board needs an existing board_id (422 otherwise) and, unless group_id is
        // sent, lands in that board's first group. A task without board_id is personal and owned
        // by the caller.
        QJsonObject todo{{"id", tasks.newId()}, {"status", QStringLiteral("todo")}, {"assignees", QJsonArray{}},
                         {"checklist", QJsonArray{}}, {"attachments", QJsonArray{}}, {"author", tasks.person(call.account)}};
        if (call.body.contains("board_id")) {
            const qsizetype board = tasks.boardIndex(call.body.value("board_id").toInteger());
            if (board < 0)
                return answers::fieldError(QStringLiteral("board_id"), QStringLiteral("No such board."));
            todo.insert("board_id", call.body.value("board_id"));
            const QJsonArray groups = tasks.boards.at(board).toObject().value("groups").toArray();
            if (!call.body.contains("group_id") && !groups.isEmpty())
                todo.insert("group_id", groups.first().toObject().value("id"));
        } else {
            todo.insert("owner", call.account);
        }
        QString problem;
        QJsonObject fields = call.body;
        // An empty title is inserted when none is sent, so apply always receives a title field on
        // creation.
        if (!fields.contains("title"))
            fields.insert("title", QString());
        // apply names the rejected field in `problem`, and the message reuses it, e.g. "title"
        // gives "The title is not valid."; the task is appended only after apply succeeds, so a
        // rejected body adds nothing.
        if (!tasks.apply(todo, fields, problem))
            return answers::fieldError(problem, QStringLiteral("The %1 is not valid.").arg(problem));
        tasks.todos.append(todo);
        return answers::data(tasks.todoJson(todo, call.account));
    }, guard);
    router.add("PATCH", base + QStringLiteral("/todos/{id}"), [&tasks](ApiCall &call) {
        QJsonObject holder;
        QJsonObject *todo = todoOf(tasks, call, holder);
        if (!todo)
            return missing(QStringLiteral("task"));
        QString problem;
        if (!tasks.apply(*todo, call.body, problem))
            return answers::fieldError(problem, QStringLiteral("The %1 is not valid.").arg(problem));
        store(tasks, *todo);
        return answers::data(tasks.todoJson(*todo, call.account));
    }, guard);
    router.add("DELETE", base + QStringLiteral("/todos/{id}"), [&tasks](ApiCall &call) {
        QJsonObject holder;
        if (!todoOf(tasks, call, holder))
            return missing(QStringLiteral("task"));
        // `holder` is a copy, so the position is looked up again by id; the task's update thread
        // is dropped with it.
        tasks.todos.removeAt(tasks.todoIndex(holder.value("id").toInteger()));
        tasks.updates.remove(holder.value("id").toInteger());
        return answers::noContent();
    }, guard);
}

void addChecklist(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    DemoTasks &tasks = world.tasks();
    router.add("POST", base + QStringLiteral("/todos/{id}/checklist"), [&tasks](ApiCall &call) {
        QJsonObject holder;
        QJsonObject *todo = todoOf(tasks, call, holder);
        if (!todo)
            return missing(QStringLiteral("task"));
        const QString title = call.bodyText("title").trimmed();
        if (title.isEmpty())
            return answers::fieldError(QStringLiteral("title"), QStringLiteral("The title field is required."));
        QJsonArray lines = todo->value("checklist").toArray();
        // A new line goes last with sort set to the current line count plus one, starts undone,
        // and persists only through store().
        lines.append(QJsonObject{{"id", tasks.newId()}, {"title", title}, {"is_done", false}, {"sort", lines.size() + 1}});
        todo->insert("checklist", lines);
        store(tasks, *todo);
        return answers::data(tasks.todoJson(*todo, call.account));
    }, guard);
    // Shared by PATCH (toggle) and DELETE of one checklist item, with `remove` choosing which;
    // each route holds its own copy, and every copy refers to the same tasks.
    const auto line = [&tasks](ApiCall &call, bool remove) {
        QJsonObject holder;
        QJsonObject *todo = todoOf(tasks, call, holder);
        if (!todo)
            return missing(QStringLiteral("task"));
        QJsonArray lines = todo->value("checklist").toArray();
        // The item is found by the "item" path parameter among this task's lines only; an unknown
        // id answers 404 "checklist item".
        const qsizetype index = records::indexOf(lines, call.paramInt(QStringLiteral("item")));
        if (index < 0)
            return missing(QStringLiteral("checklist item"));
        if (remove) {
            lines.removeAt(index);
        } else {
            QJsonObject item = lines.at(index).toObject();
            // A body without "done" reads as false, so such a PATCH marks the item undone.
            item.insert("is_done", call.body.value("done").toBool());
            lines.replace(index, item);
        }
        todo->insert("checklist", lines);
        store(tasks, *todo);
        return answers::data(tasks.todoJson(*todo, call.account));
    };
    router.add("PATCH", base + QStringLiteral("/todos/{id}/checklist/{item}"), [line](ApiCall &call) { return line(call, false); }, guard);
    router.add("DELETE", base + QStringLiteral("/todos/{id}/checklist/{item}"), [line](ApiCall &call) { return line(call, true); }, guard);
}

void addAttachments(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    DemoTasks &tasks = world.tasks();
    router.add("POST", base + QStringLiteral("/todos/{id}/attachments"), [&tasks](ApiCall &call) {
        QJsonObject holder;
        QJsonObject *todo = todoOf(tasks, call, holder);
        if (!todo)
            return missing(QStringLiteral("task"));
        // Only the first part named "file" that has a file name is taken, and the handler returns
        // right after it, so one request attaches one file. Its bytes go into tasks.files under a
        // new id, and its metadata goes into the task.
        for (const fake::MultipartPart &part : call.request.parts()) {
            if (part.name != QLatin1String("file") || part.fileName.isEmpty())
                continue;
            const qint64 id = tasks.newId();
            tasks.files.insert(id, part.data);
            QJsonArray attachments = todo->value("attachments").toArray();
            attachments.append(QJsonObject{{"id", id}, {"name", part.fileName}, {"size", part.data.size()},
                                           {"mime", QString::fromLatin1(part.contentType)}});
            todo->insert("attachments", attachments);
            store(tasks, *todo);
            return answers::data(tasks.todoJson(*todo, call.account));
        }
        // Reached when no part qualifies; a task the caller cannot see was already answered with
        // 404 above.
        return answers::fieldError(QStringLiteral("file"), QStringLiteral("The file field is required."));
    }, guard);
    // Gives -1 both for a task the caller cannot see and for an unknown attachment id, and leaves
    // the task in `holder` for the caller.
    const auto find = [&tasks](ApiCall &call, QJsonObject &holder) -> qsizetype {
        if (!todoOf(tasks, call, holder))
            return -1;
        return records::indexOf(holder.value("attachments").toArray(), call.paramInt(QStringLiteral("attachment")));
    };
    router.add("GET", base + QStringLiteral("/todos/{id}/attachments/{attachment}"), [&tasks, find](ApiCall &call) {
        QJsonObject holder;
        const qsizetype index = find(call, holder);
        if (index < 0)
            return missing(QStringLiteral("attachment"));
        const QJsonObject attachment = holder.value("attachments").toArray().at(index).toObject();
        // The stored bytes are sent as octet-stream whatever mime was recorded at upload.
        return answers::bytes(tasks.files.value(attachment.value("id").toInteger()), "application/octet-stream");
    }, guard);
    router.add("DELETE", base + QStringLiteral("/todos/{id}/attachments/{attachment}"), [&tasks, find](ApiCall &call) {
        QJsonObject holder;
        const qsizetype index = find(call, holder);
        if (index < 0)
            return missing(QStringLiteral("attachment"));
        QJsonArray attachments = holder.value("attachments").toArray();
        // The file id is read before removeAt drops the entry that holds it.
        tasks.files.remove(attachments.at(index).toObject().value("id").toInteger());
        attachments.removeAt(index);
        holder.insert("attachments", attachments);
        store(tasks, holder);
        return answers::data(tasks.todoJson(holder, call.account));
    }, guard);
}

void addUpdates(Router &router, DemoWorld &world, const Router::Guard &guard)
{
    DemoTasks &tasks = world.tasks();
    // Adds "mine" by comparing the author's email with the account, ignoring case, so addresses
    // differing only in letter case count as the same.
    const auto shown = [](const QJsonObject &update, const QString &account) {
        QJsonObject out = update;
        out.insert("mine", update.value("author").toObject().value("email").toString().compare(account, Qt::CaseInsensitive) == 0);
        return out;
    };
    router.add("GET", base + QStringLiteral("/todos/{id}/updates"), [&tasks, shown](ApiCall &call) {
        QJsonObject holder;
        if (!todoOf(tasks, call, holder))
            return missing(QStringLiteral("task"));
        QJsonArray list;
        // A task with no updates yields an empty array from value(), so the list is empty rather
        // than an error.
        for (const QJsonValue &update : tasks.updates.value(holder.value("id").toInteger()))
            list.append(shown(update.toObject(), call.account));
        return answers::data(list);
    }, guard);
    router.add("POST", base + QStringLiteral("/todos/{id}/updates"), [&tasks, shown](ApiCall &call) {
        QJsonObject holder;
        if (!todoOf(tasks, call, holder))
            return missing(QStringLiteral("task"));
        const QString body = call.bodyText("body").trimmed();
        if (body.isEmpty())
            return answers::fieldError(QStringLiteral("body"), QStringLiteral("The body field is required."));
        const QJsonObject update{{"id", tasks.newId()}, {"body", body}, {"author", tasks.person(call.account)}, {"created_at", now()}};
        // operator[] creates the thread on a task's first update; prepending keeps the newest
        // update first.
        QJsonArray &list = tasks.updates[holder.value("id").toInteger()];
        list.prepend(update);
        return answers::data(shown(update, call.account));
    }, guard);
    router.add("DELETE", base + QStringLiteral("/todos/{id}/updates/{update}"), [&world, &tasks](ApiCall &call) {
        QJsonObject holder;
        if (!todoOf(tasks, call, holder))
            return missing(QStringLiteral("task"));
        QJsonArray &list = tasks.updates[holder.value("id").toInteger()];
        // The update is searched only in this task's thread; an unknown id answers 404.
        const qsizetype index = records::indexOf(list, call.paramInt(QStringLiteral("update")));
        if (index < 0)
            return missing(QStringLiteral("update"));
        const QString author = list.at(index).toObject().value("author").toObject().value("email").toString();
        // The author or a manager may delete; anyone else gets 403. Visibility was checked first,
        // so a hidden task gives 404, not 403.
        if (author.compare(call.account, Qt::CaseInsensitive) != 0 && !manages(world, call))
            return answers::error(403, QStringLiteral("Only the author or a manager can remove this update."), QStringLiteral("forbidden"));
        list.removeAt(index);
        return answers::noContent();
    }, guard);
}

} // namespace

void TaskRoutes::add(Router &router, DemoWorld &world)
{
    // The same guard object is passed to every route registered below.
    const Router::Guard guard = guards::anySession(world);
    addBoards(router, world, guard);
    addGroups(router, world, guard);
    addTodos(router, world, guard);
    addChecklist(router, world, guard);
    addAttachments(router, world, guard);
    addUpdates(router, world, guard);
}

} // namespace vexlo::dev
