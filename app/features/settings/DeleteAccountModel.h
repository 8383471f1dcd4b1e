#pragma once

#include "AppFacade.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

// The logic of the account deletion page: the ticked confirmation, one deletion at a time
// through the session controller, the failure shown in the banner, and the mail to the
// service's support that the manager's variant offers. `manager` picks the company manager's
// account instead of the active mailbox's; it is set once, before the page shows.
//   DeleteAccountModel { id: model; app: App; manager: true }   ...   model.remove()
class DeleteAccountModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool manager READ manager WRITE setManager NOTIFY managerChanged)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY confirmedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The failure of the last deletion; empty for none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // The address of the account to delete as the session shows it now; empty for none.
    Q_PROPERTY(QString address READ address NOTIFY addressChanged)
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)
public:
    explicit DeleteAccountModel(QObject *parent = nullptr);

    // The mail to the support asking to close the hosting-provider account too: fixed
    // Azerbaijani subject and body, the account's address at its end when one is known, each
    // part percent-encoded as one URI component.
    static QString mailLink(const QString &support, const QString &address);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    bool manager() const { return m_manager; }
    void setManager(bool manager);
    bool confirmed() const { return m_confirmed; }
    // Ignored while a deletion runs.
    void setConfirmed(bool confirmed);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString address() const;
    QString supportAddress() const;

    // "Delete account permanently": nothing unless confirmed and idle. Success emits deleted();
    // a failure shows in errorText and leaves the confirmation ticked.
    Q_INVOKABLE void remove();
    QCoro::Task<> removed();
    // "Write to …": hands the mail link for the shown address to the system's mail program;
    // whether it opened is not told.
    Q_INVOKABLE void mailUs() const;

signals:
    void appChanged();
    void managerChanged();
    void confirmedChanged();
    void busyChanged();
    void errorTextChanged();
    void addressChanged();
    // The account is gone: the pages above the first one close.
    void deleted();

private:
    void setBusy(bool busy);
    void setErrorText(const QString &text);

    QPointer<AppFacade> m_app;
    bool m_manager = false;
    bool m_confirmed = false;
    bool m_busy = false;
    QString m_errorText;
};

} // namespace vexlo
