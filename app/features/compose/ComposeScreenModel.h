#pragma once

#include "AppFacade.h"
#include "core/auth/PageOwner.h"
#include "features/compose/ComposeController.h"
#include "features/scheduled/SendTimeTarget.h"
#include "features/settings/SignatureMeta.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

class ComposeScreenModel;

// Schedules the message of one compose screen at the time its picker hands over.
class ComposeScheduleTarget : public SendTimeTarget {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit ComposeScheduleTarget(ComposeScreenModel &screen);
    QCoro::Task<QVariant> submitSendTime(QDateTime at) override;

private:
    ComposeScreenModel &m_screen;
};

// The logic of the compose screen: it holds the form of its arguments (the composeProvider
// entry, disposed when the last screen showing it goes), adds the user's signature to a
// message that does not come from a stored draft, and runs the three ways out: send (at once,
// or held back for the undo window), send later, and leave (save as draft, discard, keep
// writing).
//
// Send and Send later do not run twice at once (`busy`). What lies outside the screen goes
// through the window's snack bars and the navigator; `closeRequested` asks the screen's route
// to close. Work that ends after the screen is gone does nothing more.
class ComposeScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY inputsChanged)
    // A ComposeArgs, or a map of them (see ComposeArgs::fromMap).
    Q_PROPERTY(QVariant args READ argsValue WRITE setArgs NOTIFY inputsChanged)
    // The mailbox the form acts for: the PageOwner key its page was pushed with.
    Q_PROPERTY(QString owner READ ownerKey WRITE setOwner NOTIFY inputsChanged)
    Q_PROPERTY(vexlo::ComposeController *controller READ controller NOTIFY startedChanged)
    // What the screen shows of the form (see view()).
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    // The loaded template signature: template, fields, style, photo, logo; empty without one.
    Q_PROPERTY(QVariantMap signature READ signature NOTIFY signatureChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY viewChanged)
    Q_PROPERTY(vexlo::SendTimeTarget *scheduleTarget READ scheduleTarget CONSTANT)
public:
    explicit ComposeScreenModel(QObject *parent = nullptr);
    ~ComposeScreenModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QVariant argsValue() const { return QVariant::fromValue(m_args); }
    void setArgs(const QVariant &args);
    const ComposeArgs &args() const { return m_args; }
    const QString &ownerKey() const { return m_ownerKey; }
    void setOwner(const QString &key);

    ComposeController *controller() const { return m_controller; }
    // title, loading, loadError ({kind, message} or null), notice, error, showCc, canSend,
    // sendEnabled, scheduleEnabled, sendBusy, attachEnabled, attachments ({name, size}),
    // quoteText, subject, text, hasTo, hasBcc.
    QVariantMap view() const;
    QVariantMap signature() const;
    bool busy() const { return m_busy; }
    SendTimeTarget *scheduleTarget() const { return m_scheduleTarget; }

    // Starts the screen: holds the form, reads the undo delay, loads the signature.
    void start();

    // Send: at once, or held back for the undo window; ignored while a send runs.
    Q_INVOKABLE void send();
    QCoro::Task<> sendFlow();
    // Send later: true when the screen should now open the send-time picker with
    // `scheduleTarget`; false when a send runs or the message is not ready (the banner says why).
    Q_INVOKABLE bool beginSchedule();
    // The picker closed with a ScheduledMessage, or with nothing. Closed while the time is
    // being scheduled, the screen stays busy and finishes the scheduling itself.
    Q_INVOKABLE void scheduleFinished(const QVariant &result);
    // What leaving asks: "" closes at once, "new" and "draft" ask (the discard choice of a new
    // message or of a draft).
    Q_INVOKABLE QString leaveQuestion() const;
    // Save as draft, then close; stays (with the banner) when nothing was saved.
    Q_INVOKABLE void saveAndLeave();
    QCoro::Task<bool> saveAndLeaveFlow();
    // Adds picked files (local paths or file URLs) in order; the first too large stops with
    // its snack bar.
    Q_INVOKABLE void addFiles(const QVariantList &files);
    // The file picker could not be opened.
    Q_INVOKABLE void pickerFailed();
    Q_INVOKABLE void retryLoad();

    // Loads the primary signature of the form's mailbox into the form and the card, read
    // through that mailbox's own API while another identity is shown; any failure leaves the
    // message without one.
    QCoro::Task<> loadSignature();

    // `_bytes`: "512 B", "12 KB", "2.5 MB".
    static QString byteText(qint64 bytes);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void inputsChanged();
    void startedChanged();
    void viewChanged();
    void signatureChanged();
    // The screen's route should close; `sent` after a send or a scheduling.
    void closeRequested(bool sent);
    // A plain-text signature was put into the body: the body field shows `text`.
    void bodyFilled(const QString &text);

private:
    friend class ComposeScheduleTarget;
    ProviderContainer *container() const;
    // Whether the session's providers are the form's mailbox's: it is the active identity.
    bool ownerShown() const;
    L strings() const;
    void notice(const QString &text);
    QCoro::Task<bool> sendDirect();
    QCoro::Task<> sendWithUndo(int seconds);
    void syncScheduled();
    // No template signature: the card shows none, and the form sends none.
    void dropSignature();

    QPointer<AppFacade> m_app;
    ComposeArgs m_args;
    QString m_ownerKey;
    // The mailbox the form acts for, found from `m_ownerKey` when the screen opened.
    std::optional<PageOwner> m_owner;
    bool m_complete = false;
    bool m_started = false;
    bool m_busy = false;
    bool m_pickerGone = false; // the picker closed while its time was being scheduled
    EntryHold m_hold;
    QPointer<ComposeController> m_controller;
    ComposeScheduleTarget *m_scheduleTarget;
    std::optional<TemplateSignature> m_signature;
    QByteArray m_photo;
    QByteArray m_logo;
};

} // namespace vexlo
