#pragma once

#include "core/api/CompanyTaskOverview.h"
#include "features/company/OversightModel.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

class Navigator;

// The company's task overview of one domain for its manager: the tasks on all its boards
// under a filter (open, overdue, done, all), of one person when one is chosen, with each
// person's load. The manager ticks tasks done or open, changes their status (shown at once,
// then reloaded either way so the list shows what the server holds), deletes them after
// asking (reloaded only after the server has deleted) and opens their detail (reloaded when it
// closes). A load failure shows only while no list has arrived.
//   CompanyTasksModel { id: tasks; app: App; domain: "acme.az" }   ...   tasks.load()
class CompanyTasksModel : public OversightModel {
    Q_OBJECT
    QML_ELEMENT
    // "open", "overdue", "done" or "all".
    Q_PROPERTY(QString filter READ filter NOTIFY changed)
    // [{name, label}] in their order.
    Q_PROPERTY(QVariantList filters READ filters NOTIFY changed)
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY changed)
    // The chosen person's address; "" for everybody.
    Q_PROPERTY(QString person READ person NOTIFY changed)
    // "skeleton" (no list, no failure), "error" (no list, a failed load) or "list".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // One row per person (see taskoversight::personRow), in the server's order.
    Q_PROPERTY(QVariantList people READ people NOTIFY changed)
    // One row per task (see taskoversight::taskRow), in the server's order.
    Q_PROPERTY(QVariantList tasks READ tasks NOTIFY changed)
public:
    explicit CompanyTasksModel(QObject *parent = nullptr);

    const QString &filter() const { return m_filter; }
    QVariantList filters() const;
    QString filterLabel() const;
    const QString &person() const { return m_person; }
    QString area() const;
    QVariant error() const;
    QVariantList people() const;
    QVariantList tasks() const;
    // The tasks shown, in order; none before the first answer.
    const std::optional<QList<TodoItem>> &taskList() const { return m_tasks; }

    // Loads tasks, boards and people for the filter and the person.
    Q_INVOKABLE void load();
    QCoro::Task<> loaded();
    // Makes `filter` the filter and loads, also when it is the filter already.
    Q_INVOKABLE void chooseFilter(const QString &filter);
    // A person's row: chooses them, or everybody when they are the one chosen; then loads. The
    // unassigned row (no address) does nothing.
    Q_INVOKABLE void togglePerson(const QString &email);
    // The done toggle: done for an open task, "todo" for a done one.
    Q_INVOKABLE void toggle(qint64 id);
    // Sets the status of task `id` ("todo", "doing", "stuck", "done"); nothing when it has it.
    Q_INVOKABLE void setStatus(qint64 id, const QString &status);
    QCoro::Task<> statusSet(qint64 id, QString status);
    // Deletes task `id` once the manager has said yes.
    Q_INVOKABLE void remove(qint64 id);
    QCoro::Task<> removed(qint64 id);
    // Opens the detail of task `id`, handing it to the tasks state; reloads when it closes.
    Q_INVOKABLE void open(qint64 id);

protected:
    void appChanged() override;

private:
    std::optional<TodoItem> taskOf(qint64 id) const;

    QString m_filter = QStringLiteral("open");
    QString m_person;
    std::optional<QList<TodoItem>> m_tasks;
    QList<TaskBoard> m_boards;
    QList<PersonLoad> m_people;
    std::optional<ApiError> m_failure;
    std::optional<qint64> m_openDetail;
    QPointer<Navigator> m_navigator;
};

} // namespace vexlo
