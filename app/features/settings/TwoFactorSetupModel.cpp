/*
 * Drives the two-step setup page. setApp watches twoFactorProvider through a ShownValue, and both
 * its changes and language changes re-emit viewChanged; setOwner and takeOwner pick which owner's
 * API the actions call. start asks for an enrolment. confirm sends the typed code through
 * changeStatus and then shows the enrolment's recovery codes. disable sends the password and asks
 * the page to close. m_busy keeps these to one request at a time, and each drops its answer when
 * the model is gone. view derives the page state from the recovery codes, then the enrolment, then
 * the status.
 */
#include "features/settings/TwoFactorSetupModel.h"

#include "core/auth/ApiProviders.h"
#include "core/auth/PageOwner.h"
#include "core/platform/SecretClipboard.h"
#include "core/state/StartedState.h"
#include "core/widgets/SnackHost.h"

namespace vexlo {

namespace {

// Runs a call that changes the two-step status and gives its failure, if any; on success the
// status is read again, unless the session changed meanwhile.
QCoro::Task<std::optional<ApiError>> changeStatus(ProviderContainer &owner, VexloApi *api,
                                                  std::function<QCoro::Task<void>(VexloApi *)> call)
{
    // If the container is deleted while the call awaits, the QPointer reads null and no
    // invalidation is attempted. The generation captured before the call lets the re-read be
    // skipped when the session changed meanwhile.
    QPointer<ProviderContainer> container(&owner);
    const quint64 generation = owner.sessionGeneration();
    std::optional<ApiError> failure;
    // Only ApiError is caught and returned as a value; any other exception leaves this coroutine
    // and reaches whoever awaits it.
    try {
        QCoro::Task<void> request = call(api);
        co_await std::move(request);
    } catch (const ApiError &error) {
        failure = error;
    }
    // Invalidating twoFactorProvider makes its notifier read /2fa again, so the shown status
    // follows a successful change; a failure leaves the status as it was read.
    if (!failure && container && container->sessionGeneration() == generation)
        container->invalidate(twoFactorProvider);
    co_return failure;
}

} // namespace

TwoFactorSetupModel::TwoFactorSetupModel(QObject *parent) : QObject(parent) {}

TwoFactorSetupModel::~TwoFactorSetupModel() = default;

void TwoFactorSetupModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // Drops every connection from the old app to this model, including the lChanged one made
    // below, so a replaced app no longer triggers viewChanged.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The old container's watcher goes before anything is rebuilt; takeOwner then rebinds m_api to
    // the new container, or to an empty function when no app is set.
    m_status.reset();
    takeOwner();
    if (m_app) {
        m_status = std::make_unique<ShownValue<TwoFactorNotifier, TwoFactorStatus>>(
            m_app->container(), twoFactorProvider, this, [this] { emit viewChanged(); });
        connect(m_app, &AppFacade::lChanged, this, &TwoFactorSetupModel::viewChanged);
    }
    emit appChanged();
    emit viewChanged();
}

void TwoFactorSetupModel::setOwner(const QString &key)
{
    if (m_ownerKey == key)
        return;
    m_ownerKey = key;
    takeOwner();
    emit ownerChanged();
}

// Enrolled, confirmed and turned off for the owner the page was opened for.
void TwoFactorSetupModel::takeOwner()
{
    // With no app, m_api is an empty std::function; start, confirm and disable all return on a
    // null m_app before calling it.
    m_api = m_app ? ownerApiSource(m_app->container(), m_ownerKey) : std::function<VexloApi *()>();
}

L TwoFactorSetupModel::strings() const { return m_app ? m_app->l() : L(); }

QString TwoFactorSetupModel::view() const
{
    // Recovery codes, once shown, win over everything, then an open enrolment, then the server
    // status; so after a confirmation the status re-read reports enabled, yet view stays
    // "recovery".
    if (m_recoveryCodes)
        return QStringLiteral("recovery");
    if (m_enrollment)
        return QStringLiteral("enroll");
    if (!m_status || m_status->value().loading)
        return QStringLiteral("loading");
    const AsyncValue<TwoFactorStatus> &status = m_status->value();
    // A finished read without a value is a failure, whose message statusError gives.
    if (!status.hasValue())
        return QStringLiteral("statusError");
    return status.value->enabled() ? QStringLiteral("on") : QStringLiteral("intro");
}

QString TwoFactorSetupModel::statusError() const
{
    if (!m_status || !m_status->value().error)
        return QString();
    return m_status->value().error->message();
}

QString TwoFactorSetupModel::onText() const
{
    const L l = strings();
    // Reads 0 codes left while the status is loading or failed.
    const qint64 left = m_status && m_status->value().hasValue() ? m_status->value().value->recoveryCodesRemaining() : 0;
    return l.secOnBody() + l.secCodesLeft(left);
}

QString TwoFactorSetupModel::typeCode(const QString &text)
{
    QString digits;
    // Example: pasting "12 34-5678" keeps "123456": the space and dash are dropped and digits past
    // the sixth are ignored.
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < codeLength)
            digits.append(c);
    }
    // codeChanged fires only when the kept digits change, so typing a letter leaves bindings
    // alone; the caller still gets the filtered text to put back into the field.
    if (digits != m_code) {
        m_code = digits;
        emit codeChanged();
    }
    return digits;
}

void TwoFactorSetupModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void TwoFactorSetupModel::setError(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorChanged();
}

void TwoFactorSetupModel::start() { started(); }

QCoro::Task<> TwoFactorSetupModel::started()
{
    // A second tap while any request runs does nothing.
    if (!m_app || m_busy)
        co_return;
    // The live guard lets every step after an await check whether the model still exists before
    // touching it.
    const AnswerGuard live(this);
    QPointer<ProviderContainer> container(&m_app->container());
    const quint64 generation = container->sessionGeneration();
    setBusy(true);
    StartedState busy(live, [this] { setBusy(false); });
    setError(QString());
    // m_api is called at the tap, so the enrolment is made for the owner the page holds now.
    VexloApi *api = m_api();
    std::optional<TwoFactorEnrollment> enrollment;
    std::optional<ApiError> failure;
    try {
        enrollment = co_await api->enroll2fa();
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live)
        co_return;
    // A key issued to the account signed in before is never shown to the next one.
    if (enrollment && container && container->sessionGeneration() == generation) {
        live->m_enrollment = std::move(enrollment);
        emit live->viewChanged();
    } else if (failure) {
        live->setError(failure->message());
    }
}

void TwoFactorSetupModel::confirm() { confirmed(); }

QCoro::Task<> TwoFactorSetupModel::confirmed()
{
    // A confirmation needs an open enrolment and exactly six digits.
    if (!m_app || !m_enrollment || !canConfirm() || m_busy)
        co_return;
    const AnswerGuard live(this);
    setBusy(true);
    StartedState busy(live, [this] { setBusy(false); });
    setError(QString());
    // The code is copied into the lambda, so typing during the request cannot change what is sent.
    const QString code = m_code;
    QCoro::Task<std::optional<ApiError>> change =
        changeStatus(m_app->container(), m_api(), [code](VexloApi *api) { return api->confirm2fa(code); });
    const std::optional<ApiError> failure = co_await std::move(change);
    if (!live)
        co_return;
    if (failure) {
        live->setError(failure->message());
    } else {
        // The recovery codes shown come from the enrolment received at start, not from the
        // confirmation's answer.
        live->m_recoveryCodes = live->m_enrollment->recoveryCodes();
        emit live->viewChanged();
    }
}

void TwoFactorSetupModel::disable(const QString &password) { disabled(password); }

QCoro::Task<> TwoFactorSetupModel::disabled(QString password)
{
    if (!m_app || password.isEmpty() || m_busy)
        co_return;
    const AnswerGuard live(this);
    setBusy(true);
    StartedState busy(live, [this] { setBusy(false); });
    QCoro::Task<std::optional<ApiError>> change =
        changeStatus(m_app->container(), m_api(), [password](VexloApi *api) { return api->disable2fa(password); });
    const std::optional<ApiError> failure = co_await std::move(change);
    if (!live)
        co_return;
    // Busy ends here, before the outcome is signalled, so the page reacts to the error or close
    // with busy already false.
    busy.end();
    if (failure)
        live->setError(failure->message());
    else
        emit live->closeRequested();
}

void TwoFactorSetupModel::copyKey()
{
    if (!m_app || !m_enrollment)
        return;
    // The key leaves the model only through the SecretClipboard of secretClipboardProvider, and a
    // snack confirms the copy.
    m_app->container().read(secretClipboardProvider)->copy(m_enrollment->secret());
    m_app->snacks()->notice(strings().secKeyCopied());
}

void TwoFactorSetupModel::copyAll()
{
    if (!m_app || !m_recoveryCodes)
        return;
    // One code a line: three codes give "a\nb\nc", with no trailing newline.
    m_app->container().read(secretClipboardProvider)->copy(m_recoveryCodes->join(QLatin1Char('\n')));
    m_app->snacks()->notice(strings().secCodesCopied());
}

} // namespace vexlo
