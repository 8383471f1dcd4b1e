/*
 * Holds one board group as a value with no setters, built by parse from a JSON object or by the
 * full constructor. QML reads it through CONSTANT gadget properties. The optional color reaches
 * QML as a QVariant through the private colorValue. sort has no property, so only C++ code reads
 * it.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// A group (section) of a board.
class TaskGroup {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(qint64 boardId READ boardId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant color READ colorValue CONSTANT)
public:
    TaskGroup() = default;
    TaskGroup(qint64 id, qint64 boardId, QString name, std::optional<QString> color, qint64 sort);

    static TaskGroup parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    qint64 boardId() const { return m_boardId; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &color() const { return m_color; }
    qint64 sort() const { return m_sort; }

    // Field by field: two copies of the same value compare equal.
    bool operator==(const TaskGroup &) const = default;

private:
    QVariant colorValue() const;

    qint64 m_id = 0;
    qint64 m_boardId = 0;
    QString m_name;
    std::optional<QString> m_color;
    qint64 m_sort = 0;
};

} // namespace vexlo
