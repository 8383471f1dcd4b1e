#pragma once

#include "core/api/BoardList.h"
#include "core/api/models/TaskAssignee.h"
#include "core/api/models/TaskBoard.h"
#include "core/api/models/TaskGroup.h"
#include "core/api/models/TaskPriority.h"
#include "core/api/models/TaskStatus.h"
#include "core/api/models/TodoItem.h"
#include "core/api/TodoChanges.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "features/todos/TasksState.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class Clock;
class ProviderContainer;
class VexloApi;

// The optional fields of a new task.
struct NewTaskFields {
    QList<TaskAssignee> assignees{};
    std::optional<QDateTime> dueAt{};
    std::optional<QString> note{};
    std::optional<TaskPriority> priority{};
    std::optional<QDateTime> startAt{};
};

// What the edit sheet sends. Priority, start and due are always compared with the task:
// a none given for a task that has one clears it. Status and group count only when given;
// title and note are sent whenever given.
struct TaskEditFields {
    std::optional<QList<TaskAssignee>> assignees{};
    std::optional<QDateTime> dueAt{};
    std::optional<qint64> groupId{};
    std::optional<QString> note{};
    std::optional<TaskPriority> priority{};
    std::optional<QDateTime> startAt{};
    std::optional<TaskStatus> status{};
    std::optional<QString> title{};
};

// Owns every task, board and group the task screens show (TasksState): the board list with
// the managed domains and the open personal count, one loaded list per view, and the tasks
// opened from outside the lists. Carries out every task, checklist, attachment, board and
// group change.
//
// Identity: a change of the session key rebuilds the state (initial state, new generation,
// board list loaded again). Every answer, of a load or of a change, that arrives after a
// rebuild is dropped: nothing of one identity reaches the next. Two loads of one view carry a
// sequence number, and an answer older than one already applied is dropped.
//
// Loads and changes overlap: the server can read a list (or the board list) before it applies
// a change. So a change stays shown from the moment it is made until its own answer settles
// it, whatever loads answer meanwhile: a change still out is laid over every load that
// answers, and a change the server answered is laid over the loads sent before its answer.
//
// Changes of one property are optimistic: shown at once, replaced by the server's copy, and
// undone when the server refuses or answers in a shape it cannot read (the ApiError is then
// thrown on). Creating and editing a
// task, attachments and every board and group change wait for the server first.
class TasksController : public StateNotifier<TasksState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(vexlo::TasksState state READ state NOTIFY stateChanged)
public:
    // What the controller works with; each must outlive it.
    struct Services {
        std::function<VexloApi *()> api;                  // read at each request
        std::function<std::optional<QString>()> token;    // the token override of task calls
        const Clock &clock;
        std::function<L()> strings;                       // the texts in force
    };

    // Starts in the initial state and loads the board list right after the current event.
    explicit TasksController(Services services, QObject *parent = nullptr);

    // A new identity: the initial state, a new generation, the board list loaded again right
    // after the current event. The temporary checklist ids keep counting down.
    void rebuild();
    quint64 generation() const { return m_generation; }

    // --- Loading ------------------------------------------------------------------------------

    // The boards, the managed domains and the open personal count; then My work when there are
    // boards and My work is neither loaded nor on its way. A refusal becomes the state's error.
    QCoro::Task<> loadBoards();
    // Loads or reloads one list. A failed first load stores its error per view; a failed
    // reload keeps the list and stores nothing. Completes normally on a refusal.
    QCoro::Task<> load(TasksView view);
    // A list coming into view: loads or reloads it as load() does, unless its first load is
    // on its way already (then nothing more is asked, and this ends at once).
    QCoro::Task<> loadShown(TasksView view);

    // --- Tasks --------------------------------------------------------------------------------

    // The current copy of a task (TasksState::itemOf).
    std::optional<TodoItem> itemById(qint64 id) const { return state().itemOf(id); }
    // Keeps a task opened from outside the lists, so its detail follows changes; a task the
    // state holds already is replaced by it.
    void adopt(const TodoItem &task);

    using NewTask = NewTaskFields;
    // Creates a task on the server, then places it in the loaded lists it belongs to.
    QCoro::Task<TodoItem> add(QString title, std::optional<qint64> boardId,
                              std::optional<qint64> groupId, TaskStatus status, NewTask more = {});

    using TaskEdit = TaskEditFields;
    // Sends what differs from `task` (the copy the caller holds), then shows the server's copy.
    QCoro::Task<> edit(TodoItem task, TaskEdit changes);

    // Drops the task everywhere at once; a refusal puts it back at its places.
    QCoro::Task<> remove(TodoItem task);
    // Done when the given copy has no done time, else to do.
    QCoro::Task<> toggle(TodoItem task);
    // No call when the status is the task's effective status already.
    QCoro::Task<> setStatus(TodoItem task, TaskStatus status);
    // No call when the priority is the task's already (none equals none).
    QCoro::Task<> setPriority(TodoItem task, std::optional<TaskPriority> priority);
    // Always calls, also for the same date.
    QCoro::Task<> setDue(TodoItem task, std::optional<QDateTime> due);
    QCoro::Task<> setStart(TodoItem task, std::optional<QDateTime> start);
    // My work follows the server's answer on whether the task is assigned to the user.
    QCoro::Task<> setAssignees(TodoItem task, QList<TaskAssignee> assignees);
    // Takes off every assignee with that address, ignoring letter case.
    QCoro::Task<> removeAssignee(TodoItem task, QString email);
    // No call when the task is in that group already.
    QCoro::Task<> moveToGroup(TodoItem task, qint64 groupId);

    // Checklist lines, shown at once. A new line carries a temporary negative id until the
    // server's copy arrives; a refusal removes it. A refused removal appends the line at the
    // end again; a refused toggle puts the given line back.
    QCoro::Task<> addChecklistItem(qint64 taskId, QString title);
    QCoro::Task<> removeChecklistItem(qint64 taskId, ChecklistItem item);
    QCoro::Task<> toggleChecklistItem(qint64 taskId, ChecklistItem item);

    // Streams the file from disk in the field "file" under `fileName`. A file that cannot be
    // read fails with an ApiError before any request.
    QCoro::Task<> uploadAttachment(qint64 taskId, QString path, QString fileName);
    QCoro::Task<> removeAttachment(qint64 taskId, qint64 attachmentId);

    // The local count of a task's updates moved by `delta`, never below 0; no server call.
    void bumpUpdates(qint64 taskId, qint64 delta);

    // --- Boards and groups (server first) -----------------------------------------------------

    // The created board, appended to the end of the boards.
    QCoro::Task<TaskBoard> addBoard(QString name, std::optional<QString> domain);
    // A rename never empties the board's groups.
    QCoro::Task<> renameBoard(TaskBoard board, QString name);
    // Removes the board and its list; My work and loose tasks keep theirs until reloaded.
    QCoro::Task<> deleteBoard(TaskBoard board);
    // The created group, appended to its board's groups.
    QCoro::Task<TaskGroup> addGroup(TaskBoard board, QString name, QString color);
    // Sends the name and the colour that are given; keeps the old colour when the server
    // answers without one.
    QCoro::Task<> updateGroup(TaskGroup group, std::optional<QString> name,
                              std::optional<QString> color);
    // Moves the group's tasks in the loaded board list to the first remaining group at once,
    // then loads the board's list again.
    QCoro::Task<> deleteGroup(TaskGroup group);

private:
    // What a continuation checks before it touches the state: this controller lives, is not
    // disposed and has not been rebuilt since the step started.
    AnswerGuard<TasksController> answering();

    VexloApi *api() const { return m_services.api(); }
    std::optional<QString> token() const { return m_services.token(); }

    QCoro::Task<QList<TodoItem>> fetch(TasksView view);

    void put(const TodoItem &task);
    using StateChange = std::function<TasksState(const TasksState &)>;
    using TaskChange = std::function<TodoItem(const TodoItem &)>;
    // The change of one task, for whichever state holds it.
    static StateChange changeOf(qint64 taskId, TaskChange change);
    // A change shown before the server has answered it: laid over every load that answers
    // until it is settled or released. Gives its handle.
    quint64 hold(StateChange change);
    // Shows the change at once and holds it.
    quint64 show(StateChange change);
    // A change that ended without an answer to show (refused): no longer held.
    void release(quint64 held);
    // A change the server has answered: shown, and laid over the loads sent before this
    // (settledOver); it takes the place of the change `held` (0: none) that was shown so far.
    void settle(StateChange change, quint64 held = 0);
    // The server's copy of a changed task in place; with `followMine`, My work following
    // whether it is assigned to the user.
    void settle(const TodoItem &answer, bool followMine = false, quint64 held = 0);
    // `read`, what load `serial` brought, with every change held for that load laid over it in
    // the order they were shown.
    TasksState settledOver(quint64 serial, TasksState read) const;
    // What the board list `list`, read by load `serial`, changes in the state: its boards with
    // the changes held for that load laid over them, the managed domains, the open personal count.
    TasksState::Change boardListRead(quint64 serial, const BoardList &list) const;
    // A load is sent: its number, out until loadEnded.
    quint64 loadSent();
    // Load `serial` has answered or failed; once no load is out, only changes still on their
    // way are held.
    void loadEnded(quint64 serial);
    // The current copy with the change applied, when the state holds the task.
    void mutate(qint64 taskId, const std::function<TodoItem(const TodoItem &)> &change);
    // The counts of the board list again, without waiting; failures are ignored.
    void refreshCounts();
    QCoro::Task<> runRefreshCounts();
    // Shows `previous` with `change` applied, sends `changes`, then shows the server's copy; a
    // refusal puts `previous` back.
    QCoro::Task<> patch(TodoItem previous, TaskChange change, TodoChanges changes, bool followMine = false,
                        bool counts = false);
    // The due time (`due`) or the start time set or cleared.
    QCoro::Task<> setTime(TodoItem task, std::optional<QDateTime> moment, bool due);
    // The task the caller passed, or the state's newer copy of it.
    TodoItem currentOf(const TodoItem &task) const { return itemById(task.id()).value_or(task); }

    Services m_services;
    quint64 m_generation = 0;
    qint64 m_nextTempId = -1;
    quint64 m_loadSerial = 0;
    QHash<TasksView, quint64> m_appliedLoad; // per view, the newest load whose answer was applied
    // A change kept for the loads: while `afterLoad` is none it is still on its way and goes
    // over every load; once answered, over the loads up to `afterLoad` (sent before the answer).
    struct HeldChange {
        quint64 id = 0;
        std::optional<quint64> afterLoad;
        StateChange change;
    };
    QSet<quint64> m_loadsOut;  // the loads sent and not yet answered
    QList<HeldChange> m_held;  // in the order they were shown
    quint64 m_lastHeld = 0;
};

// The token override of task calls (tasksToken) of the container's session at the moment of
// each call.
std::function<std::optional<QString>()> tasksTokenSource(ProviderContainer &container);

// The task state of the signed-in identity, for the whole process; rebuilt at each change of
// the session key.
extern const Provider<TasksController> todosProvider;

} // namespace vexlo
