/*
 * Declares the task value used for board tasks and personal to-dos. QML reads it through CONSTANT
 * gadget properties and C++ through typed accessors. A task is never edited in place: a caller
 * builds a Changes with chained setters and copyWith returns a new task with those edits. Private
 * getters turn the optional and list members into QVariant values for the properties.
 * checklistDone is counted from the checklist each time it is read.
 */
#pragma once

#include "core/api/models/ChecklistItem.h"
#include "core/api/models/TaskAssignee.h"
#include "core/api/models/TaskAttachment.h"
#include "core/api/models/TaskPriority.h"
#include "core/api/models/TaskStatus.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vexlo {

// One task of a board, or a personal to-do.
class TodoItem {
    // Q_GADGET gives this value type properties that QML can read without it being a QObject.
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(QVariant dueAt READ dueAtValue CONSTANT)
    Q_PROPERTY(QVariant startAt READ startAtValue CONSTANT)
    Q_PROPERTY(QVariant doneAt READ doneAtValue CONSTANT)
    Q_PROPERTY(QVariant boardId READ boardIdValue CONSTANT)
    Q_PROPERTY(QVariant groupId READ groupIdValue CONSTANT)
    // The wire name: "todo", "doing", "stuck" or "done".
    Q_PROPERTY(QString status READ statusName CONSTANT)
    // The wire name, or undefined for a task without a priority.
    Q_PROPERTY(QVariant priority READ priorityName CONSTANT)
    Q_PROPERTY(bool assignedToMe READ assignedToMe CONSTANT)
    Q_PROPERTY(QVariantList assignees READ assigneesValue CONSTANT)
    Q_PROPERTY(QVariant author READ authorValue CONSTANT)
    Q_PROPERTY(qint64 updatesCount READ updatesCount CONSTANT)
    Q_PROPERTY(QVariantList checklist READ checklistValue CONSTANT)
    Q_PROPERTY(QVariantList attachments READ attachmentsValue CONSTANT)
    Q_PROPERTY(qint64 checklistDone READ checklistDone CONSTANT)
public:
    // What `copyWith` changes, named like the fields:
    //   task.copyWith(TodoItem::Changes().dueAt(when))
    //   task.copyWith(TodoItem::Changes().status(TaskStatus::done).clearPriority())
    // A field not named keeps the task's value. A clear wins over a value given for the same
    // field. New assignees also replace `assigneeEmail` and `assigneeName` with the first
    // assignee's (none for an empty list). A group id cannot be cleared.
    class Changes {
    public:
        // Each setter stores into its own optional and returns *this so calls chain; calling one
        // twice keeps the last value.
        Changes &status(TaskStatus value) { m_status = value; return *this; }
        Changes &priority(TaskPriority value) { m_priority = value; return *this; }
        // Passing false undoes an earlier clear, so a flag can be set straight from a boolean.
        Changes &clearPriority(bool clear = true) { m_clearPriority = clear; return *this; }
        Changes &dueAt(const QDateTime &value) { m_dueAt = value; return *this; }
        Changes &clearDue(bool clear = true) { m_clearDue = clear; return *this; }
        Changes &startAt(const QDateTime &value) { m_startAt = value; return *this; }
        Changes &clearStart(bool clear = true) { m_clearStart = clear; return *this; }
        Changes &doneAt(const QDateTime &value) { m_doneAt = value; return *this; }
        Changes &clearDone(bool clear = true) { m_clearDone = clear; return *this; }
        Changes &groupId(qint64 value) { m_groupId = value; return *this; }
        Changes &assignees(const QList<TaskAssignee> &value) { m_assignees = value; return *this; }
        Changes &checklist(const QList<ChecklistItem> &value) { m_checklist = value; return *this; }
        Changes &updatesCount(qint64 value) { m_updatesCount = value; return *this; }

    private:
        // copyWith reads these private fields directly; Changes has no getters.
        friend class TodoItem;
        // Empty optionals and false flags are the defaults, so a default-constructed Changes makes
        // copyWith return a copy equal to the task.
        std::optional<TaskStatus> m_status;
        std::optional<TaskPriority> m_priority;
        bool m_clearPriority = false;
        std::optional<QDateTime> m_dueAt;
        bool m_clearDue = false;
        std::optional<QDateTime> m_startAt;
        bool m_clearStart = false;
        std::optional<QDateTime> m_doneAt;
        bool m_clearDone = false;
        std::optional<qint64> m_groupId;
        // An optional list, so passing an empty list (no assignees) differs from not naming
        // assignees at all.
        std::optional<QList<TaskAssignee>> m_assignees;
        std::optional<QList<ChecklistItem>> m_checklist;
        std::optional<qint64> m_updatesCount;
    };

    TodoItem() = default;

    static TodoItem parse(const QJsonObject &object);

    TodoItem copyWith(const Changes &changes) const;

    qint64 id() const { return m_id; }
    const QString &title() const { return m_title; }
    const std::optional<QString> &note() const { return m_note; }
    const std::optional<QDateTime> &dueAt() const { return m_dueAt; }
    const std::optional<QDateTime> &startAt() const { return m_startAt; }
    const std::optional<QDateTime> &doneAt() const { return m_doneAt; }
    qint64 sort() const { return m_sort; }
    const std::optional<qint64> &boardId() const { return m_boardId; }
    const std::optional<qint64> &groupId() const { return m_groupId; }
    TaskStatus status() const { return m_status; }
    const std::optional<TaskPriority> &priority() const { return m_priority; }
    // Parsed from their own JSON keys, separately from assignees, so after parse they need not
    // match the list; only copyWith ties them to the first assignee.
    const std::optional<QString> &assigneeEmail() const { return m_assigneeEmail; }
    const std::optional<QString> &assigneeName() const { return m_assigneeName; }
    // Taken from the parsed flag; copyWith never changes it, even when the assignees change.
    bool assignedToMe() const { return m_assignedToMe; }
    const QList<TaskAssignee> &assignees() const { return m_assignees; }
    const std::optional<TaskAssignee> &author() const { return m_author; }
    // Parsed from updates_count, not from a list of updates, and changed only through Changes.
    qint64 updatesCount() const { return m_updatesCount; }
    const QList<ChecklistItem> &checklist() const { return m_checklist; }
    const QList<TaskAttachment> &attachments() const { return m_attachments; }

    // How many checklist lines are done.
    qint64 checklistDone() const;

    // Field by field: two copies of the same value compare equal.
    bool operator==(const TodoItem &) const = default;

private:
    QVariant noteValue() const;
    QVariant dueAtValue() const;
    QVariant startAtValue() const;
    QVariant doneAtValue() const;
    QVariant boardIdValue() const;
    QVariant groupIdValue() const;
    // Always gives a name, since every task has a status.
    QString statusName() const;
    QVariant priorityName() const;
    QVariantList assigneesValue() const;
    QVariant authorValue() const;
    QVariantList checklistValue() const;
    QVariantList attachmentsValue() const;

    // 0 when the JSON gives no usable id, as parse falls back to 0.
    qint64 m_id = 0;
    QString m_title;
    std::optional<QString> m_note;
    std::optional<QDateTime> m_dueAt;
    std::optional<QDateTime> m_startAt;
    std::optional<QDateTime> m_doneAt;
    // Read only from C++ through sort(); no property exposes it.
    qint64 m_sort = 0;
    std::optional<qint64> m_boardId;
    std::optional<qint64> m_groupId;
    TaskStatus m_status = TaskStatus::todo;
    std::optional<TaskPriority> m_priority;
    std::optional<QString> m_assigneeEmail;
    std::optional<QString> m_assigneeName;
    bool m_assignedToMe = false;
    QList<TaskAssignee> m_assignees;
    std::optional<TaskAssignee> m_author;
    qint64 m_updatesCount = 0;
    QList<ChecklistItem> m_checklist;
    QList<TaskAttachment> m_attachments;
};

} // namespace vexlo
