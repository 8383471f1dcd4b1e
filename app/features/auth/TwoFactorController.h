#pragma once

#include "l10n/L.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

class AppFacade;
class AuthController;
class Clock;

// The logic of the two-step screen: the six-digit code or a recovery code, the countdown of
// the pending challenge, and the hand-over to the session controller. Lives as long as the
// screen; `start` wires it to the session and reads the deadline once.
//
// The one-second timer calls tick(); tests call tick() themselves after moving their clock.
class TwoFactorController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QString recoveryCode READ recoveryCode WRITE setRecoveryCode NOTIFY changed)
    Q_PROPERTY(bool recoveryMode READ recoveryMode NOTIFY changed)
    Q_PROPERTY(bool recoveryAvailable READ recoveryAvailable NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
    Q_PROPERTY(bool countdownShown READ countdownShown NOTIFY changed)
    Q_PROPERTY(QString clock READ clock NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(int waitSeconds READ waitSeconds NOTIFY changed)
    Q_PROPERTY(bool boxesInDanger READ boxesInDanger NOTIFY changed)
    Q_PROPERTY(bool entryEnabled READ entryEnabled NOTIFY changed)
public:
    explicit TwoFactorController(QObject *parent = nullptr);

    // Wires the controller to the application's session and clock (from QML).
    Q_INVOKABLE void start(vexlo::AppFacade *app);
    // Wires it to a session and a clock; both must outlive it. The timer starts when the
    // session holds a challenge.
    void start(AuthController &auth, const Clock &clock);

    const QString &code() const { return m_code; }
    const QString &recoveryCode() const { return m_recoveryCode; }
    void setRecoveryCode(const QString &text);
    bool recoveryMode() const { return m_recoveryMode; }
    bool recoveryAvailable() const;
    bool busy() const;
    bool expired() const { return m_deadline && m_msecsLeft == 0; }
    bool countdownShown() const { return m_deadline && m_msecsLeft > 0; }
    // "04:59": the time left.
    QString clock() const { return clockText(m_msecsLeft); }
    // The session error's message; empty without an error.
    QString errorMessage() const;
    // The wait a refusal for too many attempts asks for, in whole seconds; -1 without one.
    int waitSeconds() const;
    // All six boxes turn red for any error except a network failure.
    bool boxesInDanger() const;
    bool entryEnabled() const { return !expired() && !busy(); }
    bool timerRunning() const { return m_timer.isActive(); }

    // The code as typed into the hidden field. Refused (false, code unchanged) when it holds
    // anything but digits or more than six; the sixth digit submits at once.
    Q_INVOKABLE bool typeCode(const QString &text);
    // From the main button or Enter in either field.
    Q_INVOKABLE void submit();
    QCoro::Task<> submitted();
    Q_INVOKABLE void toggleMode();
    // The back arrow: gives up the sign-in unless a submit runs.
    Q_INVOKABLE void back();
    // Computes the time left again.
    void tick();

    // "MM:SS" of a time left: whole minutes, then whole seconds, each at least two digits.
    static QString clockText(qint64 msecsLeft);
    // "Code expires in 04:59"
    Q_INVOKABLE static QString timeLeftLine(const vexlo::L &l, const QString &clock);
    // The error's message, followed by the wait sentence when there is a wait.
    Q_INVOKABLE static QString errorLine(const vexlo::L &l, const QString &message, int waitSeconds);

signals:
    void changed();
    // The code field is to take the focus.
    void focusCode();

private:
    void update();

    QPointer<AuthController> m_auth;
    const Clock *m_clock = nullptr;
    QTimer m_timer;
    QString m_code;
    QString m_recoveryCode;
    bool m_recoveryMode = false;
    std::optional<QDateTime> m_deadline;
    qint64 m_msecsLeft = 0;
};

} // namespace vexlo
