#pragma once

#include "core/api/models/TaskUpdate.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "l10n/L.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class TasksController;
class VexloApi;

using TaskUpdateFeed = AsyncValue<QList<TaskUpdate>>;

// The updates (comments) of one task, newest first as the server lists them. Loads when it is
// built; adding puts the new update in front, removing takes it out at once and puts the list
// back when the server refuses. Both move the task's local count of updates once the server
// confirmed, also when the feed was closed meanwhile (not after a change of identity). Every
// other effect of an answer that arrives after the entry was disposed is dropped.
class TaskUpdatesController : public StateNotifier<TaskUpdateFeed> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QVariantList updates READ updates NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
public:
    struct Services {
        std::function<VexloApi *()> api;
        std::function<std::optional<QString>()> token;
        std::function<TasksController *()> tasks;
        std::function<L()> strings;
    };

    TaskUpdatesController(qint64 taskId, Services services, QObject *parent = nullptr);

    qint64 taskId() const { return m_taskId; }
    bool loading() const { return state().loading; }
    QVariantList updates() const;
    QString errorMessage() const { return state().error ? state().error->message() : QString(); }

    // The feed from the server; a failure becomes the state's error.
    QCoro::Task<> load();
    // Throws the server's refusal on, changing nothing.
    QCoro::Task<> add(QString body);
    // Throws the server's refusal on after putting the update back in its place.
    QCoro::Task<> remove(TaskUpdate update);

private:
    qint64 m_taskId;
    Services m_services;
    quint64 m_request = 0;
};

// One feed per task id; rebuilt for every session. The screen that shows it invalidates its
// entry when it closes.
extern const Family<TaskUpdatesController, qint64> taskUpdatesProvider;

} // namespace vexlo
