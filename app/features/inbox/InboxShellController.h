#pragma once

#include "core/api/models/AccountInfo.h"
#include "core/api/models/MessageSummary.h"
#include "features/mail/FoldersNotifier.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vexlo {

class AppFacade;
class ChatUnreadNotifier;
class MailWatcher;
class MeNotifier;
class MyAvatarNotifier;
class ProviderContainer;
class ScheduledBadgeNotifier;
template <class T>
class ProviderWatch;

// The state of the mail shell: where each layout stands, the message in the reader pane,
// the current folder, and the new-mail watcher the shell runs while it is shown. Lives as
// long as the shell; switching accounts keeps it (but not the reader's message).
class InboxShellController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Destination of the wide layout: 0 mail, 1 search, 2 settings hub, 3 chat, 4 tasks.
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    // Tab of the narrow layout: 0 mail, 1 chat, 2 contacts, 3 tasks, 4 profile.
    Q_PROPERTY(int phoneTab READ phoneTab WRITE setPhoneTab NOTIFY phoneTabChanged)
    // Whether the last layout was the wide one; QML sets it from the window's width. Each
    // layout keeps its own choice across a resize; one shown for the first time takes up what
    // was on screen (mail, chat, tasks, settings in the profile) where it has it.
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)
    // The MessageSummary in the wide layout's reader pane, or undefined.
    Q_PROPERTY(QVariant selected READ qmlSelected NOTIFY selectedChanged)
    Q_PROPERTY(QString currentFolder READ currentFolder NOTIFY currentFolderChanged)
    Q_PROPERTY(bool scheduledFolder READ isScheduledFolder NOTIFY currentFolderChanged)
    // What the panes show of the shared state. The folders are the last list loaded in this
    // session: a reload keeps them on screen until it ends.
    Q_PROPERTY(QVariantList folders READ folders NOTIFY foldersChanged)
    // Until the first list of the session has come: loading, or its failure (the
    // std::exception_ptr as thrown, for the drawer to word).
    Q_PROPERTY(bool foldersLoading READ foldersLoading NOTIFY foldersChanged)
    Q_PROPERTY(QVariant foldersFailure READ foldersFailure NOTIFY foldersChanged)
    Q_PROPERTY(QString filterName READ filterName NOTIFY listChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY listChanged)
    Q_PROPERTY(qint64 chatUnread READ chatUnread NOTIFY countsChanged)
    Q_PROPERTY(int scheduledCount READ scheduledCount NOTIFY countsChanged)
    Q_PROPERTY(bool scheduledFailed READ scheduledFailed NOTIFY countsChanged)
    // The bottom bar's picture of the user: the active account's label and address ("?"
    // without them) and the profile photo's bytes (undefined without one).
    Q_PROPERTY(QString profileName READ profileName NOTIFY profileChanged)
    Q_PROPERTY(QString profileSeed READ profileSeed NOTIFY profileChanged)
    Q_PROPERTY(QVariant profilePhoto READ profilePhoto NOTIFY profileChanged)

public:
    static constexpr int tabMail = 0, tabSearch = 1, tabMore = 2, tabChat = 3, tabTasks = 4;
    static constexpr int phoneMail = 0, phoneChat = 1, phoneContacts = 2, phoneTasks = 3, phoneProfile = 4;
    static constexpr qreal wideFrom = 1000;

    explicit InboxShellController(QObject *parent = nullptr);
    ~InboxShellController() override;

    Q_INVOKABLE void start(vexlo::AppFacade *app);
    void start(ProviderContainer &container);

    int tab() const { return m_tab; }
    int phoneTab() const { return m_phoneTab; }
    void setPhoneTab(int tab);
    bool wide() const { return m_wide; }
    void setWide(bool wide);
    const std::optional<MessageSummary> &selected() const { return m_selected; }
    QString currentFolder() const;
    bool isScheduledFolder() const;

    QVariantList folders() const;
    bool foldersLoading() const;
    QVariant foldersFailure() const;
    // "all", "unread", "starred" or "attachments": the filter of the current folder's list.
    QString filterName() const;
    // The count the list header shows: open scheduled messages, or the list's total.
    qint64 total() const;
    qint64 chatUnread() const;
    int scheduledCount() const;
    bool scheduledFailed() const;
    QString profileName() const;
    QString profileSeed() const;
    QVariant profilePhoto() const;

    // The layout a window of this width gets.
    Q_INVOKABLE static bool isWideWidth(qreal width) { return width >= wideFrom; }

    Q_INVOKABLE void goTab(int tab);
    // Opens a message from any list of the shell. Wide: shows it in the reader pane and gives
    // true; narrow: gives false and the screen pushes a page of its own.
    Q_INVOKABLE bool open(const QVariant &message);
    void open(const MessageSummary &message);
    Q_INVOKABLE void clearSelection();
    // The folder whose list a message screen updates: the current folder, or none (undefined)
    // for a search result of another folder.
    Q_INVOKABLE QVariant listRefFor(const QString &messageFolder) const;
    // The current folder when a message of `messageFolder` is one of its list's rows, else null.
    Q_INVOKABLE QVariant listRefIfShown(const QString &messageFolder) const;
    Q_INVOKABLE void pickFolder(const QString &folderId);
    Q_INVOKABLE void pickFilter(int filter);
    Q_INVOKABLE void pickFilterNamed(const QString &name);
    // The list header's refresh: the scheduled list or the current folder's list.
    Q_INVOKABLE void refresh();
    // The drawer's follow-ups: a retry of the folder list, fresh scheduled counts.
    Q_INVOKABLE void retryFolders();
    Q_INVOKABLE void refreshScheduledIfStale();
    // The wide layout's search field was submitted or cleared.
    Q_INVOKABLE void searchSubmitted();
    Q_INVOKABLE void searchCleared();
    // The wide layout's search field changed: search shows from two characters on.
    Q_INVOKABLE void searchTextChanged(const QString &text);
    // The id of the inbox in the loaded folder list ("inbox" without one).
    Q_INVOKABLE QString inboxRef() const;

signals:
    void tabChanged();
    void phoneTabChanged();
    void wideChanged();
    void selectedChanged();
    void currentFolderChanged();
    void foldersChanged();
    void listChanged();
    void countsChanged();
    void profileChanged();
    // The wide layout's search field is to take the keyboard focus.
    void searchFocusRequested();
    // The narrow layout closes its drawer after a pick.
    void drawerCloseRequested();

private:
    void setTab(int tab);
    void select(std::optional<MessageSummary> message);
    QVariant qmlSelected() const;
    void setCurrentFolder(const QString &folderId);
    void onNotificationTap();
    void onSessionChanged();
    // Stops following the session for good (its last mailbox was signed out).
    void leave();
    std::optional<AccountInfo> activeAccount() const;
    void followList();
    void followFolders();
    void syncAccountName();
    // The co-manager check, once per shell, with the profile of the active mailbox.
    void syncCoManager();

    QPointer<ProviderContainer> m_container;
    QPointer<MailWatcher> m_watcher;
    int m_tab = tabMail;
    int m_phoneTab = phoneMail;
    bool m_wide = false;
    // Whether each layout has been shown: until it has, it has no choice of its own.
    bool m_wideShown = false;
    bool m_narrowShown = false;
    std::optional<MessageSummary> m_selected;
    QString m_lastTap;
    bool m_coManagerDue = false;
    QMetaObject::Connection m_listConnection;
    QMetaObject::Connection m_listGone;
    FoldersState m_folderList;
    // The session's notifiers, followed across invalidations and session changes.
    std::unique_ptr<ProviderWatch<FoldersNotifier>> m_folders;
    std::unique_ptr<ProviderWatch<ChatUnreadNotifier>> m_chatUnread;
    std::unique_ptr<ProviderWatch<ScheduledBadgeNotifier>> m_scheduledBadge;
    std::unique_ptr<ProviderWatch<MeNotifier>> m_me;
    std::unique_ptr<ProviderWatch<MyAvatarNotifier>> m_myAvatar;
};

} // namespace vexlo
