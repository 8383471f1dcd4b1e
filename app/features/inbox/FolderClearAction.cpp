#include "features/inbox/FolderClearAction.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/errors/ApiError.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailboxController.h"

#include <QLoggingCategory>

#include <QCoro/QCoroTask>

namespace vexlo {

namespace {
Q_LOGGING_CATEGORY(lcDrawer, "vexlo.ui")
}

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
    if (!target)
        return;
    setRunning(true);
    QPointer<ProviderContainer> container = m_app ? &m_app->container() : nullptr;
    const int session = container ? container->sessionKey() : 0;
    [](QPointer<FolderClearAction> self, VexloApi *api, QPointer<ProviderContainer> container, int session,
       QString id, QString label, QString slug) -> QCoro::Task<> {
        try {
            co_await api->clearFolder(id);
            // The lists are out of date whether or not the drawer is still shown.
            if (container && container->sessionKey() == session) {
                container->invalidate(foldersProvider);
                container->invalidate(mailboxProvider, id);
                if (!slug.isEmpty())
                    container->invalidate(mailboxProvider, slug);
            }
            if (!self)
                co_return;
            self->setRunning(false);
            emit self->cleared(id, slug, self->strings().folderEmptied(label));
        } catch (const ApiError &error) {
            if (self) {
                self->setRunning(false);
                emit self->failed(error.message());
            }
        } catch (const std::exception &error) {
            qCWarning(lcDrawer) << "emptying a folder failed:" << error.what();
            if (self)
                self->setRunning(false);
        }
    }(QPointer<FolderClearAction>(this), target, container, session, id, label, slug);
}

} // namespace vexlo
