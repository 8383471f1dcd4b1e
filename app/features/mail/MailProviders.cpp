// The providers of the message lists, the folder list and the selected folder, and the
// application's wiring of their services.
#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/cache/MailStore.h"
#include "core/cache/MailStoreNotifier.h"
#include "core/i18n/LNotifier.h"
#include "core/notify/InboxCount.h"
#include "core/notify/MailChanges.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/CurrentFolderNotifier.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailServices.h"
#include "features/mail/MailboxController.h"
#include "features/mail/RemoteImages.h"

#include <QPointer>

#include <limits>

namespace vexlo {

namespace {

QCoro::Task<bool> remoteImagesIn(QPointer<ProviderContainer> owner)
{
    if (!owner)
        co_return false;
    const bool on = co_await remoteImagesOn(*owner);
    co_return on;
}

// Whether a change naming `folders` (ids or system slugs) makes the list kept under `key` stale.
bool namesList(const QStringList &folders, const QString &key, ProviderContainer &container)
{
    if (folders.contains(key, Qt::CaseInsensitive))
        return true;
    if (!container.contains(foldersProvider))
        return false;
    for (const Folder &folder : container.read(foldersProvider)->state().folders) {
        if (folder.id() == key && folder.slug() && folders.contains(*folder.slug(), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

MailServices MailServices::fromContainer(ProviderContainer &container)
{
    QPointer<ProviderContainer> owner(&container);
    MailServices services;
    services.api = [owner]() -> VexloApi * { return owner ? owner->read(apiProvider) : nullptr; };
    services.account = [owner]() -> std::optional<QString> {
        return owner ? owner->read(cacheAccountProvider)->state() : std::nullopt;
    };
    services.store = [owner]() -> QFuture<MailStore *> {
        if (!owner)
            return QtFuture::makeReadyFuture<MailStore *>(nullptr);
        return owner->read(mailStoreProvider)->store();
    };
    services.remoteImages = [owner] { return remoteImagesIn(owner); };
    services.strings = [owner] { return owner ? owner->read(lProvider)->state() : L(); };
    // Without a container no generation matches: every late answer is dropped.
    services.generation = [owner] {
        return owner ? owner->sessionGeneration() : std::numeric_limits<quint64>::max();
    };
    services.folders = [owner]() -> QList<Folder> {
        return owner ? owner->read(foldersProvider)->state().folders : QList<Folder>();
    };
    services.foldersChanged = [owner] {
        if (owner)
            owner->invalidate(foldersProvider);
    };
    return services;
}

const Family<MailboxController, QString> mailboxProvider{
    [](ProviderContainer &container, const QString &folderId) {
        auto *mailbox = new MailboxController(folderId, MailServices::fromContainer(container));
        // Mail changed elsewhere (a send, a scheduled message): a list somebody holds loads
        // again; one nobody holds is read fresh when it is opened.
        QPointer<ProviderContainer> owner(&container);
        MailChangesNotifier *changes = container.read(mailChangesProvider);
        const QString key = FolderKinds::listKey(folderId);
        QObject::connect(changes, &Notifier::stateChanged, mailbox, [owner, changes, mailbox, key] {
            if (owner && namesList(changes->state().folders, key, *owner))
                mailbox->refreshNow();
        });
        return mailbox;
    },
    ProviderScope::session, &FolderKinds::listKey};

const Provider<FoldersNotifier> foldersProvider{
    [](ProviderContainer &container) {
        auto *folders = new FoldersNotifier(MailServices::fromContainer(container));
        // Another mailbox's cache: the list is built again.
        QPointer<ProviderContainer> owner(&container);
        QObject::connect(container.read(cacheAccountProvider), &Notifier::stateChanged, folders, [owner] {
            if (owner)
                owner->invalidate(foldersProvider);
        });
        // Mail changed elsewhere in a way that moves the counts: the list is loaded again.
        MailChangesNotifier *changes = container.read(mailChangesProvider);
        QObject::connect(changes, &Notifier::stateChanged, folders, [owner, changes] {
            if (owner && changes->state().folderList)
                owner->invalidate(foldersProvider);
        });
        // What the list says of the inbox is the account switcher's count of this mailbox.
        QObject::connect(folders, &Notifier::stateChanged, folders, [owner, folders] {
            const FoldersState &state = folders->state();
            if (owner && !state.loading)
                owner->read(inboxCountProvider)->listRead(state.failure ? std::nullopt : std::optional(state.folders));
        });
        return folders;
    },
    ProviderScope::session};

const Provider<CurrentFolderNotifier> currentFolderProvider{
    [](ProviderContainer &) { return new CurrentFolderNotifier(); }};

} // namespace vexlo
