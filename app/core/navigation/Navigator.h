#pragma once

#include "core/state/Provider.h"
#include "core/api/models/ChatPeer.h"
#include "core/api/models/TodoItem.h"
#include "core/navigation/ComposeArgs.h"

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The one way a screen opens another from anywhere: the compose screen, a task's detail, the
// signature designer, the security page, the chat thread and pushed pages. Screens ask it and
// never know each other; the window's shell carries the requests out by listening to its
// signals, or the window itself while pages cover the shell (coveringPages). Tests put a navigator of their own in its place (ProviderContainer::overrideWith) and
// read what was asked.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.navigator")
    // How many pages the window shows over the shells (openPage). While there are any, the
    // window carries out the requests of the screens on them, over them; the shells hidden
    // below carry out none. Kept by the window.
    Q_PROPERTY(int coveringPages READ coveringPages WRITE setCoveringPages NOTIFY coveringPagesChanged)
public:
    explicit Navigator(QObject *parent = nullptr) : QObject(parent) {}

    int coveringPages() const { return m_coveringPages; }
    void setCoveringPages(int pages);

    // Opens the compose screen with `args` as a full-screen page.
    virtual void openCompose(const ComposeArgs &args);
    // The same from QML, with the arguments as a map (see ComposeArgs::fromMap).
    Q_INVOKABLE void compose(const QVariantMap &args);
    // Opens the signature designer as a pushed page.
    Q_INVOKABLE virtual void openSignature();

    // Opens a page over the whole window, the shells included: `page` names it ("managerPanel",
    // "company", "directory", "tasks", "mailboxes", "packages", "companyTasks", "companyChats",
    // "invoices", "invoice") and `args` holds what it is given ({domain}, {filter}, {invoice}).
    // A page whose screen is not built yet shows a placeholder with its title.
    Q_INVOKABLE virtual void openPage(const QString &page, const QVariantMap &args = {});

    // Opens a task's detail: a panel at the window's right edge on wide windows, a page on
    // narrow ones. With `adopt` the task is kept in the tasks state first (it came from outside
    // the loaded lists), so that the detail finds it.
    virtual void openTaskDetail(const TodoItem &task, bool adopt);
    // The same from QML, with a TodoItem.
    Q_INVOKABLE void taskDetail(const QVariant &task, bool adopt = false);
    // The window's task-detail host reports that the detail of task `taskId` has closed.
    Q_INVOKABLE void reportTaskDetailClosed(qint64 taskId);

    // Opens the security page (password, sessions, two-step verification) as a full page.
    Q_INVOKABLE virtual void openSecurity();

    // Opens the chat thread with `peer` as a pushed page.
    virtual void openChat(const ChatPeer &peer);
    // The same from QML, with a ChatPeer.
    Q_INVOKABLE void chat(const QVariant &peer);

signals:
    // The shell pushes the compose screen for `args` (a ComposeArgs).
    void composeOpened(const QVariant &args);
    // The window pushes the page named `page` with `args`.
    void pageOpened(const QString &page, const QVariantMap &args);
    // The window's task-detail host opens the detail of `task` (a TodoItem).
    void taskDetailOpened(const QVariant &task, bool adopt);
    // The detail of task `taskId` has closed (its panel, or its page left the stack).
    void taskDetailClosed(qint64 taskId);
    // The shell pushes the signature designer.
    void signatureOpened();
    // The shell pushes the security page.
    void securityOpened();
    // The shell pushes the chat thread with `peer` (a ChatPeer).
    void chatOpened(const QVariant &peer);
    void coveringPagesChanged();

private:
    int m_coveringPages = 0;
};

extern const Provider<Navigator> navigatorProvider;

} // namespace vexlo
