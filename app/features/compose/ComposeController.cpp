/*
 * Holds the state of one message being written and carries it through loading a stored draft,
 * editing, and delivery. Delivery can be saving a draft, an immediate send, a timed send, or a
 * send with undo. Every edit publishes a new state with a Change applied, so the view only ever
 * sees whole states. Each request step takes a Guard first and, after an await, reaches the
 * controller only through that guard. A StartedState covers the busy flag while the step runs. The
 * first state comes from build, and a needed draft load starts on a later event-loop turn.
 */
#include "features/compose/ComposeController.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/PageOwner.h"
#include "core/i18n/LNotifier.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"
#include "features/compose/ComposeForm.h"
#include "features/compose/ComposeText.h"
#include "features/scheduled/SendTimes.h"

#include <QJsonValue>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

namespace vexlo {

Q_LOGGING_CATEGORY(lcCompose, "vexlo.compose")

namespace {

QString fieldName(const QString &field)
{
    // cc and bcc pass through unchanged. Any other field name, the empty string included, is
    // treated as to.
    if (field == QLatin1String("cc") || field == QLatin1String("bcc"))
        return field;
    return QStringLiteral("to");
}

const QList<MailAddress> &addressesOf(const ComposeState &state, const QString &field)
{
    if (field == QLatin1String("cc"))
        return state.cc;
    if (field == QLatin1String("bcc"))
        return state.bcc;
    // Mirrors fieldName, so an unknown field reads the to list.
    return state.to;
}

ComposeState::Change withAddresses(const QString &field, QList<MailAddress> addresses)
{
    ComposeState::Change change;
    if (field == QLatin1String("cc"))
        change.cc = std::move(addresses);
    else if (field == QLatin1String("bcc"))
        change.bcc = std::move(addresses);
    else
        change.to = std::move(addresses);
    // Every recipient change marks the form dirty.
    change.dirty = true;
    return change;
}

bool noScheduledSending(const ApiError &error)
{
    // A 404 or 405 from scheduling is read by sendWithUndo as the server not offering scheduled
    // sending.
    return error.status() == 404 || error.status() == 405;
}

// The value of a finished step, or what it threw.
template <class T>
struct Outcome {
    // value is default-initialised, so an Outcome that holds a failure still has a value to read.
    T value{};
    std::exception_ptr failure;
};

template <class T>
QCoro::Task<Outcome<T>> outcomeOf(QCoro::Task<T> step)
{
    Outcome<T> outcome;
    try {
        // Awaiting the step inside try turns any exception into an exception_ptr. The caller can
        // then check its guard before deciding what to do with a failure.
        outcome.value = co_await std::move(step);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

QCoro::Task<MailWriteResult> postDraft(ComposeState current, VexloApi *api, L strings)
{
    // Because this throw happens inside the coroutine, it reaches whoever awaits the task, here
    // outcomeOf.
    if (!api)
        throw ApiError::unexpected(strings);
    // This is read before current is moved into the form builder. A state holding a stored file
    // goes through storeDraft, and any other state through saveDraft.
    const bool keepsStored = current.holdsStoredFile();
    MultipartForm form = co_await composeform::build(std::move(current), ComposeTarget::draft, api);
    MailWriteResult answer;
    if (keepsStored)
        answer = co_await api->storeDraft(std::move(form));
    else
        answer = co_await api->saveDraft(std::move(form));
    co_return answer;
}

QCoro::Task<MailWriteResult> postSend(ComposeState current, VexloApi *api, L strings)
{
    if (!api)
        throw ApiError::unexpected(strings);
    MultipartForm form = co_await composeform::build(std::move(current), ComposeTarget::send, api);
    const MailWriteResult answer = co_await api->send(std::move(form));
    co_return answer;
}

// The scheduled-send form with `field` ("send_at" or "undo_seconds") as its last text field.
QCoro::Task<ScheduledMessage> postScheduled(ComposeState current, VexloApi *api, L strings, QString field,
                                            QString value)
{
    if (!api)
        throw ApiError::unexpected(strings);
    // schedule passes send_at with an ISO time that includes an offset. sendWithUndo passes
    // undo_seconds with the delay as a decimal number.
    QList<std::pair<QString, QString>> timing{{field, value}};
    MultipartForm form =
        co_await composeform::build(std::move(current), ComposeTarget::schedule, api, std::move(timing));
    const ScheduledMessage answer = co_await api->scheduleMessage(std::move(form));
    co_return answer;
}

} // namespace

ComposeController::ComposeController(ComposeArgs args, Services services, QObject *parent)
    : StateNotifier(build(args, services.strings()), parent), m_args(std::move(args)), m_services(std::move(services))
{
    // A restored state is used as it stands. Only a fresh form opened on a draft uid needs the
    // server's draft.
    if (!m_args.restored && m_args.draftUid) {
        // After the build, so that the first frame shows the loading view.
        QTimer::singleShot(0, this, [this] { detached(loadDraft(), lcCompose, "draft load"); });
    }
}

ComposeState ComposeController::build(const ComposeArgs &args, const L &l)
{
    // A restored state takes the argument's draft uid, else its own draft uid, else 0.
    if (args.restored)
        return args.restored->restoredAs(args.draftUid.value_or(args.restored->draftUid.value_or(0)));
    ComposeState state;
    // A draft form starts with only its uid and the loading flag set, and loadDraft fills in the
    // rest later.
    if (args.draftUid) {
        state.draftUid = args.draftUid;
        state.loadingDraft = true;
        return state;
    }
    if (!args.source) {
        if (args.initialTo) {
            // A new message may start with one addressee, which is kept only if it parses as an
            // address.
            if (std::optional<MailAddress> to = MailAddress::parse(QJsonValue(*args.initialTo)))
                state.to = {*to};
        }
        return state;
    }
    const MessageDetail &source = *args.source;
    state.quoteHtml = composetext::quoteHtml(source, l);
    state.quoteText = composetext::quoteText(source, l);
    // A forward keeps no recipients and no threading headers; only the quote and the subject are
    // set.
    if (args.mode == ComposeMode::forward) {
        state.subject = QStringLiteral("Fwd: ") + composetext::bareSubject(source.subject());
        return state;
    }
    state.to = composetext::replyTo(source);
    // Only reply-all adds cc, built by replyCc with the own address. The cc row opens when that
    // list is not empty.
    if (args.mode == ComposeMode::replyAll) {
        state.cc = composetext::replyCc(source, args.ownEmail);
        state.showCc = !state.cc.isEmpty();
    }
    state.subject = QStringLiteral("Re: ") + composetext::bareSubject(source.subject());
    // The message id and references are carried over, so the reply is linked to its thread.
    state.inReplyTo = source.messageId();
    state.references = source.references();
    return state;
}

ComposeController::Guard ComposeController::guard()
{
    // The guard is built on the services' generation function, and the provider's version of that
    // function always returns 0.
    return Guard(this, [this] { return m_services.generation(); });
}

VexloApi *ComposeController::api() const
{
    VexloApi *api = m_services.api();
    // Throws instead of returning null, so a missing API becomes a failure in the calling step's
    // try block.
    if (!api)
        throw ApiError::unexpected(m_services.strings());
    return api;
}

void ComposeController::publish(const ComposeState::Change &change)
{
    // Each change is applied to the current state, and the result is published as a new state.
    setState(state().copyWith(change));
}

// --- Draft load --------------------------------------------------------------------------------

QCoro::Task<> ComposeController::retryLoad()
{
    return loadDraft();
}

QCoro::Task<> ComposeController::loadDraft()
{
    // Without a draft uid there is nothing to load.
    if (!m_args.draftUid)
        co_return;
    const Guard live = guard();
    // A new request number makes the late answer of any older load stale. For example, a retry
    // while load 1 runs sends load 1 out at the check below.
    const quint64 request = ++m_loadRequest;
    publish({.loadingDraft = true, .clearLoadError = true});
    // The callback clears the loading flag only while this is still the latest load, so a stale
    // load cannot hide a newer one.
    StartedState loading(live, [this, request] {
        if (m_loadRequest == request)
            publish({.loadingDraft = false});
    });
    Outcome<DraftDetail> draft;
    try {
        draft.value = co_await api()->draft(*m_args.draftUid);
    } catch (...) {
        draft.failure = std::current_exception();
    }
    // The answer is dropped if the controller is gone or a newer load has started.
    if (!live || live->m_loadRequest != request)
        co_return;
    if (draft.failure) {
        loading.end();
        live->publish({.loadError = ApiError::of(draft.failure, live->m_services.strings())});
        co_return;
    }
    // keep leaves the loading cleanup undone, because the state from fromDraft replaces the
    // loading state outright.
    loading.keep();
    live->setState(ComposeState::fromDraft(draft.value));
}

// --- Editing -----------------------------------------------------------------------------------

void ComposeController::addRecipient(const QString &field, const QString &text)
{
    const QString name = fieldName(field);
    // The text is trimmed and must parse as an address. Input that does not parse is ignored
    // without a message.
    const std::optional<MailAddress> address = MailAddress::parse(QJsonValue(text.trimmed()));
    if (!address)
        return;
    QList<MailAddress> addresses = addressesOf(state(), name);
    const QString key = address->email().toLower();
    for (const MailAddress &present : addresses) {
        if (present.email().toLower() == key)
            return;
    }
    addresses.append(*address);
    publish(withAddresses(name, std::move(addresses)));
}

void ComposeController::removeRecipient(const QString &field, int index)
{
    const QString name = fieldName(field);
    QList<MailAddress> addresses = addressesOf(state(), name);
    // An index outside the list is ignored.
    if (index < 0 || index >= addresses.size())
        return;
    addresses.removeAt(index);
    publish(withAddresses(name, std::move(addresses)));
}

void ComposeController::setPending(const QString &field, const QString &text)
{
    QMap<QString, QString> pending = state().pending;
    pending.insert(fieldName(field), text);
    ComposeState::Change change{.pending = std::move(pending)};
    // Whitespace-only typing updates the pending text without marking the form dirty.
    if (!text.trimmed().isEmpty())
        change.dirty = true;
    publish(change);
}

void ComposeController::commitPending(std::optional<QString> field, bool onlyValid)
{
    // A field limits the commit to that field's pending text, and no field commits every field.
    const std::optional<QString> only = field ? std::optional<QString>(fieldName(*field)) : std::nullopt;
    QMap<QString, QString> kept;
    const QMap<QString, QString> pending = state().pending;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        const QString trimmed = it.value().trimmed();
        if (trimmed.isEmpty())
            continue;
        // Text of another field stays pending, and so does invalid text when onlyValid is set.
        // Everything else is added as a recipient.
        if ((only && *only != it.key()) || (onlyValid && !composetext::pendingAddress(it.value()))) {
            kept.insert(it.key(), it.value());
            continue;
        }
        addRecipient(it.key(), trimmed);
    }
    // addRecipient has already published each added address. This last change then drops the
    // committed and blank entries from pending.
    publish({.pending = std::move(kept)});
}

void ComposeController::setSubject(const QString &subject)
{
    publish({.dirty = true, .subject = subject});
}

void ComposeController::setText(const QString &text)
{
    // A field showing the stored text hands it back with plain line ends and spaces: no edit.
    if (composetext::sameShownText(text, state().text))
        return;
    publish({.dirty = true, .text = text});
}

void ComposeController::setSignature(const QString &html, const QList<ComposeInlineImage> &images,
                                     const QString &plain)
{
    // A signature change does not mark the form dirty.
    publish({.signatureHtml = html, .signatureText = plain, .inlineImages = images});
}

void ComposeController::toggleCc()
{
    publish({.showCc = !state().showCc});
}

std::optional<QString> ComposeController::addAttachment(const QString &path, const QString &name, qint64 size)
{
    // A file is refused when its size plus the bytes already attached exceeds attachmentLimit.
    // Reaching the limit exactly is allowed. A refusal returns the too-large text, and nullopt
    // means the file was added.
    if (size + state().attachmentBytes() > attachmentLimit)
        return m_services.strings().composeTooLarge();
    QList<ComposeAttachment> attachments = state().attachments;
    attachments.append(ComposeAttachment{name, path, size, std::nullopt});
    publish({.dirty = true, .attachments = std::move(attachments)});
    return std::nullopt;
}

void ComposeController::removeAttachment(int index)
{
    QList<ComposeAttachment> attachments = state().attachments;
    if (index < 0 || index >= attachments.size())
        return;
    attachments.removeAt(index);
    publish({.dirty = true, .attachments = std::move(attachments)});
}

// --- Delivery ----------------------------------------------------------------------------------

bool ComposeController::validateForSend()
{
    // All pending text is committed, valid or not, so a half-typed address is checked instead of
    // being silently left out.
    commitPending(std::nullopt, false);
    const L l = m_services.strings();
    if (!state().hasRecipients()) {
        publish({.error = ApiError(ApiErrorKind::validation, l.composeNeedRecipient())});
        return false;
    }
    // To, cc and bcc are checked in that order. Only the first bad address is reported, trimmed.
    for (const MailAddress &address : state().to + state().cc + state().bcc) {
        if (!composetext::isMail(address.email())) {
            publish({.error = ApiError(ApiErrorKind::validation, l.composeBadAddress(address.email().trimmed()))});
            return false;
        }
    }
    return true;
}

QCoro::Task<bool> ComposeController::saveDraft()
{
    // A draft commits only valid pending addresses, and the rest stays as pending text. An empty
    // form is not saved and reports false.
    commitPending(std::nullopt, true);
    if (state().isEmpty())
        co_return false;
    const Guard live = guard();
    publish({.savingDraft = true, .clearError = true});
    StartedState busy(live, [this] { publish({.savingDraft = false}); });
    // state() is passed by value here, so edits made while the request runs do not change what is
    // posted.
    QCoro::Task<MailWriteResult> post = postDraft(state(), m_services.api(), m_services.strings());
    const Outcome<MailWriteResult> saved = co_await outcomeOf(std::move(post));
    // If the controller is gone, the result is false and nothing is published.
    if (!live)
        co_return false;
    busy.end();
    if (saved.failure) {
        live->publish({.error = ApiError::of(saved.failure, live->m_services.strings())});
        co_return false;
    }
    // The answer says whether a pending schedule was cancelled, and that is published for the
    // view.
    live->publish({.scheduleCancelled = saved.value.scheduleCancelled()});
    co_return true;
}

QCoro::Task<bool> ComposeController::send()
{
    if (!validateForSend())
        co_return false;
    const Guard live = guard();
    publish({.sending = true, .clearError = true});
    StartedState busy(live, [this] { publish({.sending = false}); });
    QCoro::Task<MailWriteResult> post = postSend(state(), m_services.api(), m_services.strings());
    const Outcome<MailWriteResult> sent = co_await outcomeOf(std::move(post));
    // A controller destroyed mid-send still reports whether the message went out.
    if (!live)
        co_return !sent.failure;
    busy.end();
    if (sent.failure) {
        live->publish({.error = ApiError::of(sent.failure, live->m_services.strings())});
        co_return false;
    }
    live->publish({.scheduleCancelled = sent.value.scheduleCancelled()});
    // The draft is removed only after a successful send. A failure to delete it never changes the
    // result.
    co_await live->dropSentDraft();
    co_return true;
}

QCoro::Task<> ComposeController::dropSentDraft()
{
    const std::optional<qint64> uid = state().draftUid;
    // A missing, zero or negative uid means there is no stored draft to delete.
    if (!uid || *uid <= 0)
        co_return;
    try {
        QCoro::Task<> dropping = api()->deleteDraft(*uid);
        co_await std::move(dropping);
    } catch (...) {
        // The message went out whatever this answered; a draft left behind is only shown again.
        qCInfo(lcCompose) << "sent draft not deleted";
    }
}

QCoro::Task<ScheduledMessage> ComposeController::schedule(QDateTime at)
{
    const L l = m_services.strings();
    // A send time the clock rejects is thrown as a validation error tied to send_at, before any
    // pending text is committed or anything is posted.
    if (const std::optional<QString> problem =
            SendTimes::sendTimeProblemText(SendTimes::sendTimeProblem(at, m_services.clock.now()), l)) {
        throw ApiError(ApiErrorKind::validation, *problem, std::nullopt, std::nullopt,
                       ApiError::FieldErrors{{QStringLiteral("send_at"), QStringList{*problem}}});
    }
    // validateForSend has already published its error, and that same error is rethrown so the
    // caller of schedule receives it too.
    if (!validateForSend())
        throw ApiError(*state().error);
    const Guard live = guard();
    publish({.scheduling = true, .clearError = true});
    StartedState busy(live, [this] { publish({.scheduling = false}); });
    QCoro::Task<ScheduledMessage> post = postScheduled(state(), m_services.api(), m_services.strings(),
                                                       QStringLiteral("send_at"), SendTimes::isoWithOffset(at));
    const Outcome<ScheduledMessage> posted = co_await outcomeOf(std::move(post));
    busy.end();
    // Failures are thrown to the awaiting caller rather than published on the state, unlike send.
    if (posted.failure)
        throw ApiError::of(posted.failure, l);
    if (live)
        live->publish({.draftUid = std::optional<qint64>(posted.value.draftUid())});
    co_return posted.value;
}

QCoro::Task<std::optional<ScheduledMessage>> ComposeController::sendWithUndo(int delaySeconds)
{
    if (!validateForSend())
        co_return std::nullopt;
    const Guard live = guard();
    publish({.sending = true, .clearError = true});
    StartedState busy(live, [this] { publish({.sending = false}); });
    QCoro::Task<ScheduledMessage> post = postScheduled(state(), m_services.api(), m_services.strings(),
                                                       QStringLiteral("undo_seconds"), QString::number(delaySeconds));
    const Outcome<ScheduledMessage> posted = co_await outcomeOf(std::move(post));
    if (!live)
        co_return std::nullopt;
    busy.end();
    if (posted.failure) {
        const ApiError error = ApiError::of(posted.failure, live->m_services.strings());
        // A server without scheduled sending is recorded in m_undoUnsupported instead of being
        // shown as an error. The result is nullopt in both cases.
        if (noScheduledSending(error))
            live->m_undoUnsupported = true;
        else
            live->publish({.error = error});
        co_return std::nullopt;
    }
    live->publish({.draftUid = std::optional<qint64>(posted.value.draftUid())});
    co_return posted.value;
}

// A form lives as long as its screen holds it, not as long as a session: it acts for the
// mailbox it was opened in (its requests carry that mailbox's token, whatever is active later),
// and its screen closes when that mailbox's session ends.
const Family<ComposeController, ComposeArgs> composeProvider{
    [](ProviderContainer &container, const ComposeArgs &args) {
        // A QPointer is used so the strings function gives default strings once the container is
        // destroyed.
        QPointer<ProviderContainer> owner(&container);
        // The services combine the owner page's API source, the platform clock, strings read live
        // from the container, and a generation that always stays 0.
        return new ComposeController(args, ComposeController::Services{
            PageOwner::apiSource(container, PageOwner::find(container, args.owner)),
            *container.platform().clock,
            [owner] { return owner ? owner->read(lProvider)->state() : L(); },
            [] { return quint64(0); },
        });
    }};

} // namespace vexlo
