// Times the tasks state with a board of 5,000 tasks (1,000 of them also in My work, 200
// personal tasks): loading the board's list into the state, the state work of an optimistic
// change and of its rollback, the placement of a new task, a removal with its restore, and the
// same changes end to end through the controller against the fake mail service on 127.0.0.1,
// where the server refuses, so each figure includes one local HTTP round trip and the rollback.
// Each figure is the median of several repetitions on the event loop's thread.
#include "BenchTiming.h"
#include "features/todos/TaskListEdits.h"
#include "support/ApiFailure.h"
#include "support/TasksFixture.h"

#include <QCoreApplication>
#include <QJsonArray>

using namespace vexlo;
using vexlo::bench::print;
using vexlo::bench::time;
using vexlo::test::FakeReply;
using vexlo::test::RecordedRequest;

namespace {

constexpr int boardTasks = 5000;
constexpr qint64 board = 1;

QJsonObject benchTask(qint64 id)
{
    QJsonObject task = test::taskJson(id, {{"board_id", board}, {"group_id", 11 + id % 2}, {"priority", "medium"},
                                           {"assigned_to_me", id % 5 == 0}, {"updates_count", id % 7},
                                           {"due_at", "2026-04-01T09:00:00Z"},
                                           {"assignees", QJsonArray{test::assigneeJson("ann@acme.az", "Ann")}}});
    task.insert("checklist", QJsonArray{QJsonObject{{"id", id * 10}, {"title", "Check"}, {"is_done", false}}});
    return task;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    test::TasksFixture f;
    QJsonArray onBoard;
    QJsonArray mine;
    QJsonArray personal;
    for (qint64 id = 1; id <= boardTasks; ++id) {
        onBoard.append(benchTask(id));
        if (id % 5 == 0)
            mine.append(benchTask(id));
    }
    for (qint64 id = boardTasks + 1; id <= boardTasks + 200; ++id)
        personal.append(test::taskJson(id));
    f.net.service.setRecording(false);
    f.net.on("GET", "/todos", [&](const RecordedRequest &request) {
        if (request.query.queryItemValue("scope") == "assigned")
            return FakeReply::data(mine);
        return FakeReply::data(request.query.hasQueryItem("board") ? onBoard : personal);
    });
    while (f.tasks.state().loading || !f.tasks.state().fetching.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    test::await(f.tasks.load(personalView));

    const TasksView view = TasksView::board(board);
    constexpr int runs = 15;
    print(QStringLiteral("load a board of 5,000 tasks (request, parse, state)"), runs,
          time(runs, [&] { test::await(f.tasks.load(view)); }));

    const TasksState state = f.tasks.state();
    const TodoItem middle = *state.itemOf(2500);
    const TodoItem changed = middle.copyWith(TodoItem::Changes().priority(TaskPriority::urgent));
    constexpr int many = 200;
    print(QStringLiteral("state: optimistic change + rollback"), many, time(many, [&] {
              const TasksState shown = tasklists::put(state, changed);
              const TasksState back = tasklists::put(shown, middle);
              Q_UNUSED(back);
          }));
    const TodoItem created = TodoItem::parse(benchTask(boardTasks + 500));
    print(QStringLiteral("state: placement of a new task (_insert)"), many,
          time(many, [&] { Q_UNUSED(tasklists::insert(state, created)); }));
    print(QStringLiteral("state: removal + restore at its places"), many, time(many, [&] {
              const tasklists::Placement placed = tasklists::placementOf(state, 2500);
              const TasksState dropped = tasklists::drop(state, 2500);
              Q_UNUSED(tasklists::restore(dropped, placed, middle));
          }));

    f.net.on("PATCH", "/todos/2500", FakeReply::json(422, QJsonObject{{"message", "No."}}));
    f.net.on("DELETE", "/todos/2500", FakeReply::json(422, QJsonObject{{"message", "No."}}));
    print(QStringLiteral("controller: setPriority refused (round trip + rollback)"), runs, time(runs, [&] {
              Q_UNUSED(test::failureOf(f.tasks.setPriority(middle, TaskPriority::urgent)));
          }));
    print(QStringLiteral("controller: remove refused (round trip + restore)"), runs, time(runs, [&] {
              Q_UNUSED(test::failureOf(f.tasks.remove(middle)));
          }));
    return 0;
}
