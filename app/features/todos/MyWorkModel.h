#pragma once

#include "core/api/models/TaskBoard.h"
#include "core/api/models/TodoItem.h"
#include "core/theme/AppColors.h"
#include "features/todos/TaskListModel.h"

#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace vexlo {

// What My work shows: the list assigned to the user sorted into its buckets (bucketMyWork,
// from the time of each change), only the buckets that hold tasks, each with its caption,
// caption colour and count.
class MyWorkModel : public TaskListModel {
    Q_OBJECT
    QML_ELEMENT
    // "skeleton", "error", "empty" or "list".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    // One map per bucket that holds tasks, in order: bucket, label, count, tone, tasks.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(qreal rowHeight READ rowHeight CONSTANT)
public:
    explicit MyWorkModel(QObject *parent = nullptr) : TaskListModel(parent) {}

    QString phase() const { return m_phase; }
    QVariantList sections() const { return m_sections; }
    QVariant error() const { return m_error; }
    qreal rowHeight() const;

    // Where a task comes from: {show, text, color}: nothing for a task without a board the
    // list holds; else the board's name, with " · " and the group's name when the board has
    // the task's group, and the group's colour.
    Q_INVOKABLE QVariantMap originOf(const QVariant &task) const;
    static QVariantMap origin(const TodoItem &task, const QList<TaskBoard> &boards, const AppColors &c);

    // The height of My work's wide rows at a text scale: 54 scaled, kept within 54 … 90.
    static qreal rowHeightAt(qreal textScale);

signals:
    void changed();

protected:
    std::optional<TasksView> followedView() const override { return myWorkView; }
    void refresh() override;

private:
    QString m_phase = QStringLiteral("skeleton");
    QVariantList m_sections;
    QVariant m_error;
};

} // namespace vexlo
