#pragma once

#include "AppFacade.h"
#include "core/widgets/SnackHost.h"
#include "features/todos/TaskUpdatesController.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

// The updates section of a task's detail: reads the task's feed (taskUpdatesProvider) and lets
// it go when the section ends, so each opening loads it afresh; sends and deletes updates. An update
// can be deleted when it is the user's own or when the user manages the task's board.
// `sending` keeps a second send from starting while one runs; a refused send keeps the text
// (`sent` is emitted only after a success) and tells the refusal on the snack host taken when
// it started.
class TaskUpdatesFeed : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY feedChanged)
    Q_PROPERTY(qint64 taskId READ taskId WRITE setTaskId NOTIFY feedChanged)
    Q_PROPERTY(bool manages READ manages WRITE setManages NOTIFY managesChanged)
    Q_PROPERTY(vexlo::TaskUpdatesController *feed READ feed NOTIFY feedChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
public:
    explicit TaskUpdatesFeed(QObject *parent = nullptr) : QObject(parent) {}
    ~TaskUpdatesFeed() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    qint64 taskId() const { return m_taskId; }
    void setTaskId(qint64 id);
    bool manages() const { return m_manages; }
    void setManages(bool manages);
    TaskUpdatesController *feed() const { return m_feed; }
    bool sending() const { return m_sending; }

    // `update`: a TaskUpdate.
    Q_INVOKABLE bool canDelete(const QVariant &update) const;
    // Sends the trimmed text; blanks and a send while one runs do nothing.
    Q_INVOKABLE void send(const QString &text, vexlo::SnackHost *snacks);
    Q_INVOKABLE void remove(const QVariant &update, vexlo::SnackHost *snacks);
    // Loads the feed again.
    Q_INVOKABLE void retry();

    QCoro::Task<> sendNow(QString text, QPointer<SnackHost> snacks);

signals:
    void feedChanged();
    void managesChanged();
    void sendingChanged();
    void sent();

private:
    void attach();
    void release();

    QPointer<AppFacade> m_app;
    qint64 m_taskId = 0;
    bool m_manages = false;
    bool m_sending = false;
    QPointer<TaskUpdatesController> m_feed;
};

} // namespace vexlo
