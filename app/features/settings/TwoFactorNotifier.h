#pragma once

#include "core/api/models/TwoFactorStatus.h"
#include "core/state/Provider.h"
#include "features/settings/AccountValueNotifier.h"

namespace vexlo {

// The state of two-step verification of the account the mail-service client acts for
// ("/2fa"): read once per session and again after an invalidation (the security page's
// refresh, a confirmation or turning it off, the setup page closing). A failure that is not
// an ApiError reads "Could not read the status.".
class TwoFactorNotifier : public AccountValueNotifier<TwoFactorStatus> {
    Q_OBJECT
public:
    explicit TwoFactorNotifier(Services services, QObject *parent = nullptr);
};

extern const Provider<TwoFactorNotifier> twoFactorProvider;

// The account's sessions on every device ("/sessions"), as the server's records in its order:
// read once per session and again after an invalidation (a session closed from the security
// page). A failure that is not an ApiError, an answer that is not a list included, reads
// "Could not load sessions.".
class SessionsNotifier : public AccountValueNotifier<QList<QJsonObject>> {
    Q_OBJECT
public:
    explicit SessionsNotifier(Services services, QObject *parent = nullptr);
};

extern const Provider<SessionsNotifier> sessionsProvider;

} // namespace vexlo
