/*
 * Holds one discussion entry of a task as a value with no setters, filled by parse. QML reads it
 * through CONSTANT gadget properties; the optional author and creation time go through private
 * QVariant getters, while C++ callers use the typed accessors. mine comes from the server's own
 * flag, not from comparing the author with anyone.
 */
#pragma once

#include "core/api/models/TaskAssignee.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// One entry of a task's discussion.
class TaskUpdate {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QVariant author READ authorValue CONSTANT)
    Q_PROPERTY(bool mine READ mine CONSTANT)
    Q_PROPERTY(QVariant createdAt READ createdAtValue CONSTANT)
public:
    TaskUpdate() = default;

    static TaskUpdate parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    const QString &body() const { return m_body; }
    const std::optional<TaskAssignee> &author() const { return m_author; }
    // Written by the signed-in user.
    bool mine() const { return m_mine; }
    const std::optional<QDateTime> &createdAt() const { return m_createdAt; }

private:
    QVariant authorValue() const;
    QVariant createdAtValue() const;

    qint64 m_id = 0;
    QString m_body;
    std::optional<TaskAssignee> m_author;
    bool m_mine = false;
    std::optional<QDateTime> m_createdAt;
};

} // namespace vexlo
