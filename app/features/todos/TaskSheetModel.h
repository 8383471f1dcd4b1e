#pragma once

#include "AppFacade.h"
#include "core/api/models/TaskAssignee.h"
#include "core/api/models/TaskBoard.h"
#include "core/api/models/TaskPriority.h"
#include "core/api/models/TaskStatus.h"
#include "core/api/models/TodoItem.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

// The working copy of the task edit sheet, made once when the sheet opens (`start`): for an
// existing task its fields, for a new one those of the view it is added in. Nothing reaches
// the tasks state before `save`; then the sheet stays open and `busy` until the server has
// answered: `saved` closes it, a refusal keeps every value typed and chosen and shows the
// server's message in `error`.
//
// The board is the task's, else the view's (none for My work and Personal); with a board the
// group and the people can be chosen and are sent. The board itself is read once: without it
// in the loaded list there is no group to choose and the people picker gets no domain.
class TaskSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(bool boardFlag READ boardFlag NOTIFY changed)
    Q_PROPERTY(QVariant board READ boardValue NOTIFY changed)
    Q_PROPERTY(QVariant task READ taskValue NOTIFY changed)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(QVariant priority READ priorityValue WRITE setPriority NOTIFY changed)
    Q_PROPERTY(QVariant startAt READ startValue WRITE setStartAt NOTIFY changed)
    Q_PROPERTY(QVariant dueAt READ dueValue WRITE setDueAt NOTIFY changed)
    Q_PROPERTY(QVariant groupId READ groupValue WRITE setGroupId NOTIFY changed)
    Q_PROPERTY(QVariantList people READ peopleValue WRITE setPeople NOTIFY changed)
    Q_PROPERTY(bool showGroup READ showGroup NOTIFY changed)
    Q_PROPERTY(QString groupName READ groupName NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY busyChanged)
public:
    explicit TaskSheetModel(QObject *parent = nullptr) : QObject(parent) {}

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    // Makes the working copy: `task` a TodoItem or undefined for a new task, `viewBoard` the
    // board id of the view the sheet is opened from, or undefined.
    Q_INVOKABLE void start(const QVariant &task, const QVariant &viewBoard);

    bool isNew() const { return !m_task; }
    bool boardFlag() const { return m_boardId.has_value(); }
    QVariant boardValue() const { return m_board ? QVariant::fromValue(*m_board) : QVariant(); }
    QVariant taskValue() const { return m_task ? QVariant::fromValue(*m_task) : QVariant(); }
    QString status() const;
    void setStatus(const QString &status);
    QVariant priorityValue() const;
    void setPriority(const QVariant &priority);
    QVariant startValue() const { return m_start ? QVariant(*m_start) : QVariant(); }
    void setStartAt(const QVariant &when);
    QVariant dueValue() const { return m_due ? QVariant(*m_due) : QVariant(); }
    void setDueAt(const QVariant &when);
    QVariant groupValue() const { return m_groupId ? QVariant(*m_groupId) : QVariant(); }
    void setGroupId(const QVariant &id);
    QVariantList peopleValue() const;
    void setPeople(const QVariantList &people);
    bool showGroup() const { return m_boardId && m_board && !m_board->groups().isEmpty(); }
    QString groupName() const;
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }

    // Adds or edits with the trimmed title and note; false, and nothing sent, for a blank
    // title or while a save runs.
    Q_INVOKABLE bool save(const QString &title, const QString &note);
    QCoro::Task<> saveNow(QString title, QString note);

signals:
    void changed();
    void busyChanged();
    void saved();

private:
    QPointer<AppFacade> m_app;
    std::optional<TodoItem> m_task;
    std::optional<qint64> m_boardId;
    std::optional<TaskBoard> m_board;
    TaskStatus m_status = TaskStatus::todo;
    std::optional<TaskPriority> m_priority;
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_due;
    std::optional<qint64> m_groupId;
    QList<TaskAssignee> m_people;
    bool m_busy = false;
    QString m_error;
};

} // namespace vexlo
