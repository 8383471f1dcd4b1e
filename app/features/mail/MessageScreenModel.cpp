/*
 * Backs the QML message screen. Once the component is complete and an app is set, it takes the
 * session's controller for the uid and folder and turns its state into a map of plain values for
 * QML. It forwards the screen's actions to that controller, to the list of listRef, to the api or
 * to the navigator. Before each wait it takes a Guard and checks it afterwards, so an answer never
 * reaches a destroyed model or one from another session. After the controller is destroyed, the
 * model shows nothing and its controller actions do nothing.
 */
#include "features/mail/MessageScreenModel.h"
#include "core/auth/PageOwner.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/errors/ApiErrorValue.h"
#include "core/navigation/Navigator.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/FolderNames.h"
#include "features/mail/AttachmentIcon.h"
#include "features/mail/AttachmentOpener.h"
#include "features/mail/ByteSize.h"
#include "features/mail/ListDates.h"
#include "features/mail/MailLinks.h"
#include "features/mail/MailLog.h"
#include "features/mail/MailServices.h"
#include "features/mail/MailboxController.h"
#include "features/mail/MessageView.h"
#include "features/mail/OpeningAttachments.h"

#include <QTimer>

namespace vexlo {

namespace {

// Name is empty when the address has none, so QML always finds the three keys.
QVariantMap addressValue(const MailAddress &address)
{
    return {{QStringLiteral("name"), address.name().value_or(QString())},
            {QStringLiteral("email"), address.email()},
            {QStringLiteral("display"), address.display()}};
}

QVariantList addressValues(const QList<MailAddress> &addresses)
{
    QVariantList values;
    for (const MailAddress &address : addresses)
        values.append(addressValue(address));
    return values;
}

// A value outside the listed cases also reaches the return after the switch and gives "message".
QString bodyName(MessageView::Body body)
{
    switch (body) {
    case MessageView::Body::skeleton:
        return QStringLiteral("skeleton");
    case MessageView::Body::error:
        return QStringLiteral("error");
    case MessageView::Body::message:
        break;
    }
    return QStringLiteral("message");
}

QString contentName(MessageView::Content content)
{
    switch (content) {
    case MessageView::Content::html:
        return QStringLiteral("html");
    case MessageView::Content::plain:
        return QStringLiteral("plain");
    case MessageView::Content::empty:
        break;
    }
    return QStringLiteral("empty");
}

} // namespace

MessageScreenModel::MessageScreenModel(QObject *parent) : QObject(parent) {}

// Each setter emits inputsChanged only on a real change. A change after start does not reopen
// anything, because start runs only once.
void MessageScreenModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    emit inputsChanged();
}

void MessageScreenModel::setUid(qint64 uid)
{
    if (m_uid == uid)
        return;
    m_uid = uid;
    emit inputsChanged();
}

void MessageScreenModel::setFolder(const QString &folder)
{
    if (m_folder == folder)
        return;
    m_folder = folder;
    emit inputsChanged();
}

void MessageScreenModel::setListRef(const QString &listRef)
{
    if (m_listRef == listRef)
        return;
    m_listRef = listRef;
    emit inputsChanged();
}

void MessageScreenModel::setOwner(const QString &key)
{
    if (key == m_ownerKey)
        return;
    m_ownerKey = key;
    emit inputsChanged();
}

// When app is not set yet, start returns without effect and leaves m_started false.
void MessageScreenModel::componentComplete()
{
    m_complete = true;
    start();
}

ProviderContainer *MessageScreenModel::container() const { return m_app ? &m_app->container() : nullptr; }

MessageScreenModel::Guard MessageScreenModel::guard() { return Guard(this, container()); }

void MessageScreenModel::notice(const QString &text)
{
    if (ProviderContainer *owner = container())
        owner->read(snackHostProvider)->notice(text);
}

void MessageScreenModel::start()
{
    ProviderContainer *owner = container();
    // m_started is set only after a container was found, so a call made before app is set can be
    // repeated later.
    if (m_started || !owner)
        return;
    m_started = true;

    // The controller is keyed by uid and folder, so every screen of the same message in a session
    // shares one controller and its state.
    m_controller = owner->read(messageProvider, MessageRef{m_uid, m_folder});
    connect(m_controller, &Notifier::stateChanged, this, &MessageScreenModel::viewChanged);
    // It goes with the session it was opened in.
    connect(m_controller, &QObject::destroyed, this, &MessageScreenModel::controllerGone);
    // The view also reads the strings and the set of attachments being opened, so a language
    // change or an opening also redraws it.
    connect(m_app, &AppFacade::lChanged, this, &MessageScreenModel::viewChanged);
    connect(owner->read(openingAttachmentsProvider), &Notifier::stateChanged, this,
            &MessageScreenModel::viewChanged);

    // The list row shows the message read at once; the server hears it from the controller.
    if (!m_listRef.isEmpty() && !owner->read(authControllerProvider)->state().isManagerView()) {
        // The guard is taken now and checked in the deferred call on a later event-loop turn. If
        // the model died or the session changed by then, the list is left untouched.
        const Guard opened = guard();
        QTimer::singleShot(0, this, [this, opened] {
            if (opened)
                container()->read(mailboxProvider, m_listRef)->markReadLocally(m_uid);
        });
    }
    // Sends a first view at once instead of waiting for the controller's first state change.
    emit viewChanged();
}

void MessageScreenModel::controllerGone()
{
    // Runs once. From here on view gives only body "none", and every action that checks m_gone
    // does nothing.
    if (m_gone)
        return;
    m_gone = true;
    m_controller = nullptr;
    emit viewChanged();
}

QString MessageScreenModel::ownAddress() const
{
    ProviderContainer *owner = container();
    if (!owner)
        return QString();
    // The address is empty when no PageOwner matches the key, and compose then leaves ownEmail
    // unset.
    const std::optional<PageOwner> mine = PageOwner::find(*owner, m_ownerKey);
    return mine ? mine->email() : QString();
}

// --- What is shown -----------------------------------------------------------------------------

QVariantMap MessageScreenModel::view() const
{
    // Before start, after the controller went, or without an app, the map holds only body "none".
    if (m_gone || !m_controller || !m_app)
        return {{QStringLiteral("body"), QStringLiteral("none")}};
    const L l = m_app->l();
    const MessageState state = m_controller->state();
    const MessageView::Actions actions = MessageView::actionsOf(state);
    QVariantMap view{
        {QStringLiteral("body"), bodyName(MessageView::bodyOf(state))},
        {QStringLiteral("topBar"), actions.topBar},
        {QStringLiteral("bottomBar"), actions.bottomBar},
        {QStringLiteral("showImages"), actions.showImages},
        {QStringLiteral("replyAll"), actions.replyAll},
        {QStringLiteral("error"), apiErrorValue(state.error())},
        {QStringLiteral("shownError"), apiErrorValue(MessageView::shownError(state, l))},
    };
    // Detail keys are added only when a detail exists, so a skeleton or error with nothing cached
    // gets just the bars and the errors.
    if (state.detail())
        view.insert(detailView(state, l));
    return view;
}

QVariantMap MessageScreenModel::detailView(const MessageState &state, const L &l) const
{
    const MessageDetail &detail = *state.detail();
    ProviderContainer &owner = *container();
    const Clock *clock = owner.platform().clock;
    // One "now" serves both the header date and every thread date: the platform's clock when it
    // has one, else the system time.
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();

    QVariantList groups;
    // Empty lists add no group, so a message without Cc has no Cc row. The groups keep the order
    // To, Cc, Bcc, Reply-To.
    const auto addGroup = [&groups](const QString &label, const QList<MailAddress> &addresses) {
        if (!addresses.isEmpty())
            groups.append(QVariantMap{{QStringLiteral("label"), label},
                                      {QStringLiteral("addresses"), addressValues(addresses)}});
    };
    addGroup(l.msgTo(), MessageView::recipients(detail.to()));
    addGroup(l.msgCc(), MessageView::recipients(detail.cc()));
    addGroup(l.msgBcc(), MessageView::recipients(detail.bcc()));
    // Reply-To takes the raw list, not MessageView::recipients, and only when replyToShown allows
    // it.
    if (MessageView::replyToShown(detail))
        addGroup(l.msgReplyTo(), detail.replyTo());

    // An attachment shows as opening while its key, built from folder, uid and attachment id, is
    // in this set. openAttachment checks the same key.
    const QSet<QString> opening = owner.read(openingAttachmentsProvider)->state();
    QVariantList attachments;
    for (const Attachment &attachment : detail.visibleAttachments()) {
        attachments.append(QVariantMap{
            {QStringLiteral("name"), attachment.name()},
            {QStringLiteral("icon"), attachmentIcon(attachment.mime(), attachment.name())},
            {QStringLiteral("size"), attachment.size() ? byteSizeText(*attachment.size()) : QString()},
            {QStringLiteral("opening"), opening.contains(attachmentKey(detail.folderId(), detail.uid(), attachment.id()))},
        });
    }

    QVariantList thread;
    // A row without a sender shows "—" as the sender and "?" as the avatar name and email. Each
    // row's listRef comes from listRefFor with the entry's folder and this screen's listRef.
    for (const ThreadEntry &entry : MessageView::threadRows(detail)) {
        const std::optional<MailAddress> &from = entry.from();
        const QString shown = from ? from->display() : QString();
        thread.append(QVariantMap{
            {QStringLiteral("uid"), entry.uid()},
            {QStringLiteral("folder"), entry.folderId()},
            {QStringLiteral("listRef"), MessageView::listRefFor(entry.folderId(), m_listRef)},
            {QStringLiteral("sender"), shown.isEmpty() ? QStringLiteral("—") : shown},
            {QStringLiteral("avatarName"), shown.isEmpty() ? QStringLiteral("?") : shown},
            {QStringLiteral("avatarEmail"), from ? from->email() : QStringLiteral("?")},
            {QStringLiteral("snippet"), entry.snippet()},
            {QStringLiteral("date"), formatListDate(entry.date(), l, now)},
            {QStringLiteral("unread"), entry.isUnread()},
        });
    }

    const std::optional<MailAddress> &from = detail.from();
    const QString fromShown = from ? from->display() : QString();
    const qsizetype recipients = MessageView::recipientCount(detail);
    // threadShown needs at least two entries: a thread of one hides the section, a thread of two
    // shows it. threadTitle counts detail.thread(), while the rows come from threadRows.
    return {
        {QStringLiteral("subject"), MessageView::subjectText(detail, l)},
        {QStringLiteral("starred"), detail.isStarred()},
        {QStringLiteral("sender"), MessageView::senderText(detail, l)},
        {QStringLiteral("senderEmail"), from ? from->email() : QString()},
        {QStringLiteral("avatarName"), fromShown.isEmpty() ? QStringLiteral("?") : fromShown},
        {QStringLiteral("avatarEmail"), from ? from->email() : QStringLiteral("?")},
        {QStringLiteral("headerDate"), MessageView::headerDate(detail.date(), l, now)},
        {QStringLiteral("recipientCount"), recipients},
        {QStringLiteral("recipientsLabel"), l.msgRecipients(recipients)},
        {QStringLiteral("groups"), groups},
        {QStringLiteral("folderTitle"),
         FolderNames::folderTitle(detail.folderId(), MailServices::fromContainer(owner).folders(), l)},
        {QStringLiteral("meta"), MessageView::metaLine(detail)},
        {QStringLiteral("content"), contentName(MessageView::contentOf(detail))},
        {QStringLiteral("bodyHtml"), detail.bodyHtml().value_or(QString())},
        {QStringLiteral("bodyPlain"), detail.bodyPlain().value_or(QString())},
        {QStringLiteral("needsLightBg"), detail.needsLightBg()},
        {QStringLiteral("remoteImages"), state.remoteImages()},
        {QStringLiteral("detail"), QVariant::fromValue(detail)},
        {QStringLiteral("attachments"), attachments},
        {QStringLiteral("attachmentsTitle"), l.msgAttachments(attachments.size())},
        {QStringLiteral("thread"), thread},
        {QStringLiteral("threadShown"), detail.thread().size() >= 2},
        {QStringLiteral("threadTitle"), l.msgThread(detail.thread().size())},
    };
}

// --- Actions -----------------------------------------------------------------------------------

void MessageScreenModel::toggleStar()
{
    // Star, images and retry reach the controller only while it lives and the model is not gone.
    if (m_controller && !m_gone)
        m_controller->flipStar();
}

void MessageScreenModel::showImages()
{
    if (m_controller && !m_gone)
        m_controller->showRemoteImages();
}

void MessageScreenModel::retry()
{
    if (m_controller && !m_gone)
        m_controller->retry();
}

// The confirmation text is taken now, in the current language, before the move starts.
void MessageScreenModel::archive()
{
    if (m_app)
        move(FolderKind::archive, m_app->l().msgMovedArchive());
}

void MessageScreenModel::trash()
{
    if (m_app)
        move(FolderKind::trash, m_app->l().msgMovedTrash());
}

void MessageScreenModel::spam()
{
    if (m_app)
        move(FolderKind::spam, m_app->l().msgMarkedSpam());
}

// Starts the coroutine without awaiting it, so it runs on by itself.
void MessageScreenModel::markUnread() { markUnreadThenClose(); }

QCoro::Task<> MessageScreenModel::markUnreadThenClose()
{
    const Guard opened = guard();
    // Both are taken before the wait because the model may be destroyed while setUnread runs.
    // After the wait only the guard is checked.
    QPointer<MessageController> controller = m_controller;
    if (!opened || !controller)
        co_return;
    // A refusal is the controller's error; the screen closes either way.
    co_await controller->setUnread();
    if (opened)
        emit opened->closeRequested();
}

QCoro::Task<> MessageScreenModel::move(FolderKind kind, QString confirmation)
{
    const Guard opened = guard();
    ProviderContainer *owner = container();
    // Nothing can be moved before a detail arrived.
    if (!opened || !owner || !m_controller || !m_controller->state().detail())
        co_return;
    // The detail is copied, so uid and folder stay fixed across the wait even if the state changes
    // meanwhile.
    const MessageDetail detail = *m_controller->state().detail();
    const QString target = FolderKinds::target(MailServices::fromContainer(*owner).folders(), kind);
    const QList<qint64> uids{detail.uid()};
    std::optional<ApiError> refused;
    try {
        // Without a list the api moves the message directly. A missing api counts as a refusal
        // carrying the unexpected-error text.
        if (m_listRef.isEmpty()) {
            QPointer<VexloApi> api = owner->read(apiProvider);
            if (!api)
                throw ApiError::unexpected(m_app->l());
            QCoro::Task<std::optional<QJsonObject>> moving = api->move(detail.folderId(), uids, target);
            co_await std::move(moving);
        } else {
            // Only a non-empty result goes on to close the screen.
            QPointer<MailboxController> list = owner->read(mailboxProvider, m_listRef);
            QCoro::Task<std::optional<QList<MessageSummary>>> moving = list->moveMany(uids, target);
            const std::optional<QList<MessageSummary>> moved = co_await std::move(moving);
            // Not listed, or refused: the list shows its own error and the screen stays.
            if (!moved || moved->isEmpty())
                co_return;
        }
    } catch (const ApiError &error) {
        // Only ApiError is caught. The refusal is kept until after the guard check, so a destroyed
        // model is never touched.
        refused = error;
    }
    if (!opened)
        co_return;
    // A refusal shows its message and leaves the screen open.
    if (refused) {
        opened->notice(refused->message());
        co_return;
    }
    // Closing is asked first; the notice goes to the window's snack bar.
    emit opened->closeRequested();
    opened->notice(confirmation);
}

void MessageScreenModel::openAttachment(int index)
{
    ProviderContainer *owner = container();
    if (m_gone || !owner || !m_controller || !m_controller->state().detail())
        return;
    const MessageDetail &detail = *m_controller->state().detail();
    const QList<Attachment> attachments = detail.visibleAttachments();
    // index counts visibleAttachments, the same list the view's attachments come from, so index 2
    // is the third row shown. A negative index or one past the end does nothing.
    if (index < 0 || index >= attachments.size())
        return;
    const Attachment attachment = attachments.at(index);
    // An attachment that is already opening is skipped, so a double tap opens it only once.
    if (owner->read(openingAttachmentsProvider)->contains(attachmentKey(detail.folderId(), detail.uid(), attachment.id())))
        return;
    openMailAttachment(*owner, attachment, detail.folderId(), detail.uid());
}

void MessageScreenModel::compose(const QString &mode)
{
    if (m_gone || !m_controller || !m_controller->state().detail())
        return;
    ProviderContainer *owner = container();
    if (!owner)
        return;
    // mode is read through ComposeArgs::fromMap. The source is the whole current detail. ownEmail
    // is set only when the owner key resolves to an address.
    ComposeArgs args = ComposeArgs::fromMap({{QStringLiteral("mode"), mode}});
    args.source = *m_controller->state().detail();
    const QString own = ownAddress();
    if (!own.isEmpty())
        args.ownEmail = own;
    args.owner = m_ownerKey;
    owner->read(navigatorProvider)->openCompose(args);
}

bool MessageScreenModel::openLink(const QString &url)
{
    ProviderContainer *owner = container();
    if (m_gone || !owner)
        return false;
    // External links go to the platform's URL opener and return its result. A mailto opens
    // compose, filling To when the link has an address, and returns true. Any other link returns
    // false.
    switch (MailLinks::actionFor(url)) {
    case MailLinks::Action::external:
        return MailLinks::openExternal(owner->platform().urls, url);
    case MailLinks::Action::compose: {
        ComposeArgs args;
        const QString to = MailLinks::mailtoAddress(url);
        if (!to.isEmpty())
            args.initialTo = to;
        args.owner = m_ownerKey;
        owner->read(navigatorProvider)->openCompose(args);
        return true;
    }
    case MailLinks::Action::none:
        break;
    }
    return false;
}

void MessageScreenModel::openPerson(const QString &email)
{
    if (m_gone || email.isEmpty())
        return;
    // The name the message gives the person, from its sender or recipients.
    QString name;
    if (m_controller && m_controller->state().detail()) {
        const MessageDetail &detail = *m_controller->state().detail();
        // The sender is put first, then To, Cc and Bcc. The first entry with exactly this email
        // and a name wins. For example, a sender without a name followed by a To entry with one
        // gives the To name. The comparison is case-sensitive.
        QList<MailAddress> people = detail.to() + detail.cc() + detail.bcc();
        if (detail.from())
            people.prepend(*detail.from());
        for (const MailAddress &person : std::as_const(people)) {
            if (person.email() == email && person.name()) {
                name = *person.name();
                break;
            }
        }
    }
    // Also emitted without a detail, then with an empty name.
    emit personRequested(email, name);
}

} // namespace vexlo
