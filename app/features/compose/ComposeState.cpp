/*
 * Builds and queries ComposeState values. copyWith and restoredAs return changed copies and leave
 * the source untouched. fromDraft turns a stored draft into a fresh state, and the remaining
 * predicates read recipients, pending address text, body and attachments without changing
 * anything.
 */
#include "features/compose/ComposeState.h"

#include "core/state/CopyWith.h"
#include "features/compose/ComposeText.h"

#include <algorithm>

namespace vexlo {

ComposeState ComposeState::copyWith(const Change &change) const
{
    // Fields that Change has no member for, such as draftFolder, loadedText, loadedHtml,
    // inReplyTo, references and the quote, stay as they are in this copy.
    ComposeState next = *this;
    copywith::take(next.draftUid, change.draftUid);
    copywith::take(next.loadingDraft, change.loadingDraft);
    copywith::take(next.scheduling, change.scheduling);
    copywith::take(next.dirty, change.dirty);
    copywith::take(next.scheduleCancelled, change.scheduleCancelled);
    copywith::take(next.to, change.to);
    copywith::take(next.cc, change.cc);
    copywith::take(next.bcc, change.bcc);
    copywith::take(next.pending, change.pending);
    copywith::take(next.subject, change.subject);
    copywith::take(next.text, change.text);
    copywith::take(next.signatureHtml, change.signatureHtml);
    copywith::take(next.signatureText, change.signatureText);
    copywith::take(next.inlineImages, change.inlineImages);
    copywith::take(next.attachments, change.attachments);
    copywith::take(next.showCc, change.showCc);
    copywith::take(next.sending, change.sending);
    copywith::take(next.savingDraft, change.savingDraft);
    // A clear flag is checked first, so setting clearError together with an error still leaves no
    // error.
    if (change.clearError)
        next.error.reset();
    else if (change.error)
        next.error = change.error;
    if (change.clearLoadError)
        next.loadError.reset();
    else if (change.loadError)
        next.loadError = change.loadError;
    return next;
}

ComposeState ComposeState::fromDraft(const DraftDetail &draft)
{
    ComposeState state;
    // A draft with a blank plain body falls back to its HTML read as text, so the form never
    // starts empty while the draft has HTML content.
    state.text = draft.bodyText().trimmed().isEmpty() ? composetext::htmlToPlain(draft.bodyHtml())
                                                      : draft.bodyText();
    // loadedText records the body as loaded, so later edits can be compared against it.
    state.loadedText = state.text;
    if (draft.hasHtml() && !draft.bodyHtml().trimmed().isEmpty())
        state.loadedHtml = draft.bodyHtml();
    state.to = draft.to();
    state.cc = draft.cc();
    state.bcc = draft.bcc();
    state.subject = draft.subject();
    // Cc/Bcc fields open when the draft has either kind of copy recipient.
    state.showCc = !draft.cc().isEmpty() || !draft.bcc().isEmpty();
    state.inReplyTo = draft.inReplyTo();
    // References are only taken for a draft that answers another message.
    if (draft.inReplyTo())
        state.references = draft.references();
    for (const Attachment &attachment : draft.attachments()) {
        // Parts marked inline, or carrying a content id, belong to the body and are not listed as
        // files.
        if (attachment.kind() == QStringLiteral("inline") || !attachment.contentId().value_or(QString()).isEmpty())
            continue;
        // A stored attachment has no local path, a missing size counts as 0, and its server id
        // becomes storedId.
        state.attachments.append(ComposeAttachment{attachment.name(), QString(),
                                                   attachment.size().value_or(0), attachment.id()});
    }
    state.draftUid = draft.uid();
    state.draftFolder = draft.folderId();
    return state;
}

ComposeState ComposeState::restoredAs(qint64 uid) const
{
    ComposeState next = *this;
    next.draftUid = uid;
    next.sending = false;
    next.scheduling = false;
    next.savingDraft = false;
    next.loadingDraft = false;
    next.dirty = false;
    next.scheduleCancelled = false;
    next.error.reset();
    next.loadError.reset();
    return next;
}

bool ComposeState::isEmpty() const
{
    // With no pending entries all_of yields true, so an empty map counts as blank.
    const bool pendingBlank = std::all_of(pending.cbegin(), pending.cend(),
                                          [](const QString &text) { return text.trimmed().isEmpty(); });
    return !hasRecipients() && pendingBlank && subject.trimmed().isEmpty() && text.trimmed().isEmpty()
        && attachments.isEmpty();
}

bool ComposeState::canSend() const
{
    // A half-typed address counts only when pendingAddress accepts it; for example "bob" alone
    // does not enable sending.
    return hasRecipients()
        || std::any_of(pending.cbegin(), pending.cend(),
                       [](const QString &text) { return composetext::pendingAddress(text).has_value(); });
}

qint64 ComposeState::attachmentBytes() const
{
    qint64 total = 0;
    for (const ComposeAttachment &attachment : attachments)
        total += attachment.size;
    return total;
}

bool ComposeState::holdsStoredFile() const
{
    return std::any_of(attachments.cbegin(), attachments.cend(),
                       [](const ComposeAttachment &attachment) { return attachment.isStored(); });
}

} // namespace vexlo
