#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

namespace vexlo {

// One line of a task's checklist. A line added locally before the server answers carries a
// negative id.
class ChecklistItem {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isDone READ isDone CONSTANT)
public:
    ChecklistItem() = default;
    ChecklistItem(qint64 id, QString title, bool isDone, qint64 sort);

    static ChecklistItem parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    const QString &title() const { return m_title; }
    bool isDone() const { return m_isDone; }
    qint64 sort() const { return m_sort; }

    // Field by field: two copies of the same value compare equal.
    bool operator==(const ChecklistItem &) const = default;

private:
    qint64 m_id = 0;
    QString m_title;
    bool m_isDone = false;
    qint64 m_sort = 0;
};

} // namespace vexlo
