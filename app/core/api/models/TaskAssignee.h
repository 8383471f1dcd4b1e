#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

namespace vexlo {

// A person assigned to a task, or the author of a task or of an update.
class TaskAssignee {
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
public:
    TaskAssignee() = default;
    TaskAssignee(QString email, QString name);

    // "name" falls back to "email" when the server sends no name.
    static TaskAssignee parse(const QJsonObject &object);

    const QString &email() const { return m_email; }
    const QString &name() const { return m_name; }

    // Field by field: two copies of the same value compare equal.
    bool operator==(const TaskAssignee &) const = default;

private:
    QString m_email;
    QString m_name;
};

} // namespace vexlo
