#pragma once

#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "features/company/DashboardData.h"

#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

class ProviderContainer;

// The manager dashboard's data (DashboardData): the company's domains joined with the hosting
// provider's usage, mailboxes, invoices and balance and the mail service's staff and to-dos.
// The first load starts when the notifier is made; afterwards only `refresh` loads again.
//
// A load refreshes the company's domains first, then asks both services at once: the account,
// the invoices, the staff, the to-dos, and the usage and mailboxes of at most six domains.
// A co-manager's session has no provider token: nothing is asked of the hosting provider.
// Single calls that fail leave their part empty, except a refusal of the company session's
// tokens (unauthorized), which fails the load with the session text: an expired session is
// never shown as a healthy, empty company.
//
// Late answers are dropped: a load publishes only while the notifier lives, the company session
// is the one it started in and no later load has started. A switch of mailbox ends nothing.
class DashboardController : public StateNotifier<AsyncValue<DashboardData>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
public:
    // Domains whose usage and mailboxes are asked for in one load.
    static constexpr int detailedDomains = 6;

    // Starts the first load at once.
    explicit DashboardController(ProviderContainer &container, QObject *parent = nullptr);

    // Loads again, keeping the current data on display (marked as loading) until the new data
    // or the failure is there; a failure keeps the data next to the error. Completes when this
    // load has ended.
    QCoro::Task<> refresh();
    // The same, for screens that do not wait.
    Q_INVOKABLE void reload();

private:
    QCoro::Task<> run();

    ProviderContainer &m_container;
    quint64 m_request = 0;
};

// The dashboard's data; built afresh for every company session, kept on a switch of mailbox.
extern const Provider<DashboardController> dashboardProvider;

} // namespace vexlo
