/*
 * Exposes contactsProvider to QML as a body state, an error value and filtered rows, all worked
 * out again on each read from the notifier's current state. Binding waits for componentComplete,
 * so an app set earlier by QML is only stored; after that, every change of app rebinds. The
 * watch's callback and setFilter() both emit the one changed() signal, so all properties are read
 * again together.
 */
#include "features/contacts/ContactsModel.h"

#include "core/errors/ApiErrorValue.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "features/contacts/ContactRules.h"
#include "features/contacts/ContactsNotifier.h"

#include <QLoggingCategory>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcContactsScreen, "vexlo.contacts.screen")

} // namespace

ContactsModel::ContactsModel(QObject *parent) : QObject(parent) {}

ContactsModel::~ContactsModel() = default;

void ContactsModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    // Before componentComplete nothing is bound here; componentComplete() binds once all
    // properties are set.
    if (m_complete)
        bind();
    emit changed();
}

void ContactsModel::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    emit changed();
}

void ContactsModel::componentComplete()
{
    m_complete = true;
    bind();
}

void ContactsModel::bind()
{
    // The old watch is dropped before a new one is made. With no app, none is made, so contacts()
    // is null and body() reads "skeleton".
    m_contacts.reset();
    if (m_app)
        m_contacts = std::make_unique<ProviderWatch<ContactsNotifier>>(m_app->container(), contactsProvider, this,
                                                                        [this] { emit changed(); });
    emit changed();
}

ContactsNotifier *ContactsModel::contacts() const
{
    return m_contacts ? m_contacts->current() : nullptr;
}

QString ContactsModel::body() const
{
    const ContactsNotifier *list = contacts();
    // The error case is chosen only when nothing is loaded; without a notifier, or before a first
    // answer without an error, the skeleton shows.
    if (!list || !list->state().value)
        return list && list->state().error ? QStringLiteral("error") : QStringLiteral("skeleton");
    if (list->state().value->isEmpty())
        return QStringLiteral("empty");
    // The filter is applied again here, so "noResults" means the list has contacts but none match,
    // e.g. the filter "zz" over a non-empty list.
    return contactRules::filtered(*list->state().value, m_filter).isEmpty() ? QStringLiteral("noResults")
                                                                            : QStringLiteral("list");
}

QVariant ContactsModel::error() const
{
    const ContactsNotifier *list = contacts();
    return list ? errorStateValue(list->state().error) : QVariant();
}

QVariantList ContactsModel::rows() const
{
    QVariantList rows;
    const ContactsNotifier *list = contacts();
    if (!list || !list->state().value)
        return rows;
    for (const Contact &contact : contactRules::filtered(*list->state().value, m_filter))
        rows.append(rowOf(contact));
    return rows;
}

QVariantMap ContactsModel::rowOf(const Contact &contact)
{
    // A role of only spaces counts as none. With "  " the subtitle is just the address, with no
    // trailing " · ".
    const QString role = contact.role().value_or(QString()).trimmed();
    return {
        {QStringLiteral("id"), contact.id()},
        {QStringLiteral("name"), contact.name()},
        {QStringLiteral("email"), contact.email()},
        {QStringLiteral("phone"), contact.phone().value_or(QString())},
        {QStringLiteral("title"), contact.name().isEmpty() ? contact.email() : contact.name()},
        {QStringLiteral("subtitle"), role.isEmpty() ? contact.email() : contact.email() + QStringLiteral(" · ") + role},
        {QStringLiteral("shared"), contact.isShared()},
    };
}

void ContactsModel::refresh()
{
    // With no notifier there is nothing to reload. The task is not awaited; it is handed to
    // detached() with the screen's category and a description.
    if (ContactsNotifier *list = contacts())
        detached(list->reload(), lcContactsScreen, "reloading the contacts");
}

} // namespace vexlo
