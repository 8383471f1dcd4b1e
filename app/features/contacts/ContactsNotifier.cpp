/*
 * Holds the session's contact list as an AsyncValue and loads it from the mail service, starting
 * from the constructor. reload() marks the state loading while keeping the old value and publishes
 * only through its guard. create, update and remove each send one request through change(), which
 * lets a thrown error reach the caller and, on success, starts a detached reload. The provider
 * builds one per session container and reaches the API, strings and session generation through
 * callbacks holding a QPointer to that container.
 */
#include "features/contacts/ContactsNotifier.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "features/contacts/ContactRules.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcContacts, "vexlo.contacts")

using Contacts = AsyncValue<QList<Contact>>;

} // namespace

ContactsNotifier::ContactsNotifier(Services services, QObject *parent)
    : StateNotifier(Contacts{}, parent), m_services(std::move(services))
{
    reloadLater();
}

void ContactsNotifier::reloadLater()
{
    detached(reload(), lcContacts, "loading the contacts");
}

QCoro::Task<> ContactsNotifier::reload()
{
    // The counter goes up before the guard is built with a pointer to it, so a later reload
    // changes what this guard is checked against.
    ++m_request;
    const AnswerGuard live(this, m_services.generation, &m_request);
    if (!live)
        co_return;
    // A state already loading is left alone. Otherwise loading is set, the old value stays, and
    // any error is cleared.
    if (!state().loading)
        setState(Contacts{true, state().value, std::nullopt});
    VexloApi *api = m_services.api();
    std::optional<QList<Contact>> contacts;
    std::optional<ApiError> failure;
    try {
        contacts = co_await api->contacts();
    } catch (const ApiError &error) {
        failure = error;
    }
    // After the await, the guard decides whether this answer may still be published; from here on
    // the notifier is reached through live rather than this.
    if (!live)
        co_return;
    // A server's message is shown as it comes; any other failure in the list's own words.
    if (failure && failure->isConverted())
        failure = ApiError(ApiErrorKind::unknown, live->m_services.strings().contactsLoadFailed());
    // Exactly one of contacts and failure is set here, since api->contacts() either returned or
    // threw an ApiError.
    live->setState(contacts ? Contacts::of(*contacts) : Contacts::failed(*failure));
}

QCoro::Task<> ContactsNotifier::change(std::function<QCoro::Task<>(VexloApi &)> request)
{
    // Unlike reload(), this guard gets no request counter, so one change does not make another's
    // reload stale.
    const AnswerGuard live(this, m_services.generation);
    VexloApi *api = m_services.api();
    QCoro::Task<> sent = request(*api);
    // An ApiError thrown by the request leaves change() here, so the caller sees it and no reload
    // starts.
    co_await std::move(sent);
    if (live)
        live->reloadLater();
}

QCoro::Task<> ContactsNotifier::create(QJsonObject fields)
{
    std::function<QCoro::Task<>(VexloApi &)> step = [fields](VexloApi &api) { return api.createContact(fields); };
    co_await change(std::move(step));
}

QCoro::Task<> ContactsNotifier::update(qint64 id, QJsonObject fields)
{
    std::function<QCoro::Task<>(VexloApi &)> step = [id, fields](VexloApi &api) {
        return api.updateContact(id, fields);
    };
    co_await change(std::move(step));
}

QCoro::Task<> ContactsNotifier::remove(qint64 id)
{
    std::function<QCoro::Task<>(VexloApi &)> step = [id](VexloApi &api) { return api.deleteContact(id); };
    co_await change(std::move(step));
}

bool ContactsNotifier::holds(const QString &address) const
{
    return state().value && contactRules::holds(*state().value, address);
}

// Scoped to the session. Without a container, the strings are a default L() and the generation is
// 0.
const Provider<ContactsNotifier> contactsProvider{
    [](ProviderContainer &container) {
        QPointer<ProviderContainer> owner(&container);
        return new ContactsNotifier(ContactsNotifier::Services{
            [owner]() { return owner->read(apiProvider); },
            [owner] { return owner ? owner->read(lProvider)->state() : L(); },
            [owner] { return owner ? owner->sessionGeneration() : 0; },
        });
    },
    ProviderScope::session};

} // namespace vexlo
