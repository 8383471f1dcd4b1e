#pragma once

#include "AppFacade.h"
#include "core/api/models/TwoFactorEnrollment.h"
#include "features/settings/ShownValue.h"
#include "features/settings/TwoFactorNotifier.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vexlo {

// The logic of the two-step setup page: the status from `twoFactorProvider`, then an
// enrolment (the key to type into an authenticator app), the confirmation with a six-digit
// code, the recovery codes shown once, and turning verification off with the password. The
// key and the codes live only here and reach the clipboard only through SecretClipboard.
// Enter in the code field while a confirmation runs does nothing: one confirmation at a time.
// It acts for the owner its page hands it (`owner`), whatever is active at a tap.
//   TwoFactorSetupModel { id: model; app: App; owner: page.owner }   ...   model.view === "enroll"
class TwoFactorSetupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // Whose two-step sign-in it sets up: the PageOwner key its page was given.
    Q_PROPERTY(QString owner READ ownerKey WRITE setOwner NOTIFY ownerChanged)
    // "loading", "statusError", "intro", "on", "enroll" or "recovery".
    Q_PROPERTY(QString view READ view NOTIFY viewChanged)
    // The status failure shown in place of the views.
    Q_PROPERTY(QString statusError READ statusError NOTIFY viewChanged)
    // The "on" view's sentence with the recovery codes left.
    Q_PROPERTY(QString onText READ onText NOTIFY viewChanged)
    Q_PROPERTY(QString secret READ secret NOTIFY viewChanged)
    Q_PROPERTY(QStringList recoveryCodes READ recoveryCodes NOTIFY viewChanged)
    Q_PROPERTY(QString code READ code NOTIFY codeChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY codeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The banner above the views; empty for none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
public:
    static constexpr int codeLength = 6;

    explicit TwoFactorSetupModel(QObject *parent = nullptr);
    ~TwoFactorSetupModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    const QString &ownerKey() const { return m_ownerKey; }
    void setOwner(const QString &key);

    QString view() const;
    QString statusError() const;
    QString onText() const;
    QString secret() const { return m_enrollment ? m_enrollment->secret() : QString(); }
    QStringList recoveryCodes() const { return m_recoveryCodes.value_or(QStringList()); }
    const QString &code() const { return m_code; }
    bool canConfirm() const { return m_code.size() == codeLength; }
    bool busy() const { return m_busy; }
    const QString &errorText() const { return m_errorText; }

    // The code field's text as typed or pasted: keeps its digits 0 to 9, at most six, and
    // answers what the field is to hold.
    Q_INVOKABLE QString typeCode(const QString &text);
    // "Start setup": asks the server for a new enrolment.
    Q_INVOKABLE void start();
    // "Confirm and turn on" and Enter in the code field: nothing unless six digits are typed
    // and nothing runs.
    Q_INVOKABLE void confirm();
    // "Turn off" in the password dialog; an empty password does nothing.
    Q_INVOKABLE void disable(const QString &password);
    // "Copy": the key as received; "Copy all": the codes one a line; each says so in the
    // window's snack bar.
    Q_INVOKABLE void copyKey();
    Q_INVOKABLE void copyAll();

    QCoro::Task<> started();
    QCoro::Task<> confirmed();
    QCoro::Task<> disabled(QString password);

signals:
    void appChanged();
    void ownerChanged();
    void viewChanged();
    void codeChanged();
    void busyChanged();
    void errorChanged();
    // Verification was turned off: the page closes.
    void closeRequested();

private:
    L strings() const;
    void setBusy(bool busy);
    void takeOwner();
    void setError(const QString &text);

    QPointer<AppFacade> m_app;
    QString m_ownerKey;
    std::function<VexloApi *()> m_api; // the API of the owner its page was given
    std::unique_ptr<ShownValue<TwoFactorNotifier, TwoFactorStatus>> m_status;
    std::optional<TwoFactorEnrollment> m_enrollment;
    std::optional<QStringList> m_recoveryCodes;
    QString m_code;
    bool m_busy = false;
    QString m_errorText;
};

} // namespace vexlo
