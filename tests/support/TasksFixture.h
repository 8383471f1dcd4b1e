#pragma once

#include "features/todos/TasksController.h"
#include "support/ApiFixture.h"
#include "support/Await.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace vexlo::test {

// A task as the server sends it: the given fields with the id, a title and a status.
inline QJsonObject taskJson(qint64 id, QJsonObject fields = {})
{
    fields.insert(QStringLiteral("id"), id);
    if (!fields.contains(QStringLiteral("title")))
        fields.insert(QStringLiteral("title"), QStringLiteral("Task %1").arg(id));
    if (!fields.contains(QStringLiteral("status")))
        fields.insert(QStringLiteral("status"), QStringLiteral("todo"));
    return fields;
}

inline TodoItem taskOf(qint64 id, QJsonObject fields = {}) { return TodoItem::parse(taskJson(id, std::move(fields))); }

inline QJsonObject groupJson(qint64 id, qint64 board, const QString &name, const QString &color)
{
    return QJsonObject{{"id", id}, {"board_id", board}, {"name", name}, {"color", color}, {"sort", id}};
}

inline QJsonObject assigneeJson(const QString &email, const QString &name)
{
    return QJsonObject{{"email", email}, {"name", name}};
}

// One line per task of every loaded list (in load order) and of the loose tasks, with every
// field a change may touch: what a refused change must leave as it found it.
inline QString snapshot(const TasksState &state)
{
    const auto line = [](const TodoItem &task) {
        QStringList people;
        for (const TaskAssignee &assignee : task.assignees())
            people.append(assignee.email());
        QStringList lines;
        for (const ChecklistItem &item : task.checklist())
            lines.append(QStringLiteral("%1:%2:%3").arg(item.id()).arg(item.title()).arg(item.isDone()));
        const auto when = [](const std::optional<QDateTime> &moment) {
            return moment ? moment->toUTC().toString(Qt::ISODate) : QStringLiteral("-");
        };
        return QStringLiteral("%1 %2 s=%3 done=%4 p=%5 due=%6 start=%7 g=%8 [%9] {%10} u=%11 a=%12")
            .arg(task.id())
            .arg(task.title())
            .arg(int(task.status()))
            .arg(when(task.doneAt()))
            .arg(task.priority() ? int(*task.priority()) : -1)
            .arg(when(task.dueAt()))
            .arg(when(task.startAt()))
            .arg(task.groupId().value_or(-1))
            .arg(people.join(','))
            .arg(lines.join(','))
            .arg(task.updatesCount())
            .arg(task.attachments().size());
    };
    QStringList out;
    for (const auto &[view, items] : state.lists) {
        out.append(QStringLiteral("view mine=%1 board=%2").arg(view.mine).arg(view.boardId.value_or(-1)));
        for (const TodoItem &task : items)
            out.append(QStringLiteral("  ") + line(task));
    }
    QList<qint64> ids = state.loose.keys();
    std::sort(ids.begin(), ids.end());
    for (qint64 id : ids)
        out.append(QStringLiteral("loose ") + line(state.loose.value(id)));
    return out.join('\n');
}

// A tasks controller over the real client against the fake service, with a clock the test
// holds and the token override the test sets. The service knows two boards (1 "Launch" on
// acme.az with the groups 11 and 12, 2 "Ops" on ops.az with the group 21), the managed domain
// acme.az and 2 open personal tasks; loadAll() loads My work, Personal and board 1:
//   My work:  2, 10
//   Personal: 1, 2
//   board 1:  10 (group 11), 11 (group 12), 12 (group 11, done)
struct TasksFixture {
    ApiFixture net;
    FakeClock clock;
    std::optional<QString> token;
    TasksController tasks;

    TasksFixture()
        : tasks(TasksController::Services{
              [this] { return &net.api; }, [this] { return token; }, clock, [] { return L(LEn()); }})
    {
        net.on("GET", "/boards", FakeReply::data(boardsJson(), boardsMeta()));
        net.on("GET", "/todos", [](const RecordedRequest &request) { return listFor(request); });
    }

    static QJsonArray boardsJson()
    {
        return QJsonArray{
            QJsonObject{{"id", 1}, {"name", "Launch"}, {"domain", "acme.az"}, {"open_count", 2}, {"done_count", 1},
                        {"groups", QJsonArray{groupJson(11, 1, "Plan", "#7F77DD"), groupJson(12, 1, "Build", "#1D9E75")}}},
            QJsonObject{{"id", 2}, {"name", "Ops"}, {"domain", "ops.az"}, {"can_manage", true},
                        {"groups", QJsonArray{groupJson(21, 2, "Todo", "#D85A30")}}},
        };
    }
    static QJsonObject boardsMeta() { return QJsonObject{{"managed", QJsonArray{"acme.az"}}, {"personal_open", 2}}; }

    static QJsonObject task10()
    {
        return taskJson(10, {{"board_id", 1}, {"group_id", 11}, {"assigned_to_me", true}, {"priority", "high"},
                             {"assignees", QJsonArray{assigneeJson("ann@acme.az", "Ann")}},
                             {"checklist", QJsonArray{QJsonObject{{"id", 101}, {"title", "Spec"}, {"is_done", false}},
                                                      QJsonObject{{"id", 102}, {"title", "Review"}, {"is_done", true}}}},
                             {"due_at", "2026-03-10T09:00:00Z"}, {"updates_count", 1}});
    }

    static FakeReply listFor(const RecordedRequest &request)
    {
        if (request.query.queryItemValue("scope") == "assigned")
            return FakeReply::data(QJsonArray{taskJson(2, {{"status", "doing"}, {"assigned_to_me", true}}), task10()});
        if (request.query.queryItemValue("board") == "1") {
            return FakeReply::data(QJsonArray{
                task10(), taskJson(11, {{"board_id", 1}, {"group_id", 12}}),
                taskJson(12, {{"board_id", 1}, {"group_id", 11}, {"status", "done"}, {"done_at", "2026-03-01T10:00:00Z"}})});
        }
        if (!request.query.hasQueryItem("board"))
            return FakeReply::data(QJsonArray{taskJson(1), taskJson(2, {{"status", "doing"}, {"assigned_to_me", true}})});
        return FakeReply::data(QJsonArray{});
    }

    // Scripts a refusal of the route.
    void refuse(const QByteArray &method, const QString &path, int status = 422)
    {
        net.on(method, path, FakeReply::json(status, QJsonObject{{"message", "Refused."}}));
    }

    // Waits for the board list the controller loads when it starts (and My work after it).
    void started()
    {
        QTRY_VERIFY(!tasks.state().loading);
        QTRY_VERIFY(tasks.state().fetching.isEmpty());
    }

    // Started, with My work, Personal and board 1 loaded in that order.
    void loadAll()
    {
        started();
        await(tasks.load(myWorkView));
        await(tasks.load(personalView));
        await(tasks.load(TasksView::board(1)));
        net.service.clearRequests();
    }

    TodoItem item(qint64 id) const { return *tasks.itemById(id); }
    QList<qint64> ids(const TasksView &view) const
    {
        QList<qint64> out;
        for (const TodoItem &task : tasks.state().listOf(view).value_or(QList<TodoItem>()))
            out.append(task.id());
        return out;
    }
    // The last request to a path under the API's base path.
    RecordedRequest lastTo(const QByteArray &method, const QString &path) const
    {
        RecordedRequest found;
        for (const RecordedRequest &request : net.service.requests()) {
            if (request.method == method && request.path == QStringLiteral("/api/v1") + path)
                found = request;
        }
        return found;
    }
    int count(const QByteArray &method, const QString &path) const
    {
        return net.service.count(method, QStringLiteral("/api/v1") + path);
    }
};

} // namespace vexlo::test
