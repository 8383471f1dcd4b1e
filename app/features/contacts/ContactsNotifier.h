#pragma once

#include "core/api/models/Contact.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "l10n/L.h"

#include <QJsonObject>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vexlo {

class VexloApi;

// The user's address book as the mail service keeps it, in the service's order, shared
// contacts of the company directory included. Loaded for the session it was built in (the
// client sends the active mailbox's token, else the company's); a new session builds a new
// one. A reload keeps the list on screen until the answer comes; a failed one replaces it with
// the error. Only the newest request's answer is published.
class ContactsNotifier : public StateNotifier<AsyncValue<QList<Contact>>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
public:
    struct Services {
        std::function<VexloApi *()> api;
        std::function<L()> strings;
        std::function<quint64()> generation; // the container's session generation
    };

    // Loads at once.
    explicit ContactsNotifier(Services services, QObject *parent = nullptr);

    // Loads the list again, keeping the current one meanwhile.
    QCoro::Task<> reload();

    // Each change throws the service's refusal as ApiError (any other failure as the
    // unexpected-answer error) and, once accepted, reloads the list without waiting for it.
    QCoro::Task<> create(QJsonObject fields);
    QCoro::Task<> update(qint64 id, QJsonObject fields);
    QCoro::Task<> remove(qint64 id);

    // Whether the loaded list has `address` (in any letter case); false while nothing is loaded.
    bool holds(const QString &address) const;

private:
    QCoro::Task<> change(std::function<QCoro::Task<>(VexloApi &)> request);
    void reloadLater();

    Services m_services;
    quint64 m_request = 0;
};

// The contacts of the session; rebuilt for every session.
extern const Provider<ContactsNotifier> contactsProvider;

} // namespace vexlo
