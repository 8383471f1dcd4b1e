/*
 * Drives account deletion from the settings page. setApp ties the address property to the session
 * controller's state, and setConfirmed gates the request. remove starts the removed coroutine,
 * which marks the model busy, asks the controller to delete the account, and then either emits
 * deleted or shows the failure. busy and errorText change only through their setters, which emit
 * only on a real change. mailUs builds a mailto link from the support address and the current
 * account address and hands it to the platform's URL opener.
 */
#include "features/settings/DeleteAccountModel.h"

#include "core/auth/AuthController.h"
#include "core/config/Env.h"
#include "core/errors/ApiError.h"
#include "core/platform/Platform.h"
#include "core/platform/UrlOpener.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"

#include <QUrl>

namespace vexlo {

namespace {

// The request is in the service's own language, whatever the user reads.
const QString mailSubject = QStringLiteral("Corvane hesabının silinməsi");
const QString mailBody =
    QStringLiteral("Salam! Vexlo hesabımı tətbiqdə sildim. Corvane hesabımın da bağlanmasını xahiş edirəm.");

// UTF-8, percent-encoded except letters, digits and - _ . ! ~ * ' ( ).
QString uriComponent(const QString &text)
{
    // QUrl::toPercentEncoding already keeps letters, digits and - . _ ~; the include set adds ! *
    // ' ( ). A space therefore becomes %20 and a newline %0A.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

} // namespace

DeleteAccountModel::DeleteAccountModel(QObject *parent) : QObject(parent) {}

QString DeleteAccountModel::mailLink(const QString &support, const QString &address)
{
    // The body, with the address appended after a blank line only when one is known, is encoded as
    // a single component, so an & or ? in the address cannot split the query.
    QString body = mailBody;
    if (!address.isEmpty())
        body += QStringLiteral("\n\nHesab: ") + address;
    return QStringLiteral("mailto:") + support + QStringLiteral("?subject=") + uriComponent(mailSubject)
           + QStringLiteral("&body=") + uriComponent(body);
}

void DeleteAccountModel::setApp(AppFacade *app)
{
    // Same facade: no reconnect and no signals.
    if (m_app == app)
        return;
    // Only this model's connections to the old controller are dropped, so its later state changes
    // no longer reach addressChanged.
    if (m_app)
        disconnect(m_app->auth(), nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(m_app->auth(), &AuthController::stateChanged, this, &DeleteAccountModel::addressChanged);
    emit appChanged();
    // Both signals go out even for a null facade, so bindings fall back to the empty address.
    emit addressChanged();
}

void DeleteAccountModel::setManager(bool manager)
{
    if (m_manager == manager)
        return;
    m_manager = manager;
    emit managerChanged();
    // address switches between the company's email and the active mailbox's email, so it changes
    // with manager.
    emit addressChanged();
}

void DeleteAccountModel::setConfirmed(bool confirmed)
{
    // While a deletion runs the tick cannot change, so the request that started confirmed stays
    // confirmed until it ends.
    if (m_busy || m_confirmed == confirmed)
        return;
    m_confirmed = confirmed;
    emit confirmedChanged();
}

QString DeleteAccountModel::address() const
{
    if (!m_app)
        return QString();
    const AuthState &state = m_app->auth()->state();
    // Manager: the company's email, or empty when the state has no company. Otherwise: the active
    // mailbox's email, or empty when there is none.
    if (m_manager)
        return state.company() ? state.company()->email() : QString();
    return state.activeEmail().value_or(QString());
}

QString DeleteAccountModel::supportAddress() const { return Env::supportAddress(); }

void DeleteAccountModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void DeleteAccountModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

// Starts the coroutine and returns at once; the outcome comes back only through deleted or
// errorText.
void DeleteAccountModel::remove() { removed(); }

QCoro::Task<> DeleteAccountModel::removed()
{
    // A second press while busy returns here, which keeps one deletion at a time.
    if (!m_app || !m_confirmed || m_busy)
        co_return;
    const AnswerGuard live(this);
    // The language and the controller are taken before the await, while m_app is known to be set.
    const L l = m_app->l();
    AuthController *auth = m_app->auth();
    setBusy(true);
    // busy holds the callback that clears the busy flag; the branches below either keep the flag
    // or end it.
    StartedState busy(live, [this] { setBusy(false); });
    // A failure from an earlier attempt is cleared before the new one starts.
    setErrorText(QString());
    QString failure;
    try {
        co_await auth->deleteAccount(m_manager);
    } catch (...) {
        // The keychain's own failures too: shown as the unexpected-response text.
        failure = ApiError::of(std::current_exception(), l).message();
    }
    // The page may have closed meanwhile: then nothing is left to show.
    if (!live)
        co_return;
    if (failure.isEmpty()) {
        // The pages close: the button stays busy until they have gone.
        busy.keep();
        emit live->deleted();
        co_return;
    }
    // On failure the flag is cleared and the message shown; m_confirmed is left as it was, so the
    // user can press again at once.
    busy.end();
    live->setErrorText(failure);
}

void DeleteAccountModel::mailUs() const
{
    // Without a facade, or without a URL opener on this platform, nothing happens.
    if (!m_app)
        return;
    UrlOpener *urls = m_app->container().platform().urls;
    if (!urls)
        return;
    try {
        // The address is read now, so the mail names the account the session shows at this moment;
        // any exception from building or opening the link is swallowed below.
        urls->openUrl(QUrl(mailLink(supportAddress(), address()), QUrl::StrictMode));
    } catch (...) {
        // Nothing is shown whether the mail program opened or not.
    }
}

} // namespace vexlo
