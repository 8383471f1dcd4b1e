/*
 * Runs the two-step screen, which takes either the six-digit code or a recovery code. start()
 * reads the pending challenge's deadline once, and the one-second timer recomputes the time left
 * from the injected clock. Every other property is derived on read from the session state, and all
 * share the changed signal. Codes go to the session controller through submitted(), which clears
 * the inputs afterwards depending on the mode and outcome.
 */
#include "features/auth/TwoFactorController.h"

#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"

#include <algorithm>

namespace vexlo {

namespace {

bool onlyDigits(const QString &text)
{
    // Only ASCII digits count, and an empty text passes, so typeCode accepts clearing the field.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

TwoFactorController::TwoFactorController(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TwoFactorController::tick);
}

void TwoFactorController::start(AppFacade *app)
{
    if (app && app->auth() && app->container().platform().clock)
        start(*app->auth(), *app->container().platform().clock);
}

void TwoFactorController::start(AuthController &auth, const Clock &clock)
{
    m_auth = &auth;
    m_clock = &clock;
    connect(&auth, &Notifier::stateChanged, this, &TwoFactorController::changed);
    const std::optional<TwoFactorChallenge> &challenge = auth.state().challenge();
    if (challenge) {
        // An absolute expiry wins; otherwise the deadline is now plus expiresIn seconds, so 300
        // gives five minutes from start.
        m_deadline = challenge->expiresAt() ? *challenge->expiresAt()
                                            : clock.now().addSecs(challenge->expiresIn());
        // The time left is computed before the timer's first tick; left at 0, it would read as
        // expired for the first second.
        update();
        m_timer.start();
    }
    emit changed();
    if (!m_recoveryMode)
        emit focusCode();
}

void TwoFactorController::update()
{
    if (!m_deadline || !m_clock)
        return;
    // This is clamped at zero so expired() becomes true once the deadline passes. A deadline 4 min
    // 59.4 s ahead gives 299400.
    m_msecsLeft = std::max<qint64>(0, m_clock->now().msecsTo(*m_deadline));
}

void TwoFactorController::tick()
{
    update();
    emit changed();
}

bool TwoFactorController::recoveryAvailable() const
{
    return m_auth && m_auth->state().challenge() && m_auth->state().challenge()->recoveryAvailable();
}

bool TwoFactorController::busy() const { return m_auth && m_auth->state().busy(); }

QString TwoFactorController::errorMessage() const
{
    return m_auth && m_auth->state().error() ? m_auth->state().error()->message() : QString();
}

int TwoFactorController::waitSeconds() const
{
    if (!m_auth || !m_auth->state().error())
        return -1;
    const ApiError &error = *m_auth->state().error();
    // Only a rate-limited error that carries a retry-after gives a wait; any other error gives -1.
    if (error.kind() != ApiErrorKind::rateLimited || !error.retryAfter())
        return -1;
    return int(error.retryAfter()->count());
}

bool TwoFactorController::boxesInDanger() const
{
    // A network failure leaves the boxes normal, since the code itself was not judged wrong.
    return m_auth && m_auth->state().error() && m_auth->state().error()->kind() != ApiErrorKind::network;
}

void TwoFactorController::setRecoveryCode(const QString &text)
{
    if (text == m_recoveryCode)
        return;
    m_recoveryCode = text;
    emit changed();
}

bool TwoFactorController::typeCode(const QString &text)
{
    // A refused text leaves m_code unchanged; this covers seven or more characters, a non-digit,
    // an expired challenge or a running submit.
    if (text.size() > 6 || !onlyDigits(text) || !entryEnabled())
        return false;
    if (text != m_code) {
        m_code = text;
        emit changed();
        // Retyping the same six digits does not resubmit, because only a changed text reaches
        // this.
        if (m_code.size() == 6)
            submit();
    }
    return true;
}

void TwoFactorController::submit()
{
    auto task = submitted();
    Q_UNUSED(task);
}

QCoro::Task<> TwoFactorController::submitted()
{
    // Nothing is sent once the challenge has expired, while unwired, or while a request runs.
    if (expired() || !m_auth || busy())
        co_return;
    QPointer<TwoFactorController> self(this);
    QPointer<AuthController> auth = m_auth;
    if (m_recoveryMode) {
        const QString recovery = m_recoveryCode.trimmed();
        if (recovery.isEmpty())
            co_return;
        co_await auth->submitTwoFactor({}, recovery);
        // The recovery code is cleared after every attempt, whatever its outcome.
        if (self) {
            self->m_recoveryCode.clear();
            emit self->changed();
        }
        co_return;
    }
    if (m_code.size() != 6)
        co_return;
    const QString code = m_code;
    co_await auth->submitTwoFactor(code);
    // The six-digit code is cleared and refocused only after a failure; on success it stays as
    // typed.
    if (!self || !auth || !auth->state().error())
        co_return;
    self->m_code.clear();
    emit self->changed();
    emit self->focusCode();
}

void TwoFactorController::toggleMode()
{
    if (!m_auth || busy())
        return;
    // Both inputs and the error are cleared, so nothing carries across from the other mode.
    m_auth->clearError();
    m_recoveryMode = !m_recoveryMode;
    m_code.clear();
    m_recoveryCode.clear();
    emit changed();
    if (!m_recoveryMode)
        emit focusCode();
}

void TwoFactorController::back()
{
    if (m_auth && !busy())
        m_auth->cancelTwoFactor();
}

QString TwoFactorController::clockText(qint64 msecsLeft)
{
    // Division truncates and negatives clamp to zero: 299400 gives "04:59", and 3600000 gives
    // "60:00", since minutes do not roll into hours.
    const qint64 seconds = std::max<qint64>(0, msecsLeft) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TwoFactorController::timeLeftLine(const L &l, const QString &clock)
{
    // The placeholder "{MM:SS}" in the localised sentence is replaced by the clock text.
    return l.twoFactorTimeLeft().replace(QStringLiteral("{MM:SS}"), clock);
}

QString TwoFactorController::errorLine(const L &l, const QString &message, int waitSeconds)
{
    // A negative wait means there is none, so only the message shows. With a wait of 30, "{N}"
    // becomes "30" and "{message}" becomes the message.
    if (waitSeconds < 0)
        return message;
    QString line = l.twoFactorWaitSeconds();
    line.replace(QStringLiteral("{N}"), QString::number(waitSeconds));
    return line.replace(QStringLiteral("{message}"), message);
}

} // namespace vexlo
