/*
 * Holds what a contact sheet has typed and runs its save or delete through ContactsNotifier. save
 * and remove start saved and removed without awaiting them; both clear old messages, then run
 * checks that the page's owner is still the active identity, marks the form busy for the request
 * and turns an ApiError into field or general messages. done is emitted only after a request the
 * service accepted, and only while the form still exists.
 */
#include "features/contacts/ContactEditForm.h"

#include "core/auth/AuthController.h"
#include "core/auth/PageOwner.h"
#include "core/i18n/LNotifier.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/contacts/ContactRules.h"
#include "features/contacts/ContactsNotifier.h"

#include <QLoggingCategory>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcContactForm, "vexlo.contacts.form")

} // namespace

ContactEditForm::ContactEditForm(QObject *parent) : QObject(parent) {}

void ContactEditForm::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    // The container follows the facade; attach sets it without one.
    m_container = app ? &app->container() : nullptr;
    emit changed();
}

void ContactEditForm::attach(ProviderContainer &container)
{
    m_container = &container;
}

void ContactEditForm::setFields(qint64 contactId, QString name, QString email, QString phone)
{
    m_contactId = contactId;
    m_name = std::move(name);
    m_email = std::move(email);
    m_phone = std::move(phone);
    emit changed();
}

void ContactEditForm::save()
{
    detached(saved(), lcContactForm, "saving a contact");
}

void ContactEditForm::remove()
{
    detached(removed(), lcContactForm, "deleting a contact");
}

QCoro::Task<> ContactEditForm::saved()
{
    // A press while a request runs, or before a container is set, is dropped.
    if (m_busy || !m_container)
        co_return;
    clearMessages();
    // A bad address is reported locally and never sent to the service.
    if (!contactRules::isValidAddress(m_email)) {
        m_emailError = m_container->read(lProvider)->state().contactsBadAddress();
        emit changed();
        co_return;
    }
    co_await run(false);
}

QCoro::Task<> ContactEditForm::removed()
{
    // Deleting a new contact (id 0) does nothing.
    if (m_busy || !m_container || !editing())
        co_return;
    clearMessages();
    co_await run(true);
}

QCoro::Task<> ContactEditForm::run(bool deleting)
{
    // The session's contacts are its owner's only while it is the active identity.
    const AuthState session = m_container->read(authControllerProvider)->state();
    const std::optional<PageOwner> owner = PageOwner::find(session, m_owner);
    // An empty owner skips the check; a named owner that is missing or not active ends the run
    // silently, before busy is set.
    if (!m_owner.isEmpty() && !(owner && owner->activeIn(session)))
        co_return;
    const AnswerGuard live(this);
    ContactsNotifier *contacts = m_container->read(contactsProvider);
    m_busy = true;
    emit changed();
    // The lambda clears busy; `live` is passed in, since the form may be destroyed while the
    // request runs.
    StartedState busy(live, [this] {
        m_busy = false;
        emit changed();
    });
    std::optional<ApiError> refusal;
    try {
        if (deleting) {
            co_await contacts->remove(m_contactId);
        } else {
            const QJsonObject fields = contactRules::fieldsOf(m_name, m_email, m_phone);
            if (editing())
                co_await contacts->update(m_contactId, fields);
            else
                co_await contacts->create(fields);
        }
    } catch (const ApiError &error) {
        refusal = error;
    }
    // Nothing is touched once the form is gone.
    if (!live)
        co_return;
    if (refusal)
        live->showRefusal(*refusal);
    // Busy is cleared after the refusal messages are set, so the changed signal it emits shows
    // them.
    busy.end();
    if (!refusal)
        emit live->done();
}

void ContactEditForm::clearMessages()
{
    m_nameError.clear();
    m_emailError.clear();
    m_phoneError.clear();
    m_error.clear();
}

void ContactEditForm::showRefusal(const ApiError &error)
{
    // An error naming none of the three fields goes to the general line; otherwise each field gets
    // its message or an empty one.
    if (!error.shownAt({QStringLiteral("name"), QStringLiteral("email"), QStringLiteral("phone")})) {
        m_error = error.message();
        return;
    }
    m_nameError = error.field(QStringLiteral("name")).value_or(QString());
    m_emailError = error.field(QStringLiteral("email")).value_or(QString());
    m_phoneError = error.field(QStringLiteral("phone")).value_or(QString());
}

} // namespace vexlo
