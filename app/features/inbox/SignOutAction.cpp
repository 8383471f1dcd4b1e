/*
 * Starts a fire-and-forget coroutine that awaits the auth controller's logout and logs a standard
 * exception's message instead of rethrowing it.
 */
#include "SignOutAction.h"

#include <QCoro/QCoroTask>

#include <exception>

namespace vexlo {

void SignOutAction::run()
{
    if (!m_auth)
        return;
    [](QPointer<AuthController> auth) -> QCoro::Task<> {
        try {
            co_await auth->logout();
        } catch (const std::exception &error) {
            qCWarning(lcAuth) << "sign-out failed:" << error.what();
        }
    }(m_auth);
}

} // namespace vexlo
