/*
 * Drives one folder's message list for QML. It follows the folder's MailboxController, the folder
 * list and, for drafts, the schedule notifier, and passes their changes on as viewChanged,
 * controllerChanged and schedulesChanged. The services come either from use() directly or, through
 * bind(), from the application's provider container once both app and folderId are set. A disposed
 * notifier is replaced on the next turn of the event loop. User actions (swipe, bulk moves, read
 * toggle, refresh) run as detached coroutines that check an AnswerGuard after each await and
 * report through a snack bar; a single swipe can offer undo.
 */
#include "features/mail/MailListActions.h"

#include "AppFacade.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/StartedState.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/FoldersNotifier.h"
#include "features/mail/MailFilter.h"
#include "features/mail/MailListRules.h"
#include "features/mail/MailLog.h"
#include "features/mail/MailboxController.h"

#include <QTimer>

namespace vexlo {

namespace {


// Drops the bool of moveBack so the undo can be detached like the other actions, which are all
// Task<>.
QCoro::Task<> undoing(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

} // namespace

MailListActions::MailListActions(QObject *parent) : QObject(parent) {}

// Sets the services by hand; a later bind(), once app and folder id are both set, replaces the
// folder source, the strings source and the snack host.
void MailListActions::use(MailboxController *controller, std::function<QList<Folder>()> folders,
                          std::function<L()> strings, SnackHost *host)
{
    m_folders = std::move(folders);
    m_strings = std::move(strings);
    m_host = host;
    attach(controller);
}

void MailListActions::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    bind();
}

void MailListActions::setFolderId(const QString &folderId)
{
    if (m_folderId == folderId)
        return;
    m_folderId = folderId;
    bind();
}

void MailListActions::bind()
{
    // Does nothing until both the app and a folder id are set, so the two setters may come in
    // either order.
    if (!m_app || m_folderId.isEmpty())
        return;
    const QPointer<AppFacade> app = m_app;
    // The strings are read through a guarded pointer on each call, so a destroyed app yields a
    // default-constructed L.
    m_strings = [app] { return app ? app->l() : L(); };
    m_host = app->container().read(snackHostProvider);
    // While no account is cached this returns an empty folder list without reading the folders
    // provider.
    m_folders = [this]() -> QList<Folder> {
        return mailboxSignedIn() ? m_app->container().read(foldersProvider)->state().folders : QList<Folder>();
    };
    // UniqueConnection keeps repeated binds, such as setting the app and then changing the folder,
    // from connecting lChanged twice.
    connect(app, &AppFacade::lChanged, this, &MailListActions::viewChanged, Qt::UniqueConnection);
    watchFolders(app->container().read(foldersProvider));
    attach(app->container().read(mailboxProvider, m_folderId));
    followSchedules();
}

void MailListActions::followSchedules()
{
    // Only with an app and when drafts() holds is the schedule notifier followed; otherwise next
    // is null and any old one is dropped.
    ScheduledByDraftNotifier *next =
        m_app && drafts() ? m_app->container().read(scheduledByDraftUidProvider) : nullptr;
    if (next == m_schedules)
        return;
    if (m_schedules)
        disconnect(m_schedules, nullptr, this, nullptr);
    m_schedules = next;
    if (next) {
        connect(next, &ScheduledByDraftNotifier::stateChanged, this, &MailListActions::schedulesChanged);
        connect(next, &ScheduledByDraftNotifier::disposed, this, [this] {
            // Runs after the disposal signal has returned; m_schedules is cleared first so
            // followSchedules does not disconnect the disposed notifier and sees a fresh one as
            // new.
            QTimer::singleShot(0, this, [this] {
                m_schedules = nullptr;
                followSchedules();
                emit schedulesChanged();
            });
        });
    }
    emit schedulesChanged();
}

void MailListActions::watchFolders(FoldersNotifier *folders)
{
    // One folder notifier at a time: every connection from the old one to this object is dropped
    // before the new one is connected.
    if (m_foldersNotifier)
        disconnect(m_foldersNotifier, nullptr, this, nullptr);
    m_foldersNotifier = folders;
    connect(folders, &FoldersNotifier::stateChanged, this, [this] {
        followSchedules();
        emit viewChanged();
    });
    // The folder list is read again after every change of mail: follow the new one.
    connect(folders, &FoldersNotifier::disposed, this, [this] {
        // Re-reads the provider after the disposal signal has returned; while signed out it only
        // tells the view, and no folder notifier is followed again.
        QTimer::singleShot(0, this, [this] {
            if (mailboxSignedIn())
                watchFolders(m_app->container().read(foldersProvider));
            emit viewChanged();
        });
    });
}

void MailListActions::attach(MailboxController *controller)
{
    // Both connections are dropped first, so a replaced controller keeps no link to this object;
    // attach(nullptr) just detaches and announces the change.
    disconnect(m_controllerWatch);
    disconnect(m_controllerGone);
    m_controller = controller;
    if (controller) {
        m_controllerWatch = connect(controller, &MailboxController::stateChanged, this,
                                    &MailListActions::viewChanged);
        // An invalidated folder or a new session builds a new controller for the folder.
        m_controllerGone = connect(controller, &MailboxController::disposed, this, [this] {
            // Deferred to the next event-loop turn, and only re-attached while signed in and with
            // a folder id, so a sign-out reads no new controller.
            QTimer::singleShot(0, this, [this] {
                if (mailboxSignedIn() && !m_folderId.isEmpty())
                    attach(m_app->container().read(mailboxProvider, m_folderId));
            });
        });
    }
    emit controllerChanged();
    emit viewChanged();
}

bool MailListActions::mailboxSignedIn() const
{
    // Without a signed-in mailbox the list is on its way out: it asks for nothing more.
    return m_app && m_app->container().read(cacheAccountProvider)->state().has_value();
}

bool MailListActions::isKind(FolderKind kind) const
{
    // The attached controller's folder id wins; m_folderId is used only while no controller is
    // attached.
    const QString folder = m_controller ? m_controller->folderId() : m_folderId;
    return FolderKinds::is(m_folders ? m_folders() : QList<Folder>(), folder, kind);
}

QString MailListActions::body() const
{
    // Before a controller is attached the list shows a skeleton, and the footer below shows only
    // space.
    if (!m_controller)
        return QStringLiteral("skeleton");
    switch (MailListRules::body(m_controller->state())) {
    case MailListBody::skeleton:
        return QStringLiteral("skeleton");
    case MailListBody::errorState:
        return QStringLiteral("error");
    case MailListBody::empty:
        return QStringLiteral("empty");
    // rows falls through to the return after the switch, which also covers any value outside the
    // enumeration; footer() does the same with count.
    case MailListBody::rows:
        break;
    }
    return QStringLiteral("rows");
}

QString MailListActions::footer() const
{
    if (!m_controller)
        return QStringLiteral("space");
    switch (MailListRules::footer(m_controller->state())) {
    case MailListFooter::progress:
        return QStringLiteral("progress");
    case MailListFooter::space:
        return QStringLiteral("space");
    case MailListFooter::count:
        break;
    }
    return QStringLiteral("count");
}

QString MailListActions::footerText() const
{
    // The footer text needs both the list state and the strings, so it is empty without either.
    if (!m_controller || !m_strings)
        return QString();
    return MailListRules::footerText(m_controller->state(), m_strings());
}

bool MailListActions::swipes() const
{
    return m_controller && MailListRules::swipes(m_controller->state(), trash());
}

bool MailListActions::marksRead() const
{
    return m_controller && MailListRules::readToggleMarksRead(m_controller->state());
}

QString MailListActions::filterLabel(const L &l, int filter)
{
    // QML passes the filter as an int: anything outside 0 to 3 (all to attachments) gives an empty
    // label instead of an out-of-range cast.
    if (filter < int(MailFilter::all) || filter > int(MailFilter::attachments))
        return QString();
    return mailFilterLabel(MailFilter(filter), l);
}

void MailListActions::showSnack(const QString &text, std::optional<PendingUndo> undo)
{
    // undoChanged fires when an undo was offered before or is offered now, so a plain notice also
    // withdraws an earlier undo; this happens even without a host.
    const bool hadUndo = m_undo.has_value();
    m_undo = std::move(undo);
    if (hadUndo || m_undo)
        emit undoChanged();
    if (!m_host)
        return;
    if (!m_undo) {
        m_host->notice(text);
        return;
    }
    SnackBar bar{text, (m_strings ? m_strings() : L()).mailUndo(), 4000, true, {}, {}, {}, {}};
    // The bar's action reaches this object through a guarded pointer, so a bar that outlives it
    // does nothing.
    bar.onAction = [self = QPointer<MailListActions>(this)] {
        if (self)
            self->undo();
    };
    m_host->show(std::move(bar));
}

void MailListActions::swipe(qint64 uid, bool toArchive)
{
    detached(moveOne(uid, toArchive ? FolderKind::archive : FolderKind::trash), lcMail, "swipe:");
}

QCoro::Task<> MailListActions::moveOne(qint64 uid, FolderKind kind)
{
    // Both this object and the controller are guarded because either may be gone by the time the
    // move answers.
    const AnswerGuard live(this);
    const QPointer<MailboxController> controller(m_controller);
    if (!controller)
        co_return;
    const QString target = FolderKinds::target(m_folders ? m_folders() : QList<Folder>(), kind);
    const QList<qint64> uids{uid};
    const std::optional<MovedMessages> moved = co_await controller->moveReporting(uids, target);
    // No snack when this object is gone, the move failed (nullopt) or it moved no rows.
    if (!live || !moved || moved->rows.isEmpty())
        co_return;
    const L l = live->m_strings ? live->m_strings() : L();
    const QString done = kind == FolderKind::archive ? l.mailMovedToArchive() : l.mailMovedToTrash();
    const std::optional<qint64> there = moved->answer.uidAfterMove(uid);
    // Without the message's uid in the target folder there is nothing for undo to move back by, so
    // only a plain notice is shown; otherwise the undo keeps the controller, the first moved row,
    // the target and that uid.
    if (!there) {
        live->showSnack(done);
        co_return;
    }
    live->showSnack(done, PendingUndo{controller, moved->rows.first(), target, *there});
}

void MailListActions::undo()
{
    if (!m_undo)
        return;
    // Copied and cleared before moving back, so a second tap cannot run the same undo twice; if
    // the controller is gone, the undo is only cleared.
    const PendingUndo pending = *m_undo;
    m_undo.reset();
    emit undoChanged();
    if (pending.controller)
        detached(undoing(pending.controller->moveBack(pending.row, pending.from, pending.uidThere)), lcMail, "undo:");
}

void MailListActions::toggleRead()
{
    if (!m_controller)
        return;
    // The direction is decided once from marksRead(), so every selected row ends the same way;
    // markUnread takes the inverse flag.
    const bool markRead = marksRead();
    const QList<qint64> uids = m_controller->state().selected;
    for (qint64 uid : uids)
        m_controller->markUnread(uid, !markRead);
    m_controller->clearSelection();
}

void MailListActions::archiveSelected() { detached(archiveSelection(), lcMail, "archive:"); }
void MailListActions::spamSelected() { detached(moveSelected(FolderKind::spam), lcMail, "spam:"); }
void MailListActions::deleteSelected() { detached(moveSelected(FolderKind::trash), lcMail, "delete:"); }

QCoro::Task<> MailListActions::archiveSelection()
{
    const AnswerGuard live(this);
    const QPointer<MailboxController> controller(m_controller);
    if (!controller)
        co_return;
    // The selection is taken before the await, so the count in the done message is the number of
    // rows asked for.
    const QList<qint64> uids = controller->state().selected;
    if (uids.isEmpty())
        co_return;
    const bool accepted = co_await controller->bulkAccepted(uids);
    // A refused archive shows its error in the banner, not a done message.
    if (live && accepted)
        live->showSnack((live->m_strings ? live->m_strings() : L()).doneArchivedCount(uids.size()));
}

QCoro::Task<> MailListActions::moveSelected(FolderKind kind)
{
    const AnswerGuard live(this);
    const QPointer<MailboxController> controller(m_controller);
    if (!controller)
        co_return;
    const QList<qint64> uids = controller->state().selected;
    if (uids.isEmpty())
        co_return;
    const QString target = FolderKinds::target(m_folders ? m_folders() : QList<Folder>(), kind);
    const std::optional<QList<MessageSummary>> moved = co_await controller->moveMany(uids, target);
    // A failed move (nullopt) shows nothing; spam gets a plain message and trash a count of the
    // selection, neither with undo.
    if (!live || !moved)
        co_return;
    const L l = live->m_strings ? live->m_strings() : L();
    live->showSnack(kind == FolderKind::spam ? l.mailSpamDone() : l.doneTrashedCount(uids.size()));
}

void MailListActions::refresh() { detached(refreshList(), lcMail, "refresh:"); }

QCoro::Task<> MailListActions::refreshList()
{
    const AnswerGuard live(this);
    const QPointer<MailboxController> controller(m_controller);
    if (!controller)
        co_return;
    // m_refreshing counts overlapping refreshes: refreshingChanged fires when it goes from 0 to 1,
    // and the decrement handed to the StartedState emits again only on reaching 0, so a second
    // refresh that starts while one runs (1 to 2) emits nothing.
    if (m_refreshing++ == 0)
        emit refreshingChanged();
    const StartedState refreshing(live, [this] {
        if (--m_refreshing == 0)
            emit refreshingChanged();
    });
    co_await controller->refresh();
}

void MailListActions::scrolled(double extent, double offset)
{
    // Whether the position is near the end is decided by MailListRules from extent and offset
    // alone; each such scroll asks the controller for the next page.
    if (m_controller && MailListRules::nearEnd(extent, offset))
        m_controller->loadNextPage();
}

} // namespace vexlo
