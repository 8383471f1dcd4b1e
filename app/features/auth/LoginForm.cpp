/*
 * Runs the sign-in form: local checks on submit, placement of the session controller's error, and
 * the sign-in itself as a coroutine that is not awaited. QML wires it through setApp, and tests
 * through the service constructor. Both paths end in watch(), which relays the session's
 * stateChanged as errorsChanged. Each error getter recomputes its text from the session state on
 * every read, with nothing cached. A local message from the last submit takes precedence over the
 * server's for that field.
 */
#include "LoginForm.h"

#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/config/Env.h"
#include "core/platform/Platform.h"
#include "core/platform/UrlOpener.h"
#include "core/state/ProviderContainer.h"
#include "core/storage/SecureStore.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>

#include <exception>

namespace vexlo {

namespace {

// The order matters: place() reads index 0 as the email field and index 1 as the password field,
// and passes the whole list to shownAt.
const QStringList formFields{QStringLiteral("email"), QStringLiteral("password")};

} // namespace

QString LoginForm::emailProblem(const QString &email, const L &strings)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]{2,}$)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        return strings.loginEmailEmpty();
    if (!pattern.match(trimmed).hasMatch())
        return strings.loginEmailMalformed();
    return {};
}

QString LoginForm::passwordProblem(const QString &password, const L &strings)
{
    // The password is not trimmed: only an empty one fails, and one made of spaces passes.
    return password.isEmpty() ? strings.loginPasswordEmpty() : QString();
}

LoginForm::Placement LoginForm::place(const std::optional<ApiError> &error)
{
    if (!error)
        return {};
    // A field with no server message gets an empty string, which the getters treat as nothing to
    // show.
    Placement placement{error->field(formFields[0]).value_or(QString()),
                        error->field(formFields[1]).value_or(QString()), QString()};
    // The banner is filled only when the error does not report itself as shown at the form's
    // fields.
    if (!error->shownAt(formFields))
        placement.banner = error->message();
    return placement;
}

LoginForm::LoginForm(QObject *parent) : QObject(parent) {}

LoginForm::LoginForm(AuthController *auth, SecureStore *store, std::function<L()> strings,
                     UrlOpener *urls, QObject *parent)
    : QObject(parent), m_store(store), m_urls(urls), m_strings(std::move(strings))
{
    watch(auth);
}

void LoginForm::setApp(AppFacade *app)
{
    m_app = app;
    // With a null app, only m_app is cleared; the previous store, opener, strings and session stay
    // in use.
    if (!app)
        return;
    m_store = app->container().read(secureStoreProvider);
    m_urls = app->container().platform().urls;
    // The QPointer makes the strings fall back to a default L once the facade is destroyed,
    // instead of touching a dead object.
    m_strings = [facade = QPointer<AppFacade>(app)] { return facade ? facade->l() : L(); };
    watch(app->auth());
}

void LoginForm::watch(AuthController *auth)
{
    // This drops the old controller's connections, so its later state changes no longer reach this
    // form.
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (auth)
        connect(auth, &Notifier::stateChanged, this, &LoginForm::errorsChanged);
    // This is emitted even for a null controller, so bindings re-read and the server errors show
    // empty.
    emit errorsChanged();
}

LoginForm::Placement LoginForm::placement() const
{
    return m_auth ? place(m_auth->state().error()) : Placement{};
}

QString LoginForm::emailError() const
{
    return m_localEmail.isEmpty() ? placement().email : m_localEmail;
}

QString LoginForm::passwordError() const
{
    return m_localPassword.isEmpty() ? placement().password : m_localPassword;
}

QString LoginForm::bannerError() const
{
    return placement().banner;
}

QString LoginForm::siteHost()
{
    return Env::siteOrigin().host();
}

void LoginForm::openSite(const QString &path) const
{
    if (!m_urls)
        return;
    QUrl url = Env::siteOrigin();
    // A path without a leading slash gets one, so "pricing" becomes "/pricing". setPath replaces
    // whatever path the origin had.
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    m_urls->openUrl(url);
}

void LoginForm::setMode(LoginMode mode)
{
    if (mode == m_mode)
        return;
    // Clearing the error keeps a failure from the previous mode from showing under the new one.
    if (m_auth)
        m_auth->clearError();
    m_mode = mode;
    emit modeChanged();
}

bool LoginForm::submit(const QString &email, const QString &password)
{
    const L strings = m_strings ? m_strings() : L();
    m_localEmail = emailProblem(email, strings);
    m_localPassword = passwordProblem(password, strings);
    // This is emitted before the early returns, so the local messages show even when submit
    // refuses. A passing field's earlier message is cleared here too.
    emit errorsChanged();
    if (!m_localEmail.isEmpty() || !m_localPassword.isEmpty() || !m_auth)
        return false;
    // A second Enter while the first sign-in runs would start another one.
    if (m_auth->state().busy())
        return false;

    const QString address = email.trimmed();
    // The mode and address are copied into the coroutine's parameters, so switching the mode
    // during the sign-in does not change the request.
    const LoginMode mode = m_mode;
    [](QPointer<LoginForm> self, QPointer<AuthController> auth, LoginMode mode, QString address,
       QString password) -> QCoro::Task<> {
        try {
            if (mode == LoginMode::corvane) {
                co_await auth->loginWithCorvane(address, password);
            } else {
                const QString device = Env::deviceName();
                co_await auth->login(address, password, device);
            }
        } catch (const std::exception &error) {
            // A failure is only logged; attemptFinished still follows, so the screen can leave its
            // waiting state.
            qWarning("sign-in ended with a failure: %s", error.what());
        }
        if (self)
            emit self->attemptFinished();
    }(this, m_auth, mode, address, password);
    return true;
}

void LoginForm::prefill()
{
    if (!m_store)
        return;
    // A failed read is logged and dropped; prefilled is emitted only while the form exists and an
    // address was found.
    [](QPointer<LoginForm> self, SecureStore *store) -> QCoro::Task<> {
        std::optional<QString> address;
        try {
            address = co_await store->readEmail();
        } catch (const std::exception &error) {
            qWarning("stored address not read: %s", error.what());
        }
        if (self && address)
            emit self->prefilled(*address);
    }(this, m_store);
}

} // namespace vexlo
