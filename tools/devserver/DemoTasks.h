#pragma once

#include "DemoMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vexlo::dev {

// The company's task boards with their groups, the tasks (on boards, or personal to-dos of one
// mailbox) with checklists and attachments, and each task's updates, kept for the run. Records
// are stored in the shape the service answers with, plus "owner" on personal to-dos.
class DemoTasks {
public:
    // Invented boards, groups and tasks for the demo people; `domain` is the company's.
    static DemoTasks seeded(const QList<DemoPerson> &people, const QString &domain);

    QJsonArray boards;                // {id, name, domain, color, sort, groups}
    QJsonArray todos;
    QHash<qint64, QJsonArray> updates; // task id -> updates, newest first, with "author"
    QHash<qint64, QByteArray> files;   // attachment id -> bytes
    QList<DemoPerson> people;

    qint64 newId() { return m_nextId++; }

    // A board with its open and done counts.
    QJsonObject boardJson(const QJsonObject &board) const;
    // A task as `account` sees it: whether it is assigned to them, its first assignee, its
    // count of updates; without the owner.
    QJsonObject todoJson(const QJsonObject &todo, const QString &account) const;
    // Board tasks are seen by everyone, personal to-dos by their owner.
    bool visibleTo(const QJsonObject &todo, const QString &account) const;
    bool assignedTo(const QJsonObject &todo, const QString &account) const;
    // The person with that address (the address as name when unknown).
    QJsonObject person(const QString &email) const;
    // Applies the fields a create or an update sends; false with `problem` set when one is invalid.
    bool apply(QJsonObject &todo, const QJsonObject &fields, QString &problem) const;

    qsizetype boardIndex(qint64 id) const;
    qsizetype todoIndex(qint64 id) const;
    // The board and the index of the group with this id; board -1 when there is none.
    std::pair<qsizetype, qsizetype> groupIndex(qint64 id) const;

private:
    qint64 m_nextId = 1;
};

} // namespace vexlo::dev
