/*
 * Clears one mail folder through the service and reports the outcome as a snack notice. Its API
 * and strings come from the second constructor when given, else from the app's container. run()
 * sets running and sends the clear in a coroutine that outlives the call. On success it
 * invalidates the folder list and the affected mailbox entries, then announces the result and
 * emits cleared. Resetting running is handed to a StartedState built on the coroutine's guard.
 */
#include "features/inbox/FolderClearAction.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/errors/ApiError.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailboxController.h"

#include <QCoro/QCoroTask>

namespace vexlo {

FolderClearAction::FolderClearAction(QObject *parent) : QObject(parent) {}

FolderClearAction::FolderClearAction(VexloApi *api, std::function<L()> strings, QObject *parent)
    : QObject(parent), m_api(api), m_strings(std::move(strings))
{
}

void FolderClearAction::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    emit appChanged();
}

void FolderClearAction::setHost(SnackHost *host)
{
    if (m_host == host)
        return;
    m_host = host;
    emit appChanged();
}

void FolderClearAction::notice(const QString &text)
{
    if (m_host)
        m_host->notice(text);
}

VexloApi *FolderClearAction::api() const
{
    if (m_api)
        return m_api;
    return m_app ? m_app->container().read(apiProvider) : nullptr;
}

L FolderClearAction::strings() const
{
    if (m_strings)
        return m_strings();
    return m_app ? m_app->l() : L();
}

void FolderClearAction::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
}

void FolderClearAction::run(const QString &id, const QString &label, const QString &slug)
{
    VexloApi *target = api();
    // With no API, neither given nor from an app, nothing starts and running stays false.
    if (!target)
        return;
    QPointer<ProviderContainer> container = m_app ? &m_app->container() : nullptr;
    // The session key is taken now, so the invalidation after the await happens only in the same
    // session; without a container it is 0.
    const int session = container ? container->sessionKey() : 0;
    setRunning(true);
    // The arguments are copied into a coroutine lambda called at once, so they stay valid after
    // run() returns; the returned task is not kept.
    [](FolderClearAction *self, VexloApi *api, QPointer<ProviderContainer> container, int session, QString id,
       QString label, QString slug) -> QCoro::Task<> {
        const AnswerGuard live(self);
        const StartedState running(live, [self] { self->setRunning(false); });
        std::optional<ApiError> refused;
        try {
            co_await api->clearFolder(id);
        } catch (const ApiError &error) {
            refused = error;
        }
        // The lists are out of date whether or not the drawer is still shown.
        if (!refused && container && container->sessionKey() == session) {
            container->invalidate(foldersProvider);
            container->invalidate(mailboxProvider, id);
            // The mailbox entry is invalidated under the id and, when a slug is given, under the
            // slug too.
            if (!slug.isEmpty())
                container->invalidate(mailboxProvider, slug);
        }
        if (!live)
            co_return;
        // A refusal shows the server's message and emits nothing.
        if (refused) {
            live->notice(refused->message());
            co_return;
        }
        live->notice(live->strings().folderEmptied(label));
        emit live->cleared(id, slug);
    }(this, target, container, session, id, label, slug);
}

} // namespace vexlo
