/*
 * Backs one compose screen in QML. Once an app is set and the component is complete, `start` runs
 * once: it binds the form to its mailbox, holds the ComposeController for the arguments and
 * publishes a `view` map built from the controller's state. The screen then runs the send,
 * send-later, save-and-leave, file and signature flows. Each coroutine takes an AnswerGuard and
 * checks it after every await. `m_busy` keeps one send or send-later running at a time.
 * ComposeScheduleTarget passes the picker's time to `schedule` and ends the scheduling for the
 * screen when the picker closed meanwhile.
 */
#include "features/compose/ComposeScreenModel.h"

#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/navigation/Navigator.h"
#include "core/errors/ApiErrorValue.h"
#include "core/notify/SoundFx.h"
#include "core/state/Detached.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "core/state/UntilLoaded.h"
#include "core/widgets/SnackHost.h"
#include "features/scheduled/SendTimes.h"
#include "features/settings/UndoSendSetting.h"
#include "features/compose/UndoSendSession.h"
#include "core/notify/MailChanges.h"
#include "features/scheduled/ScheduledController.h"
#include "features/scheduled/ScheduledToasts.h"
#include "features/settings/MyAvatarNotifier.h"
#include "features/settings/MyLogoNotifier.h"
#include "features/settings/PrimarySignatureNotifier.h"
#include "features/settings/SignatureAssets.h"
#include "features/settings/SignatureHtml.h"
#include "features/settings/SignatureImages.h"
#include "features/settings/SignatureSources.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcComposeScreen, "vexlo.compose.screen")

// How long the signature waits for each value it needs before it gives up.
constexpr std::chrono::seconds valueWait{30};

QString titleOf(const ComposeArgs &args, const L &l)
{
    switch (args.mode) {
    case ComposeMode::reply:
        return l.composeTitleReply();
    case ComposeMode::replyAll:
        return l.composeTitleReplyAll();
    case ComposeMode::forward:
        return l.composeTitleForward();
    case ComposeMode::fresh:
        break;
    }
    // A fresh form opened on a draft uid is titled as a draft, unless it is a restored form.
    return args.draftUid && !args.restored ? l.composeTitleDraft() : l.composeTitleNew();
}

} // namespace

// The screen is the target's QObject parent.
ComposeScheduleTarget::ComposeScheduleTarget(ComposeScreenModel &screen) : SendTimeTarget(&screen), m_screen(screen) {}

QCoro::Task<QVariant> ComposeScheduleTarget::submitSendTime(QDateTime at)
{
    // The target lives as long as its screen.
    const AnswerGuard live(this);
    // Read when the time is submitted. Without a controller the picker gets the
    // unexpected-response error.
    QPointer<ComposeController> controller = m_screen.controller();
    if (!controller)
        throw ApiError::unexpected(m_screen.strings());
    // The outcome is caught, not left to propagate, so the screen can finish its part before the
    // picker sees it.
    QVariant result;
    std::exception_ptr failure;
    try {
        QCoro::Task<ScheduledMessage> scheduling = controller->schedule(at);
        const ScheduledMessage message = co_await std::move(scheduling);
        result = QVariant::fromValue(message);
    } catch (...) {
        failure = std::current_exception();
    }
    // The picker was closed while the message was being scheduled: the screen ends what it
    // started itself.
    if (live && m_screen.m_pickerGone) {
        // No picker is left to show the error, so it goes out as a snack.
        if (failure)
            m_screen.notice(ApiError::of(failure, m_screen.strings()).message());
        // An empty result on failure only ends the busy state. A scheduled message closes the
        // screen and shows the toast.
        m_screen.scheduleFinished(result);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

ComposeScreenModel::ComposeScreenModel(QObject *parent)
    : QObject(parent), m_scheduleTarget(new ComposeScheduleTarget(*this))
{
}

ComposeScreenModel::~ComposeScreenModel()
{
    // A scheduled message opened for editing: however the screen closes, the drafts, the
    // folders and the scheduled list are brought up to date.
    if (m_started && m_args.editingScheduled)
        syncScheduled();
}

// Changing the app moves the language connection. It also starts the screen if the component is
// already complete, since `start` needs the app's container.
void ComposeScreenModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The title is in the language of the moment.
    if (m_app)
        connect(m_app, &AppFacade::lChanged, this, &ComposeScreenModel::viewChanged);
    emit inputsChanged();
    if (m_complete)
        start();
}

void ComposeScreenModel::setArgs(const QVariant &args)
{
    // Arguments may come as ComposeArgs or as a plain map.
    if (m_started)
        return; // a screen keeps the form it was opened with
    if (args.canConvert<ComposeArgs>())
        m_args = args.value<ComposeArgs>();
    else
        m_args = ComposeArgs::fromMap(args.toMap());
    emit inputsChanged();
}

void ComposeScreenModel::setOwner(const QString &key)
{
    if (m_started || key == m_ownerKey)
        return; // a form acts for the mailbox it was opened for
    m_ownerKey = key;
    emit inputsChanged();
}

// `start` returns at once while no app is set; `setApp` retries it.
void ComposeScreenModel::componentComplete()
{
    m_complete = true;
    start();
}

bool ComposeScreenModel::ownerShown() const
{
    ProviderContainer *owner = container();
    // True when the form has no page owner, or when its owner is active in the current auth state.
    // False without a container.
    return owner && (!m_owner || m_owner->activeIn(owner->read(authControllerProvider)->state()));
}

ProviderContainer *ComposeScreenModel::container() const
{
    return m_app ? &m_app->container() : nullptr;
}

L ComposeScreenModel::strings() const
{
    return m_app ? m_app->l() : L();
}

void ComposeScreenModel::notice(const QString &text)
{
    if (ProviderContainer *owner = container())
        owner->read(snackHostProvider)->notice(text);
}

void ComposeScreenModel::start()
{
    ProviderContainer *owner = container();
    if (m_started || !owner)
        return;
    m_started = true;
    // The form belongs to the mailbox its page was pushed with, and keeps acting for it.
    m_owner = PageOwner::find(*owner, m_ownerKey);
    // The owner key is written into the arguments before the hold, so forms for different
    // mailboxes hold different controllers.
    m_args.owner = m_owner ? m_owner->key() : QString();
    auto [controller, hold] = owner->hold(composeProvider, m_args);
    m_controller = controller;
    m_hold = std::move(hold);
    connect(controller, &ComposeController::stateChanged, this, &ComposeScreenModel::viewChanged);
    // Asked now, so the delay is known (or on its way) when the user sends.
    if (ownerShown())
        owner->read(undoSendSecondsProvider);
    // A draft being loaded keeps its own body, so the signature is loaded only for new or restored
    // forms.
    if (!m_args.draftUid || m_args.restored)
        detached(loadSignature(), lcComposeScreen, "signature");
    emit startedChanged();
    emit viewChanged();
}

QVariantMap ComposeScreenModel::view() const
{
    QVariantMap view;
    const L l = strings();
    view.insert(QStringLiteral("title"), titleOf(m_args, l));
    if (!m_controller)
        return view;
    const ComposeState &state = m_controller->state();
    // Nothing is in flight: no send, schedule, draft save or draft load.
    const bool settled = !state.sending && !state.scheduling && !state.savingDraft && !state.loadingDraft;
    view.insert(QStringLiteral("loading"), state.loadingDraft);
    view.insert(QStringLiteral("loadError"), state.loadError ? apiErrorValue(state.loadError) : QVariant());
    view.insert(QStringLiteral("notice"), m_args.editingScheduled && !state.scheduleCancelled);
    view.insert(QStringLiteral("error"), state.error ? state.error->message() : QString());
    view.insert(QStringLiteral("showCc"), state.showCc);
    view.insert(QStringLiteral("canSend"), state.canSend());
    // Send stays enabled during a send; `m_busy` in `sendFlow` drops a second tap. Send later
    // needs the form settled.
    view.insert(QStringLiteral("sendEnabled"), state.canSend() && !state.savingDraft && !state.loadingDraft);
    view.insert(QStringLiteral("scheduleEnabled"), state.canSend() && settled);
    view.insert(QStringLiteral("sendBusy"), state.sending || state.scheduling);
    view.insert(QStringLiteral("attachEnabled"), !state.sending && !state.scheduling && !state.savingDraft);
    QVariantList attachments;
    for (const ComposeAttachment &attachment : state.attachments) {
        attachments.append(QVariantMap{{QStringLiteral("name"), attachment.name},
                                       {QStringLiteral("size"), byteText(attachment.size)}});
    }
    view.insert(QStringLiteral("attachments"), attachments);
    view.insert(QStringLiteral("quoteText"), state.quoteText);
    view.insert(QStringLiteral("subject"), state.subject);
    view.insert(QStringLiteral("text"), state.text);
    view.insert(QStringLiteral("hasTo"), !state.to.isEmpty());
    view.insert(QStringLiteral("hasBcc"), !state.bcc.isEmpty());
    return view;
}

QVariantMap ComposeScreenModel::signature() const
{
    if (!m_signature)
        return {};
    return {{QStringLiteral("template"), signature::nameOf(m_signature->templateId)},
            {QStringLiteral("fields"), QVariant::fromValue(m_signature->fields)},
            {QStringLiteral("style"), QVariant::fromValue(m_signature->style)},
            {QStringLiteral("photo"), m_photo.isEmpty() ? QVariant() : QVariant(m_photo)},
            {QStringLiteral("logo"), m_logo.isEmpty() ? QVariant() : QVariant(m_logo)}};
}

QString ComposeScreenModel::byteText(qint64 bytes)
{
    // E.g. 1023 gives "1023 B", 2048 gives "2 KB" and 1572864 gives "1.5 MB".
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes >= 1048576)
        return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" KB");
}

// --- Sending ---------------------------------------------------------------------------------

void ComposeScreenModel::send()
{
    detached(sendFlow(), lcComposeScreen, "send");
}

QCoro::Task<> ComposeScreenModel::sendFlow()
{
    // A send or send-later already running, or no controller, makes the tap do nothing.
    if (m_busy || !m_controller)
        co_return;
    const AnswerGuard live(this);
    m_busy = true;
    emit viewChanged();
    // Clears `m_busy` and refreshes the view as the flow ends.
    const StartedState busy(live, [this] {
        m_busy = false;
        emit viewChanged();
    });
    // The delay of the form's own mailbox. Below one second the message is sent at once; otherwise
    // it goes as a held send.
    const int seconds = co_await undoSecondsOf(*container(), m_owner);
    // The screen may have closed while the delay was read.
    if (!live)
        co_return;
    if (seconds < 1)
        co_await live->sendDirect();
    else
        co_await live->sendWithUndo(seconds);
}

QCoro::Task<bool> ComposeScreenModel::sendDirect()
{
    const AnswerGuard live(this);
    QPointer<ComposeController> controller = m_controller;
    if (!controller)
        co_return false;
    // Read before the send, which deletes the draft the message came from.
    const bool hadDraft = controller->state().draftUid.has_value();
    const bool sent = co_await controller->send();
    if (!sent || !live || !live->container())
        co_return false;
    ProviderContainer &owner = *live->container();
    detached(owner.read(soundFxProvider)->sent(), lcComposeScreen, "sent sound");
    owner.read(mailChangesProvider)->changed({QStringLiteral("sent")}, true);
    // A message from a draft may have been a scheduled one, so the scheduled list is brought up to
    // date.
    if (hadDraft)
        live->syncScheduled();
    emit live->closeRequested(true);
    live->notice(live->strings().composeSent());
    co_return true;
}

QCoro::Task<> ComposeScreenModel::sendWithUndo(int seconds)
{
    const AnswerGuard live(this);
    QPointer<ComposeController> controller = m_controller;
    if (!controller)
        co_return;
    // Both the screen and the controller may go during the request, so both are checked after it.
    const std::optional<ScheduledMessage> message = co_await controller->sendWithUndo(seconds);
    if (!live || !controller)
        co_return;
    // No message and no `undoUnsupported` means the controller already published the error. A
    // server without scheduled sending gets a direct send instead.
    if (!message) {
        if (controller->undoUnsupported())
            co_await live->sendDirect();
        co_return;
    }
    const ComposeState &state = controller->state();
    std::shared_ptr<const ComposeState> restore;
    // A copy to restore from is offered only when the state holds no stored file. Otherwise
    // `restore` stays null.
    if (!state.holdsStoredFile())
        restore = std::make_shared<const ComposeState>(state);
    ProviderContainer &owner = *live->container();
    // The undo window acts for the form's owner mailbox.
    startUndoSend(owner, *owner.read(snackHostProvider), *owner.read(navigatorProvider), *message, seconds,
                  live->m_owner, std::move(restore));
    // The screen closes right away; the undo continues in the snack.
    emit live->closeRequested(true);
}

void ComposeScreenModel::syncScheduled()
{
    if (ProviderContainer *owner = container())
        detached(owner->read(scheduledProvider)->syncAfterChange(), lcComposeScreen, "scheduled sync");
}

bool ComposeScreenModel::beginSchedule()
{
    // The picker should open only when this returns true. Validation errors are published by the
    // controller.
    if (m_busy || !m_controller)
        return false;
    if (!m_controller->validateForSend())
        return false;
    m_busy = true;
    // Clears the mark of an earlier closed picker.
    m_pickerGone = false;
    emit viewChanged();
    return true;
}

void ComposeScreenModel::scheduleFinished(const QVariant &result)
{
    // Only the Send later begun last ends, once.
    if (!m_busy)
        return;
    // E.g. the picker closed with an empty result while `scheduling` is set: the screen stays
    // busy. `submitSendTime` then calls this again with the answer.
    const bool scheduled = result.canConvert<ScheduledMessage>();
    // Closed while the message is being scheduled: the screen stays busy until the answer,
    // and then finishes the scheduling as the picker would have.
    if (!scheduled && m_controller && m_controller->state().scheduling) {
        m_pickerGone = true;
        return;
    }
    m_pickerGone = false;
    m_busy = false;
    emit viewChanged();
    // Any result that is not a ScheduledMessage ends the busy state only.
    if (!scheduled || !container())
        return;
    const ScheduledMessage message = result.value<ScheduledMessage>();
    ProviderContainer &owner = *container();
    syncScheduled();
    emit closeRequested(true);
    const L l = strings();
    QPointer<ProviderContainer> guard(&owner);
    SnackBar bar;
    // Falls back to the current time when the answer has no send time.
    bar.text = SendTimes::scheduledToastText(message.sendAt().value_or(QDateTime::currentDateTime()), l);
    bar.actionLabel = l.composeScheduledCancel();
    bar.durationMs = 6000;
    bar.persistent = true;
    const qint64 id = message.id();
    // The cancel acts for the mailbox that scheduled the message, whatever is active by then;
    // the scheduled list follows only while it shows that mailbox.
    const std::optional<PageOwner> sender = m_owner;
    // Captures by value. The container is held through a QPointer, so a tap after it is gone does
    // nothing.
    bar.onAction = [guard, id, l, sender] {
        if (!guard)
            return;
        // The API of the sending mailbox when the form had an owner, else the session's.
        VexloApi *api = sender ? sender->api(*guard) : guard->read(apiProvider);
        detached(cancelScheduledWithToast(*guard->read(snackHostProvider), l,
                                          [guard, sender, api, id]() -> QCoro::Task<ScheduledMessage> {
                                              const ScheduledMessage answer = co_await api->cancelScheduled(id);
                                              // The list is refreshed only while it shows the
                                              // sending mailbox.
                                              const bool shown = guard && (!sender || sender->activeIn(
                                                  guard->read(authControllerProvider)->state()));
                                              if (shown)
                                                  co_await guard->read(scheduledProvider)->syncAfterChange();
                                              co_return answer;
                                          }),
                 lcComposeScreen, "cancel of a scheduled send");
    };
    SnackHost *host = owner.read(snackHostProvider);
    // The current snack is hidden so this one shows at once.
    host->hideCurrent();
    host->show(std::move(bar));
}

// --- Leaving ---------------------------------------------------------------------------------

QString ComposeScreenModel::leaveQuestion() const
{
    // Returns "" for no question, "draft" for a changed existing draft and "new" for a non-empty
    // new message. There is no question while the draft loads or after its load failed.
    if (!m_controller)
        return {};
    const ComposeState &state = m_controller->state();
    if (state.loadingDraft || state.loadError)
        return {};
    if (state.draftUid)
        return state.dirty ? QStringLiteral("draft") : QString();
    return state.isEmpty() ? QString() : QStringLiteral("new");
}

void ComposeScreenModel::saveAndLeave()
{
    // Wraps the bool task into a void one so it can run detached.
    detached([](QCoro::Task<bool> saving) -> QCoro::Task<> { co_await std::move(saving); }(saveAndLeaveFlow()),
             lcComposeScreen, "save as draft");
}

QCoro::Task<bool> ComposeScreenModel::saveAndLeaveFlow()
{
    const AnswerGuard live(this);
    QPointer<ComposeController> controller = m_controller;
    if (!controller)
        co_return false;
    const bool saved = co_await controller->saveDraft();
    // A failed save leaves the screen open; the controller has published the error.
    if (!saved || !live || !controller || !live->container())
        co_return false;
    ProviderContainer &owner = *live->container();
    owner.read(mailChangesProvider)->changed({QStringLiteral("drafts")});
    if (controller->state().draftUid)
        live->syncScheduled();
    const L l = live->strings();
    // A draft saved from a scheduled message says the schedule was cancelled.
    live->notice(controller->state().scheduleCancelled ? l.composeScheduleCancelled() : l.composeSavedDraft());
    emit live->closeRequested(false);
    co_return true;
}

// --- Files -----------------------------------------------------------------------------------

void ComposeScreenModel::addFiles(const QVariantList &files)
{
    if (!m_controller)
        return;
    // Each entry may be a file URL or a plain path.
    for (const QVariant &file : files) {
        const QUrl url = file.toUrl();
        const QString path = url.isLocalFile() ? url.toLocalFile() : file.toString();
        const QFileInfo info(path);
        // QFileInfo gives size 0 for a missing file. The first refusal is shown and stops the
        // loop, and files added before it stay.
        if (const std::optional<QString> refused = m_controller->addAttachment(path, info.fileName(), info.size())) {
            notice(*refused);
            return;
        }
    }
}

void ComposeScreenModel::pickerFailed()
{
    notice(strings().composePickerFailed());
}

void ComposeScreenModel::retryLoad()
{
    if (m_controller)
        detached(m_controller->retryLoad(), lcComposeScreen, "draft reload");
}

// --- Signature -------------------------------------------------------------------------------

QCoro::Task<> ComposeScreenModel::loadSignature()
{
    ProviderContainer *owner = container();
    if (!owner)
        co_return;
    // The signature of the mailbox the form sends from: the session's while that mailbox is
    // shown, else read for it alone through its own API. The card shows what is sent.
    QPointer<SignatureSources> sources = new SignatureSources(*owner, m_owner, this);
    // Alive and, reading the session's values, in the session the screen was opened in.
    const AnswerGuard live = sources->session() ? AnswerGuard(this, owner) : AnswerGuard(this);
    QPointer<PrimarySignatureNotifier> primary = sources->signature();
    // Waits at most `valueWait` per value, then continues with what is there.
    co_await untilLoaded(primary, valueWait);
    if (!live || !primary || !live->m_controller)
        co_return;
    const QString body = primary->body().trimmed();
    const std::optional<TemplateSignature> decoded =
        body.isEmpty() ? std::nullopt : tryDecodeSignature(body);
    // Not a template signature. An earlier signature is dropped, and a plain one is put into the
    // body only when the body is still blank.
    if (!decoded) {
        // None, unreadable, or typed as plain text: no card, and no signature of an earlier
        // reading (a kept or restored form's) goes out unseen.
        live->dropSignature();
        if (body.isEmpty() || !live->m_controller->state().text.trimmed().isEmpty())
            co_return;
        // Placed after two empty lines so the text starts above the signature.
        const QString text = QStringLiteral("\n\n") + body;
        live->m_controller->setText(text);
        // Tells the view that the body text was replaced.
        emit live->bodyFilled(text);
        co_return;
    }
    // The owner's address is passed in, or "" without an owner.
    const SignatureFields fields = decoded->fields.copyWith(live->m_owner ? live->m_owner->email() : QString());

    QList<ComposeInlineImage> images;
    QByteArray photo;
    QByteArray logo;
    if (fields.photo) {
        QPointer<MyAvatarNotifier> avatar = sources->photo();
        co_await untilLoaded(avatar, valueWait);
        if (!live || !avatar)
            co_return;
        // A missing value at either level gives empty bytes, and then no photo is sent.
        photo = avatar->state().value.value_or(std::nullopt).value_or(QByteArray());
        if (!photo.isEmpty()) {
            const std::optional<QByteArray> png = co_await resizeImage(photo, true);
            if (png)
                images.append({QStringLiteral("sig-photo"), *png});
        }
    }
    // `live` is checked again because the photo branch may have been skipped.
    if (fields.logo && live) {
        QPointer<MyLogoNotifier> logoSource = sources->logo();
        co_await untilLoaded(logoSource, valueWait);
        if (!live || !logoSource)
            co_return;
        logo = logoSource->state().value.value_or(std::nullopt).value_or(QByteArray());
        if (!logo.isEmpty()) {
            const std::optional<QByteArray> png = co_await resizeImage(logo, false);
            if (png)
                images.append({QStringLiteral("sig-logo"), *png});
        }
    }
    if (!live || !live->m_controller)
        co_return;
    QList<SignatureIcon> icons;
    // Each icon is listed once, in the order first seen: contacts, then socials.
    for (const SignatureContact &contact : fields.contacts()) {
        if (!icons.contains(contact.icon))
            icons.append(contact.icon);
    }
    for (const SignatureSocial &social : fields.socials()) {
        if (!icons.contains(social.icon))
            icons.append(social.icon);
    }
    // The logo and photo are given to the HTML only when their image is present.
    const auto has = [&images](const QString &id) {
        return std::any_of(images.cbegin(), images.cend(), [&id](const ComposeInlineImage &i) { return i.contentId == id; });
    };
    const QString html = buildSignatureHtmlForSending(
        decoded->templateId, fields, decoded->style,
        SignatureAssets::forSending(icons, has(QStringLiteral("sig-logo")), has(QStringLiteral("sig-photo")),
                                    decoded->style.themeId));
    // Only images the HTML refers to by "cid:" are sent.
    QList<ComposeInlineImage> used;
    for (const ComposeInlineImage &image : images) {
        if (html.contains(QStringLiteral("cid:") + image.contentId))
            used.append(image);
    }
    live->m_controller->setSignature(html, used, buildSignaturePlainText(fields));
    // The card shows what is sent: the fields with the owner's address.
    live->m_signature = TemplateSignature{decoded->templateId, fields, decoded->style};
    live->m_photo = photo;
    live->m_logo = logo;
    emit live->signatureChanged();
}

void ComposeScreenModel::dropSignature()
{
    if (m_controller) {
        const ComposeState &state = m_controller->state();
        // The controller is told only when something is set, so a form without a signature
        // publishes no change.
        if (!state.signatureHtml.isEmpty() || !state.signatureText.isEmpty() || !state.inlineImages.isEmpty())
            m_controller->setSignature({}, {}, {});
    }
    // Without a card, `signatureChanged` is not emitted.
    if (!m_signature)
        return;
    m_signature.reset();
    m_photo.clear();
    m_logo.clear();
    emit signatureChanged();
}

} // namespace vexlo
