/*
 * Holds the registration form's values, which QML writes through its properties, runs the local
 * checks on submit, and decides where each message shows. A field's own failed check comes first.
 * Otherwise a server message shows under the field when the session error reports itself shown at
 * the server fields, and the error goes to the banner when it does not. One signal, changed,
 * notifies every property and is re-emitted on each session state change after start().
 */
#include "features/auth/RegisterController.h"

#include "AppFacade.h"
#include "core/auth/AuthController.h"

#include <QRegularExpression>

namespace vexlo {

namespace {

// These are the only names that can carry a server message; "company" and unknown names never do.
const QStringList serverFields{QStringLiteral("name"), QStringLiteral("surname"), QStringLiteral("email"),
                               QStringLiteral("phone"), QStringLiteral("password")};

} // namespace

RegisterController::RegisterController(QObject *parent) : QObject(parent) {}

void RegisterController::start(AppFacade *app)
{
    // Without an app or a session controller nothing is wired, and every message and busy() stay
    // empty or false.
    if (!app || !app->auth())
        return;
    QPointer<AppFacade> facade(app);
    start(*app->auth(), [facade] { return facade ? facade->l() : L(); });
}

void RegisterController::start(AuthController &auth, std::function<L()> strings)
{
    m_auth = &auth;
    m_strings = std::move(strings);
    connect(&auth, &Notifier::stateChanged, this, &RegisterController::changed);
    emit changed();
}

void RegisterController::setFields(QString firstName, QString lastName, QString email, QString phone,
                                   QString company, QString password)
{
    m_firstName = std::move(firstName);
    m_lastName = std::move(lastName);
    m_email = std::move(email);
    m_phone = std::move(phone);
    m_company = std::move(company);
    m_password = std::move(password);
    emit changed();
}

bool RegisterController::busy() const { return m_auth && m_auth->state().busy(); }

QString RegisterController::bannerMessage() const
{
    if (!m_auth || !m_auth->state().error())
        return {};
    const ApiError &error = *m_auth->state().error();
    return error.shownAt(serverFields) ? QString() : error.message();
}

QString RegisterController::fieldMessage(const QString &field) const
{
    // A local check's message wins even when the server also named that field.
    if (m_checks.contains(field))
        return m_checks.value(field);
    if (!serverFields.contains(field) || !m_auth || !m_auth->state().error())
        return {};
    const ApiError &error = *m_auth->state().error();
    // A field message from the server shows only when the error as a whole belongs to the fields;
    // otherwise bannerMessage takes it.
    return error.shownAt(serverFields) ? error.field(field).value_or(QString()) : QString();
}

bool RegisterController::validate()
{
    static const QRegularExpression address(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$"));
    const L l = m_strings ? m_strings() : L();
    // Clearing first means that fields fixed since the last submit lose their old message.
    m_checks.clear();
    if (m_firstName.trimmed().isEmpty())
        m_checks.insert(QStringLiteral("name"), l.registerRequired());
    if (m_lastName.trimmed().isEmpty())
        m_checks.insert(QStringLiteral("surname"), l.registerRequired());
    const QString email = m_email.trimmed();
    if (email.isEmpty())
        m_checks.insert(QStringLiteral("email"), l.registerEmailEmpty());
    else if (!address.match(email).hasMatch())
        m_checks.insert(QStringLiteral("email"), l.registerEmailInvalid());
    // The password is measured untrimmed, in UTF-16 units: seven characters fail and eight pass.
    // Phone and company are not checked.
    if (m_password.size() < 8)
        m_checks.insert(QStringLiteral("password"), l.registerPasswordShort());
    // This is emitted even when every field passes, so earlier messages disappear from the screen.
    emit changed();
    return m_checks.isEmpty();
}

void RegisterController::submit()
{
    // The task is dropped, so QML learns the outcome only through registered, consentMissing and
    // changed.
    auto task = submitted();
    Q_UNUSED(task);
}

QCoro::Task<bool> RegisterController::submitted()
{
    // validate() runs only when wired and idle, and it emits changed itself.
    if (!m_auth || busy() || !validate())
        co_return false;
    // Consent is checked after the field checks, so field messages still show when the box is
    // unticked.
    if (!m_accepted) {
        emit consentMissing((m_strings ? m_strings() : L()).registerConsent());
        co_return false;
    }
    // The controller may be destroyed while the request runs, so self is checked after the await.
    QPointer<RegisterController> self(this);
    // Trimmed values are sent, except the password, which goes as typed; phone and company may be
    // empty.
    const bool done = co_await m_auth->registerWithCorvane(m_firstName.trimmed(), m_lastName.trimmed(),
                                                           m_email.trimmed(), m_password, m_phone.trimmed(),
                                                           m_company.trimmed());
    if (done && self)
        emit self->registered();
    co_return done;
}

} // namespace vexlo
