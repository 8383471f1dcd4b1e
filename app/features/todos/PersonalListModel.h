#pragma once

#include "core/api/models/TodoItem.h"
#include "features/todos/TaskListModel.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace vexlo {

// What the personal list shows: the user's tasks without a board, one section per effective
// status that some task has (not started, working on it, stuck, done), each headed by the
// status's label and its count.
class PersonalListModel : public TaskListModel {
    Q_OBJECT
    QML_ELEMENT
    // "skeleton", "error", "empty" or "list".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    // One map per status that occurs, in order: status, header, tasks.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
public:
    explicit PersonalListModel(QObject *parent = nullptr) : TaskListModel(parent) {}

    QString phase() const { return m_phase; }
    QVariantList sections() const { return m_sections; }
    QVariant error() const { return m_error; }

    // The summary line of a row: {text, overdue}.
    Q_INVOKABLE QVariantMap summaryOf(const QVariant &task) const;
    // The due part ("Overdue · " in front when overdue, then the date) and the trimmed note,
    // each when there is one, joined by " · ".
    static QString summary(const TodoItem &task, const L &l, const QDateTime &now);
    // The sections of a list, in status order.
    static QVariantList sectionsOf(const QList<TodoItem> &tasks, const L &l);

signals:
    void changed();

protected:
    std::optional<TasksView> followedView() const override { return personalView; }
    void refresh() override;

private:
    QString m_phase = QStringLiteral("skeleton");
    QVariantList m_sections;
    QVariant m_error;
};

} // namespace vexlo
