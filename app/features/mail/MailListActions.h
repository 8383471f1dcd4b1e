#pragma once

#include "AppFacade.h"
#include "core/widgets/SnackHost.h"
#include "core/api/models/Folder.h"
#include "core/api/models/MessageSummary.h"
#include "features/mail/FolderKinds.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailboxController.h"
#include "features/scheduled/ScheduledByDraftNotifier.h"
#include "l10n/L.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {


// The message list screen's side in C++: which body, footer and swipe actions a folder's list
// shows, and the actions of the swipes and the bulk bar with their snack bars. The screen sets
// `app` and `folderId`; the controller of that folder comes from the application.
//
// A swipe moves one message and offers Undo only when the server's answer names the uid the
// message has in the target folder: Undo moves that message back. Uids belong to a folder, so
// moving "the same uid" back could move another message.
class MailListActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY controllerChanged)
    Q_PROPERTY(QString folderId READ folderId WRITE setFolderId NOTIFY controllerChanged)
    Q_PROPERTY(vexlo::MailboxController *controller READ controller NOTIFY controllerChanged)
    // "skeleton", "error", "empty" or "rows".
    Q_PROPERTY(QString body READ body NOTIFY viewChanged)
    // "progress", "space" or "count"; the text of the count.
    Q_PROPERTY(QString footer READ footer NOTIFY viewChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY viewChanged)
    Q_PROPERTY(bool swipes READ swipes NOTIFY viewChanged)
    Q_PROPERTY(bool marksRead READ marksRead NOTIFY viewChanged)
    Q_PROPERTY(bool outgoing READ outgoing NOTIFY viewChanged)
    Q_PROPERTY(bool trash READ trash NOTIFY viewChanged)
    Q_PROPERTY(bool drafts READ drafts NOTIFY viewChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoChanged)
    // In a drafts folder: the scheduled messages by draft uid (forDraft(uid)); null elsewhere.
    Q_PROPERTY(vexlo::ScheduledByDraftNotifier *schedules READ schedules NOTIFY schedulesChanged)
    // A refresh started by pulling the list runs.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    explicit MailListActions(QObject *parent = nullptr);

    // Works on `controller` with the folder list, the texts and the snack host given (none: no
    // bars), for tests or a screen wired by hand.
    void use(MailboxController *controller, std::function<QList<Folder>()> folders,
             std::function<L()> strings, SnackHost *host = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QString folderId() const { return m_folderId; }
    void setFolderId(const QString &folderId);
    MailboxController *controller() const { return m_controller; }

    QString body() const;
    QString footer() const;
    QString footerText() const;
    bool swipes() const;
    bool marksRead() const;
    bool outgoing() const { return isKind(FolderKind::sent) || isKind(FolderKind::drafts); }
    bool trash() const { return isKind(FolderKind::trash); }
    bool drafts() const { return isKind(FolderKind::drafts); }
    bool canUndo() const { return m_undo.has_value(); }
    bool refreshing() const { return m_refreshing > 0; }
    ScheduledByDraftNotifier *schedules() const { return m_schedules; }

    // A row swiped away: to the archive, or to the trash. The snack bar follows the server's
    // answer; none when it refused.
    Q_INVOKABLE void swipe(qint64 uid, bool toArchive);
    // Pull to refresh: page 1 again, the rows staying until it arrives.
    Q_INVOKABLE void refresh();
    // Takes the last swiped message back into this folder.
    Q_INVOKABLE void undo();
    // The bulk bar, over the selection in the order it was made.
    Q_INVOKABLE void toggleRead();
    Q_INVOKABLE void archiveSelected();
    Q_INVOKABLE void spamSelected();
    Q_INVOKABLE void deleteSelected();
    // The list moved: `extent` is the largest offset it can scroll to.
    Q_INVOKABLE void scrolled(double extent, double offset);
    // The filter's name in the language `l`.
    Q_INVOKABLE static QString filterLabel(const vexlo::L &l, int filter);

    QCoro::Task<> moveOne(qint64 uid, FolderKind kind);
    QCoro::Task<> moveSelected(FolderKind kind);
    QCoro::Task<> archiveSelection();
    QCoro::Task<> refreshList();

signals:
    void controllerChanged();
    void viewChanged();
    void undoChanged();
    void refreshingChanged();
    void schedulesChanged();

private:
    struct PendingUndo {
        QPointer<MailboxController> controller;
        MessageSummary row;
        QString from;
        qint64 uidThere = 0;
    };

    void bind();
    void attach(MailboxController *controller);
    void watchFolders(FoldersNotifier *folders);
    bool mailboxSignedIn() const;
    void followSchedules();
    bool isKind(FolderKind kind) const;
    // Shows a snack bar in place of any shown before; with Undo when `undo` is set.
    void showSnack(const QString &text, std::optional<PendingUndo> undo = std::nullopt);

    QPointer<AppFacade> m_app;
    QPointer<SnackHost> m_host;
    QString m_folderId;
    QPointer<MailboxController> m_controller;
    QMetaObject::Connection m_controllerWatch;
    QMetaObject::Connection m_controllerGone;
    std::function<QList<Folder>()> m_folders;
    std::function<L()> m_strings;
    std::optional<PendingUndo> m_undo;
    int m_refreshing = 0;
    QPointer<ScheduledByDraftNotifier> m_schedules;
    QPointer<FoldersNotifier> m_foldersNotifier;
};

} // namespace vexlo
