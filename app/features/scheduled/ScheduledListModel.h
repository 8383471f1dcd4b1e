#pragma once

#include "AppFacade.h"
#include "core/api/models/ScheduledMessage.h"
#include "features/scheduled/SendTimeTarget.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

class ScheduledController;

// Moves one scheduled message to the time its picker hands over.
class RescheduleTarget : public SendTimeTarget {
    Q_OBJECT
    QML_ANONYMOUS
public:
    RescheduleTarget(QPointer<ScheduledController> controller, qint64 id, QObject *parent);
    QCoro::Task<QVariant> submitSendTime(QDateTime at) override;

private:
    QPointer<ScheduledController> m_controller;
    qint64 m_id;
};

// The list of the account's open scheduled messages (pending, sending or failed) as the
// scheduled screen shows it, and the actions of its panel: send now, change the time, edit in
// compose, cancel. Each action reports its outcome in a snack bar.
class ScheduledListModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    // "skeleton", "error", "empty" or "list".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // The error of the error state ({kind, message}), or undefined.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    // The failure of the last refresh above a list shown, or "".
    Q_PROPERTY(QString banner READ banner NOTIFY changed)
    // One map per open message, see rowOf().
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit ScheduledListModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QString body() const;
    QVariant error() const;
    QString banner() const;
    QVariantList rows() const;

    // What a row shows: key ("scheduled-" + id), id, recipients (the recipient line), subject,
    // subjectMissing (no summary: "Draft not found"), snippet, chips (timeOnly flags), error
    // (the failure's text or ""), tappable, avatarName, avatarEmail, message, accessible.
    static QVariantMap rowOf(const ScheduledMessage &message, const L &l);
    // The recipient line: "No recipient", the first one's name (else address), then " +" and
    // how many more.
    static QString recipientLine(const ScheduledMessage &message, const L &l);

    // The action panel of a message: title, time ("" without one), draftGone.
    Q_INVOKABLE QVariantMap panel(qint64 id) const;
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void sendNow(qint64 id);
    Q_INVOKABLE void cancel(qint64 id);
    // Opens the compose screen on the message's draft; closing it syncs the lists.
    Q_INVOKABLE void edit(qint64 id);
    // The target of the picker that changes the message's time.
    Q_INVOKABLE vexlo::SendTimeTarget *rescheduleTarget(qint64 id);
    // The picker that changed a time closed with `result` (a ScheduledMessage) or nothing.
    Q_INVOKABLE void rescheduled(const QVariant &result);

    QCoro::Task<> sendNowFlow(qint64 id);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();

private:
    ScheduledController *controller() const;
    std::optional<ScheduledMessage> find(qint64 id) const;
    void bind();

    QPointer<AppFacade> m_app;
    QPointer<ScheduledController> m_controller;
    bool m_complete = false;
};

} // namespace vexlo
