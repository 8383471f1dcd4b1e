/*
 * Backs the person sheet for one address and display name, and every property shares the single
 * changed signal. setApp connects to the auth notifier and watches the contacts provider; these
 * drive internal and inContacts. addContact runs added detached, which marks adding around the
 * create request and reports the outcome on the app's snack host. copy sets copied, which the
 * single-shot timer clears.
 */
#include "features/people/PersonSheetModel.h"

#include "core/auth/AuthController.h"
#include "core/platform/Clipboard.h"
#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "core/widgets/SnackHost.h"
#include "features/contacts/ContactRules.h"

#include <QLoggingCategory>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcPersonSheet, "vexlo.people.sheet")

} // namespace

PersonSheetModel::PersonSheetModel(QObject *parent) : QObject(parent)
{
    // Single-shot and restarted by each copy, so the confirmation lasts copiedMs after the last
    // one.
    m_copiedTimer.setSingleShot(true);
    m_copiedTimer.setInterval(copiedMs);
    connect(&m_copiedTimer, &QTimer::timeout, this, &PersonSheetModel::copyExpired);
}

PersonSheetModel::~PersonSheetModel() = default;

void PersonSheetModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app->auth(), nullptr, this, nullptr);
    m_app = app;
    // The old contacts watch goes before any new one, so contacts() returns null while no app is
    // set.
    m_contacts.reset();
    if (m_app) {
        connect(m_app->auth(), &Notifier::stateChanged, this, &PersonSheetModel::changed);
        // Reading the contacts loads them when they are not loaded yet.
        m_contacts = std::make_unique<ProviderWatch<ContactsNotifier>>(m_app->container(), contactsProvider, this,
                                                                        [this] { emit changed(); });
    }
    emit changed();
}

ContactsNotifier *PersonSheetModel::contacts() const
{
    return m_contacts ? m_contacts->current() : nullptr;
}

void PersonSheetModel::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    emit changed();
}

void PersonSheetModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit changed();
}

QString PersonSheetModel::shownName() const
{
    const QString name = m_name.trimmed();
    return name.isEmpty() ? m_email : name;
}

QString PersonSheetModel::domainOf(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QString() : address.mid(at + 1).toLower();
}

QString PersonSheetModel::ownAddressOf(const AuthState &session)
{
    if (session.activeEmail())
        return *session.activeEmail();
    if (session.company())
        return session.company()->email();
    return {};
}

bool PersonSheetModel::isInternal(const QString &ownAddress, const QString &address)
{
    // An empty own address makes no address internal.
    return !ownAddress.isEmpty() && domainOf(ownAddress) == domainOf(address);
}

bool PersonSheetModel::internal() const
{
    return m_app && isInternal(ownAddressOf(m_app->auth()->state()), m_email);
}

bool PersonSheetModel::inContacts() const
{
    const ContactsNotifier *list = contacts();
    return list && list->holds(m_email);
}

void PersonSheetModel::addContact()
{
    detached(added(), lcPersonSheet, "adding a contact");
}

QCoro::Task<> PersonSheetModel::added()
{
    ContactsNotifier *list = contacts();
    // Returns early while an add runs, when there are no contacts or no app, or when the person is
    // already a contact.
    if (m_adding || !list || !m_app || inContacts())
        co_return;
    const AnswerGuard live(this);
    // The outcome is the window's to show, also once the sheet has closed.
    QPointer<AppFacade> app = m_app;
    m_adding = true;
    emit changed();
    // The callback given here clears adding and announces the change.
    StartedState adding(live, [this] {
        m_adding = false;
        emit changed();
    });
    const QJsonObject fields =
        contactRules::fieldsOf(contactRules::nameForAdding(m_name, m_email), m_email, QString());
    std::optional<ApiError> refusal;
    // Only an ApiError becomes a notice: the refusal's message is shown in place of the added
    // text.
    try {
        co_await list->create(fields);
    } catch (const ApiError &error) {
        refusal = error;
    }
    if (app)
        app->snacks()->notice(refusal ? refusal->message() : app->l().personAdded());
}

void PersonSheetModel::copy()
{
    if (!m_app || !m_app->container().platform().clipboard)
        return;
    m_app->container().platform().clipboard->setText(m_email);
    m_copied = true;
    m_copiedTimer.start();
    emit changed();
}

void PersonSheetModel::copyExpired()
{
    // Stopping covers a direct call made while the timer still runs.
    m_copiedTimer.stop();
    if (!m_copied)
        return;
    m_copied = false;
    emit changed();
}

void PersonSheetModel::write()
{
    if (!m_app)
        return;
    ComposeArgs args;
    // The compose screen opens with the person's address as its to recipient.
    args.initialTo = m_email;
    m_app->navigator()->openCompose(args);
}

} // namespace vexlo
