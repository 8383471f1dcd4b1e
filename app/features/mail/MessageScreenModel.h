#pragma once

#include "AppFacade.h"
#include "features/mail/FolderKinds.h"
#include "features/mail/MessageController.h"

#include <QObject>
#include "core/state/AnswerGuard.h"

#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

class MailboxController;

// The logic of the message screen: the controller of the opened message, what the screen
// shows of its state (`view`, see MessageView), and the screen's actions.
//
// On creation it marks the row of `listRef` read in that list (not in a manager's view). The
// opened message belongs to the mailbox its page was pushed with (`owner`, a PageOwner key) and
// to the session it was opened in: when that session's controller goes, the model shows
// nothing (`gone`), so that a message of another mailbox with the same uid is never shown in
// its place; the page itself is closed by whoever holds it. The compose screens it opens act
// for its owner.
//
// What lies outside the screen is asked for with signals: `closeRequested` (the reader pane's
// close, or leaving the route), `notice` (a snack bar), `personRequested` (the person sheet of
// an address). Reply, reply to all, forward and "mailto:" links open the compose screen
// through the navigator.
class MessageScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY inputsChanged)
    Q_PROPERTY(qint64 uid READ uid WRITE setUid NOTIFY inputsChanged)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY inputsChanged)
    // The folder id of the list the message was opened through; empty for none.
    Q_PROPERTY(QString listRef READ listRef WRITE setListRef NOTIFY inputsChanged)
    // Whose message it is: the PageOwner key its page was pushed with.
    Q_PROPERTY(QString owner READ ownerKey WRITE setOwner NOTIFY inputsChanged)
    Q_PROPERTY(vexlo::MessageController *controller READ controller NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    Q_PROPERTY(bool gone READ gone NOTIFY viewChanged)
public:
    explicit MessageScreenModel(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    qint64 uid() const { return m_uid; }
    void setUid(qint64 uid);
    const QString &folder() const { return m_folder; }
    void setFolder(const QString &folder);
    const QString &listRef() const { return m_listRef; }
    void setListRef(const QString &listRef);
    const QString &ownerKey() const { return m_ownerKey; }
    void setOwner(const QString &key);

    MessageController *controller() const { return m_controller; }
    bool gone() const { return m_gone; }
    // Everything the screen shows, as plain values.
    QVariantMap view() const;

    // Opens the message (done by QML once every property is set).
    void start();

    // The actions of the screen.
    Q_INVOKABLE void toggleStar();
    Q_INVOKABLE void archive();
    Q_INVOKABLE void trash();
    Q_INVOKABLE void spam();
    // Marks the message unread, then asks to be closed once the server answered.
    Q_INVOKABLE void markUnread();
    Q_INVOKABLE void showImages();
    Q_INVOKABLE void retry();
    // `index` into the view's attachments.
    Q_INVOKABLE void openAttachment(int index);
    // Opens the compose screen answering or forwarding the message: "reply", "replyAll" or
    // "forward", with the user's own address.
    Q_INVOKABLE void compose(const QString &mode);
    // A link of the body: opened by the system, or a new message for a mailto link. False
    // when the link is not one a body may open.
    Q_INVOKABLE bool openLink(const QString &url);
    Q_INVOKABLE void openPerson(const QString &email);

    // Moves the message to the folder of that kind: through the list of `listRef` when there
    // is one (which takes the row out and puts it back when the server refuses), else directly.
    // Asks to be closed and tells `confirmation` once the message was moved.
    QCoro::Task<> move(FolderKind kind, QString confirmation);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void inputsChanged();
    void viewChanged();
    void closeRequested();
    // `name` is the display name the message gives the address, empty without one.
    void personRequested(const QString &email, const QString &name);

private:
    // Alive and in the session the screen was opened in.
    using Guard = AnswerGuard<MessageScreenModel>;
    Guard guard();
    // Shows the text on the window's snack bar.
    void notice(const QString &text);
    ProviderContainer *container() const;
    void controllerGone();
    QString ownAddress() const;
    QVariantMap detailView(const MessageState &state, const L &l) const;
    QCoro::Task<> markUnreadThenClose();

    QPointer<AppFacade> m_app;
    qint64 m_uid = 0;
    QString m_folder;
    QString m_listRef;
    QString m_ownerKey;
    bool m_complete = false;
    bool m_started = false;
    bool m_gone = false;
    QPointer<MessageController> m_controller;
};

} // namespace vexlo
