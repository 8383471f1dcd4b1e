#pragma once

#include "AppFacade.h"
#include "features/settings/ShownValue.h"
#include "features/settings/TwoFactorNotifier.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vexlo {

// The logic of the profile tab: which entries the session calls for, the manager panel's
// subtitle and the two-step value. It keeps nothing of its own: every value is read from the
// session state and `twoFactorProvider` as they are now, and changes with them. The two-step
// status is read whatever the entries are.
//   ProfileScreenModel { id: profile; app: App }   ...   visible: profile.mailboxUser
class ProfileScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // A mailbox is active: the mailbox list, storage, security and "Sign out".
    Q_PROPERTY(bool mailboxUser READ mailboxUser NOTIFY sessionChanged)
    // A company session exists, full or a co-manager's: the company group.
    Q_PROPERTY(bool companyShown READ companyShown NOTIFY sessionChanged)
    // A full company session (not a co-manager's): "Sign out of Corvane" and the manager
    // account's deletion.
    Q_PROPERTY(bool managerSession READ managerSession NOTIFY sessionChanged)
    // "Delete account": a mailbox user who is not reading a staff mailbox.
    Q_PROPERTY(bool mailboxDeletable READ mailboxDeletable NOTIFY sessionChanged)
    // "Sign out" reacts unless an authentication request runs.
    Q_PROPERTY(bool signOutReady READ signOutReady NOTIFY sessionChanged)
    // "<company label> · Manager"; empty without a company session.
    Q_PROPERTY(QString managerSubtitle READ managerSubtitle NOTIFY sessionChanged)
    // "On", "Off", or empty while the status loads or after it failed.
    Q_PROPERTY(QString twoFactorValue READ twoFactorValue NOTIFY twoFactorChanged)
public:
    explicit ProfileScreenModel(QObject *parent = nullptr);
    ~ProfileScreenModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);

    bool mailboxUser() const;
    bool companyShown() const;
    bool managerSession() const;
    bool mailboxDeletable() const;
    bool signOutReady() const;
    QString managerSubtitle() const;
    QString twoFactorValue() const;

    // "Sign out of Corvane": ends the company session at once; its outcome is not awaited.
    Q_INVOKABLE void signOutOfCorvane();
    // The two-step setup page has closed: the status is read again.
    Q_INVOKABLE void twoFactorClosed();

signals:
    void appChanged();
    void sessionChanged();
    void twoFactorChanged();

private:
    const AuthState *session() const;

    QPointer<AppFacade> m_app;
    std::unique_ptr<ShownValue<TwoFactorNotifier, TwoFactorStatus>> m_twoFactor;
};

} // namespace vexlo
