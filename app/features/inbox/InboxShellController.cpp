#include "features/inbox/InboxShellController.h"

#include "AppFacade.h"
#include "core/auth/AuthController.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/notify/MailWatcher.h"
#include "core/notify/NotificationTap.h"
#include "core/notify/NotifyPrefs.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/ProviderWatch.h"
#include "features/mail/CurrentFolderNotifier.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailFilter.h"
#include "features/mail/MailboxController.h"
#include "features/mail/MailboxState.h"
#include "features/mail/MessageView.h"
#include "features/chat/ChatUnreadNotifier.h"
#include "features/scheduled/ScheduledBadgeNotifier.h"
#include "features/scheduled/ScheduledController.h"
#include "features/search/SearchController.h"
#include "features/settings/MeNotifier.h"
#include "features/settings/MyAvatarNotifier.h"

#include <QTimer>

#include <QCoro/QCoroTask>

namespace vexlo {

namespace {

const QString scheduledFolderId = QStringLiteral("@scheduled");

// The drawer's names of the filters, in MailFilter's order.
const QStringList filterNames{QStringLiteral("all"), QStringLiteral("unread"), QStringLiteral("starred"),
                              QStringLiteral("attachments")};

// Runs a session step without waiting for it; a failure is the step's own to report.
void launch(QPointer<AuthController> auth, std::function<QCoro::Task<>(AuthController &)> step)
{
    detached([auth, step]() -> QCoro::Task<> {
        if (auth)
            co_await step(*auth);
    }, lcAuth, "mail shell: a session step failed:");
}

} // namespace

InboxShellController::InboxShellController(QObject *parent) : QObject(parent) {}

InboxShellController::~InboxShellController()
{
    if (m_watcher)
        m_watcher->stop();
}

void InboxShellController::start(AppFacade *app)
{
    if (app)
        start(app->container());
}

void InboxShellController::start(ProviderContainer &container)
{
    if (m_container)
        return;
    m_container = &container;

    m_watcher = container.read(mailWatcherProvider);
    m_watcher->start();
    // The preferences read their stored switches in a task queued when they are built (until
    // then both read as on): the question waits behind it, so that a user who turned
    // notifications off is not asked.
    QPointer<NotifyPrefs> prefs = container.read(notifyPrefsProvider);
    QMetaObject::invokeMethod(
        this,
        [prefs, watcher = m_watcher] {
            if (!prefs || !prefs->state().notify || !watcher)
                return;
            [](QPointer<MailWatcher> asked) -> QCoro::Task<> {
                if (asked)
                    co_await asked->requestPermission();
            }(watcher);
        },
        Qt::QueuedConnection);

    // A tap that happened before the shell listened is not acted on.
    NotificationTap *tap = container.read(notificationTapProvider);
    m_lastTap = tap->state();
    connect(tap, &Notifier::stateChanged, this, &InboxShellController::onNotificationTap);

    connect(container.read(currentFolderProvider), &Notifier::stateChanged, this,
            &InboxShellController::currentFolderChanged);
    connect(&container, &ProviderContainer::sessionKeyChanged, this, &InboxShellController::onSessionChanged);
    connect(this, &InboxShellController::currentFolderChanged, this, &InboxShellController::followList);
    connect(container.read(authControllerProvider), &Notifier::stateChanged, this,
            &InboxShellController::profileChanged);

    m_folders = std::make_unique<ProviderWatch<FoldersNotifier>>(container, foldersProvider, this,
                                                                 [this] { followFolders(); });
    followFolders();
    m_chatUnread = std::make_unique<ProviderWatch<ChatUnreadNotifier>>(container, chatUnreadProvider, this,
                                                                       [this] { emit countsChanged(); });
    m_scheduledBadge = std::make_unique<ProviderWatch<ScheduledBadgeNotifier>>(
        container, scheduledBadgeProvider, this, [this] {
            emit countsChanged();
            // The Scheduled folder's header count is the badge's.
            if (isScheduledFolder())
                emit listChanged();
        });
    m_myAvatar = std::make_unique<ProviderWatch<MyAvatarNotifier>>(container, myAvatarProvider, this,
                                                                   [this] { emit profileChanged(); });
    // The stored name of the mailbox follows the server's profile.
    m_me = std::make_unique<ProviderWatch<MeNotifier>>(container, meProvider, this, [this] {
        syncAccountName();
        syncCoManager();
    });
    syncAccountName();

    // After the first frame, and only while the shell is still shown; the check reads the
    // profile the shell asked for above once it is there, rather than asking again.
    QPointer<InboxShellController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_coManagerDue = true;
        self->syncCoManager();
    });
    emit currentFolderChanged();
}

void InboxShellController::setTab(int tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void InboxShellController::setPhoneTab(int tab)
{
    if (tab == m_phoneTab)
        return;
    m_phoneTab = tab;
    emit phoneTabChanged();
}

namespace {

// The places both layouts have: a tab of the narrow one and the destination of the wide one
// that shows the same (the profile holds the settings hub). The wide layout's search belongs to
// the mail; the narrow layout's contacts have no place in the wide one.
struct ShellPlace {
    int phoneTab;
    int tab;
};
constexpr ShellPlace shellPlacesOfBothLayouts[] = {
    {InboxShellController::phoneMail, InboxShellController::tabMail},
    {InboxShellController::phoneChat, InboxShellController::tabChat},
    {InboxShellController::phoneTasks, InboxShellController::tabTasks},
    {InboxShellController::phoneProfile, InboxShellController::tabMore}};

std::optional<int> wideTabShowing(int phoneTab)
{
    for (const ShellPlace &place : shellPlacesOfBothLayouts) {
        if (place.phoneTab == phoneTab)
            return place.tab;
    }
    return std::nullopt;
}

int phoneTabShowing(int tab)
{
    for (const ShellPlace &place : shellPlacesOfBothLayouts) {
        if (place.tab == tab)
            return place.phoneTab;
    }
    return InboxShellController::phoneMail;
}

} // namespace

void InboxShellController::setWide(bool wide)
{
    bool &shownBefore = wide ? m_wideShown : m_narrowShown;
    const bool firstShowing = !shownBefore;
    shownBefore = true;
    if (wide == m_wide)
        return;
    m_wide = wide;
    // Each layout keeps its own choice across a resize. A layout shown for the first time has
    // none yet: it takes up the destination on screen where it has a place for it (narrowing
    // over Tasks shows Tasks, not the narrow layout's starting Mail).
    // The wide layout goes there as when it is chosen (the settings hub shows no message).
    if (firstShowing) {
        if (!wide)
            setPhoneTab(phoneTabShowing(m_tab));
        else if (const std::optional<int> tab = wideTabShowing(m_phoneTab); tab && *tab != m_tab)
            goTab(*tab);
    }
    emit wideChanged();
}

QString InboxShellController::currentFolder() const
{
    return m_container ? m_container->read(currentFolderProvider)->state() : QStringLiteral("inbox");
}

bool InboxShellController::isScheduledFolder() const
{
    return currentFolder() == scheduledFolderId;
}

void InboxShellController::setCurrentFolder(const QString &folderId)
{
    if (m_container)
        m_container->read(currentFolderProvider)->set(folderId);
}

void InboxShellController::goTab(int tab)
{
    setTab(tab);
    if (tab == tabMore)
        select(std::nullopt);
    if (tab == tabSearch)
        emit searchFocusRequested();
}

bool InboxShellController::open(const QVariant &message)
{
    if (!message.canConvert<MessageSummary>())
        return false;
    if (!m_wide)
        return false;
    open(message.value<MessageSummary>());
    return true;
}

void InboxShellController::open(const MessageSummary &message)
{
    select(message);
}

void InboxShellController::clearSelection()
{
    select(std::nullopt);
}

void InboxShellController::select(std::optional<MessageSummary> message)
{
    if (!message && !m_selected)
        return;
    m_selected = std::move(message);
    emit selectedChanged();
}

QVariant InboxShellController::qmlSelected() const
{
    return m_selected ? QVariant::fromValue(*m_selected) : QVariant();
}

QVariant InboxShellController::listRefFor(const QString &messageFolder) const
{
    const int visible = m_wide ? m_tab : m_phoneTab;
    if (visible != tabMail)
        return listRefIfShown(messageFolder);
    return currentFolder();
}

QVariant InboxShellController::listRefIfShown(const QString &messageFolder) const
{
    // The inbox goes by several spellings ("inbox" at start, "INBOX" in rows): one list.
    const QString ref = MessageView::listRefFor(messageFolder, currentFolder());
    return ref.isEmpty() ? QVariant() : QVariant(ref);
}

void InboxShellController::pickFolder(const QString &folderId)
{
    if (!m_container)
        return;
    setCurrentFolder(folderId);
    if (folderId == scheduledFolderId)
        refresh();
    else
        m_container->read(mailboxProvider, folderId)->pickFilter(int(MailFilter::all));
    setTab(tabMail);
    setPhoneTab(tabMail);
    select(std::nullopt);
    emit drawerCloseRequested();
}

void InboxShellController::pickFilter(int filter)
{
    if (!m_container)
        return;
    const QString inbox = inboxRef();
    setCurrentFolder(inbox);
    m_container->read(mailboxProvider, inbox)->pickFilter(filter);
    setTab(tabMail);
    setPhoneTab(tabMail);
    select(std::nullopt);
    emit drawerCloseRequested();
}

QString InboxShellController::inboxRef() const
{
    for (const Folder &folder : m_folderList.folders) {
        if (folder.slug().value_or(QString()).toLower() == u"inbox")
            return folder.id();
    }
    return QStringLiteral("inbox");
}

void InboxShellController::searchTextChanged(const QString &text)
{
    if (m_container)
        m_container->read(searchProvider)->onQueryChanged(text);
    setTab(text.trimmed().size() >= 2 ? tabSearch : tabMail);
}

void InboxShellController::onNotificationTap()
{
    auto *tap = qobject_cast<NotificationTap *>(sender());
    if (!tap || !m_container)
        return;
    const QString address = tap->state();
    const bool fresh = address != m_lastTap;
    m_lastTap = address;
    if (!fresh || address.isEmpty())
        return;
    tap->tapped(QString());
    m_lastTap.clear();
    launch(m_container->read(authControllerProvider),
           [address](AuthController &auth) { return auth.switchTo(address); });
    setCurrentFolder(QStringLiteral("inbox"));
    m_container->read(mailboxProvider, QStringLiteral("inbox"))->refreshNow();
    setTab(tabMail);
    setPhoneTab(tabMail);
}

void InboxShellController::onSessionChanged()
{
    // Another mailbox may hold a different message under the same uid.
    select(std::nullopt);
    // The lists are the new session's; another mailbox's folders are not shown meanwhile.
    m_folderList = FoldersState{};
    emit foldersChanged();
    if (m_container && !m_container->read(cacheAccountProvider)->state()) {
        leave();
        return;
    }
    followList();
}

void InboxShellController::leave()
{
    // No mailbox is signed in any more and the shell is on its way out: nothing it follows
    // may ask the service for mail without a token.
    disconnect(m_listConnection);
    m_folders->stop();
    m_chatUnread->stop();
    m_scheduledBadge->stop();
    m_me->stop();
    m_myAvatar->stop();
    m_coManagerDue = false;
    if (m_watcher)
        m_watcher->stop();
    m_container = nullptr;
}

void InboxShellController::followFolders()
{
    FoldersNotifier *folders = m_folders ? m_folders->current() : nullptr;
    if (!folders || folders->state().loading)
        return;
    m_folderList = folders->state();
    emit foldersChanged();
}

void InboxShellController::syncAccountName()
{
    MeNotifier *me = m_me ? m_me->current() : nullptr;
    if (!me || !m_container || !me->state().value)
        return;
    const AccountInfo profile = *me->state().value;
    launch(m_container->read(authControllerProvider),
           [profile](AuthController &auth) { return auth.syncAccountName(profile); });
}

void InboxShellController::syncCoManager()
{
    MeNotifier *me = m_me ? m_me->current() : nullptr;
    if (!m_coManagerDue || !me || !m_container || me->state().loading)
        return;
    m_coManagerDue = false;
    // A profile that could not be read leaves the company session as it is.
    const std::optional<AccountInfo> profile = me->state().value;
    if (!profile)
        return;
    launch(m_container->read(authControllerProvider),
           [profile](AuthController &auth) { return auth.syncCoManager(profile); });
}

void InboxShellController::followList()
{
    disconnect(m_listConnection);
    disconnect(m_listGone);
    if (m_container && !isScheduledFolder()) {
        MailboxController *list = m_container->read(mailboxProvider, currentFolder());
        m_listConnection = connect(list, &Notifier::stateChanged, this, &InboxShellController::listChanged);
        // An invalidated list (a folder emptied, a new session) is followed by its successor,
        // read after the current event.
        m_listGone = connect(list, &Notifier::disposed, this, [this] {
            QTimer::singleShot(0, this, &InboxShellController::followList);
        });
    }
    emit listChanged();
}

QVariantList InboxShellController::folders() const { return m_folderList.qmlFolders(); }

bool InboxShellController::foldersLoading() const { return m_folderList.loading; }

QVariant InboxShellController::foldersFailure() const
{
    return m_folderList.failure ? QVariant::fromValue(m_folderList.failure) : QVariant();
}

std::optional<AccountInfo> InboxShellController::activeAccount() const
{
    if (!m_container)
        return std::nullopt;
    return m_container->read(authControllerProvider)->state().account();
}

QString InboxShellController::profileName() const
{
    const std::optional<AccountInfo> account = activeAccount();
    return account ? account->label() : QStringLiteral("?");
}

QString InboxShellController::profileSeed() const
{
    const std::optional<AccountInfo> account = activeAccount();
    return account ? account->email() : QStringLiteral("?");
}

QVariant InboxShellController::profilePhoto() const
{
    return m_container ? m_container->read(myAvatarProvider)->photo() : QVariant();
}

QString InboxShellController::filterName() const
{
    if (!m_container || isScheduledFolder())
        return filterNames.first();
    const int filter = int(m_container->read(mailboxProvider, currentFolder())->state().filter);
    return filterNames.value(filter, filterNames.first());
}

qint64 InboxShellController::total() const
{
    if (!m_container)
        return 0;
    if (isScheduledFolder())
        return scheduledCount();
    return m_container->read(mailboxProvider, currentFolder())->state().total();
}

qint64 InboxShellController::chatUnread() const
{
    return m_container ? m_container->read(chatUnreadProvider)->count() : 0;
}

int InboxShellController::scheduledCount() const
{
    return m_container ? m_container->read(scheduledBadgeProvider)->state().count : 0;
}

bool InboxShellController::scheduledFailed() const
{
    return m_container && m_container->read(scheduledBadgeProvider)->state().anyFailed;
}

void InboxShellController::pickFilterNamed(const QString &name)
{
    pickFilter(std::max(0, int(filterNames.indexOf(name))));
}

void InboxShellController::refresh()
{
    if (!m_container)
        return;
    if (isScheduledFolder()) {
        QPointer<ScheduledController> list = m_container->read(scheduledProvider);
        detached([list]() -> QCoro::Task<> {
            if (list)
                co_await list->refresh();
        }, lcAuth, "mail shell: the scheduled refresh failed:");
        return;
    }
    m_container->read(mailboxProvider, currentFolder())->refreshNow();
}

void InboxShellController::retryFolders()
{
    if (!m_container)
        return;
    m_folderList = FoldersState{};
    emit foldersChanged();
    m_container->invalidate(foldersProvider);
}

void InboxShellController::refreshScheduledIfStale()
{
    if (!m_container)
        return;
    QPointer<ScheduledController> list = m_container->read(scheduledProvider);
    detached([list]() -> QCoro::Task<> {
        if (list)
            co_await list->refreshIfStale();
    }, lcAuth, "mail shell: the scheduled refresh failed:");
}

void InboxShellController::searchSubmitted()
{
    if (m_container)
        m_container->read(searchProvider)->submit();
}

void InboxShellController::searchCleared()
{
    if (m_container)
        m_container->read(searchProvider)->clear();
    setTab(tabMail);
}

} // namespace vexlo
