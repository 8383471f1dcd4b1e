/*
 * Starts a sign-out on the auth controller without waiting, re-checking that the controller still
 * exists inside the task.
 */
#include "SignOutAction.h"

#include "core/state/Detached.h"

namespace vexlo {

void SignOutAction::run()
{
    if (!m_auth)
        return;
    QPointer<AuthController> auth = m_auth;
    detached([auth]() -> QCoro::Task<> {
        if (auth)
            co_await auth->logout();
    }, lcAuth, "sign-out failed:");
}

} // namespace vexlo
