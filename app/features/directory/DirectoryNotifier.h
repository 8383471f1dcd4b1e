#pragma once

#include "core/api/models/StaffMember.h"
#include "core/auth/AuthController.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/state/ProviderWatch.h"
#include "l10n/L.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class VexloApi;

// The company's staff as the mail service lists them, for the colleague directory, in the
// service's order. Asked for the active mailbox (with its own token), else for the company
// session (with its mail-service token); with neither the list is empty and nothing is asked.
// It loads again only when one of these changes (a new session builds a new one): a busy
// flag or a notice in the session state asks nothing. A refresh keeps the rows until the
// answer comes; a failed one replaces them with the error. Only the newest answer counts.
class DirectoryNotifier : public StateNotifier<AsyncValue<QList<StaffMember>>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
public:
    struct Services {
        std::function<VexloApi *()> api;
        std::function<L()> strings;
        std::function<quint64()> generation; // the container's session generation
    };

    // Follows the container's session controller; loads at once.
    DirectoryNotifier(ProviderContainer &container, Services services, QObject *parent = nullptr);

    // Loads the list again, keeping the current one meanwhile.
    QCoro::Task<> refresh();

    // What the list is asked with.
    struct Source {
        std::optional<QString> activeEmail;  // asked with the mailbox's own token
        std::optional<QString> companyToken; // else with this one; with neither, not asked
        bool operator==(const Source &) const = default;
    };
    static Source sourceOf(const AuthState &session);

private:
    void follow();

    Services m_services;
    quint64 m_request = 0;
    std::optional<Source> m_source;
    ProviderWatch<AuthController> m_session;
};

// The staff of the session's company; rebuilt for every session.
extern const Provider<DirectoryNotifier> directoryProvider;

} // namespace vexlo
