#pragma once

#include "core/api/models/TaskGroup.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vexlo {

// A task board of the company with its groups.
class TaskBoard {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString domain READ domain CONSTANT)
    Q_PROPERTY(QVariant color READ colorValue CONSTANT)
    Q_PROPERTY(QVariant openCount READ openCountValue CONSTANT)
    Q_PROPERTY(QVariant doneCount READ doneCountValue CONSTANT)
    Q_PROPERTY(bool canManage READ canManage CONSTANT)
    Q_PROPERTY(QVariantList groups READ groupsValue CONSTANT)
public:
    TaskBoard() = default;

    static TaskBoard parse(const QJsonObject &object);

    // The same board with another group list.
    TaskBoard copyWith(QList<TaskGroup> groups) const;

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &domain() const { return m_domain; }
    const std::optional<QString> &color() const { return m_color; }
    qint64 sort() const { return m_sort; }
    // None when the server did not count, which is not the same as 0.
    const std::optional<qint64> &openCount() const { return m_openCount; }
    const std::optional<qint64> &doneCount() const { return m_doneCount; }
    bool canManage() const { return m_canManage; }
    const QList<TaskGroup> &groups() const { return m_groups; }

    // Field by field: two copies of the same value compare equal.
    bool operator==(const TaskBoard &) const = default;

private:
    QVariant colorValue() const;
    QVariant openCountValue() const;
    QVariant doneCountValue() const;
    QVariantList groupsValue() const;

    qint64 m_id = 0;
    QString m_name;
    QString m_domain;
    std::optional<QString> m_color;
    qint64 m_sort = 0;
    std::optional<qint64> m_openCount;
    std::optional<qint64> m_doneCount;
    bool m_canManage = false;
    QList<TaskGroup> m_groups;
};

} // namespace vexlo
