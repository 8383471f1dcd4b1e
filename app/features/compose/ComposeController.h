#pragma once

#include "core/api/models/ScheduledMessage.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/navigation/ComposeArgs.h"
#include "features/compose/ComposeState.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class Clock;
class VexloApi;

// One message being written: its state, built from the arguments the compose screen was
// opened with, and every change and delivery of it (recipients, texts, signature, files,
// draft save, send, scheduled send, send with an undo window).
//
// Each request publishes its busy flag first and, after the answer, builds the next state
// from the state current then, so edits made meanwhile survive. Answers that arrive after the
// controller was disposed or the session changed are dropped.
class ComposeController : public StateNotifier<ComposeState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("hold it through composeProvider")
    Q_PROPERTY(vexlo::ComposeState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool undoUnsupported READ undoUnsupported NOTIFY stateChanged)
public:
    // The sum of all attachment sizes may reach this, not more (25 MiB).
    static constexpr qint64 attachmentLimit = 26'214'400;

    // What the controller works with; each must outlive it.
    struct Services {
        std::function<VexloApi *()> api;     // read at each request: the form's owner's API
        const Clock &clock;                  // the current local time, for send times
        std::function<L()> strings;          // the texts in force
        std::function<quint64()> generation; // the form's session: answers of another are dropped
    };

    // Starts with `build(args)`; with a draft uid to load, the load starts right after.
    ComposeController(ComposeArgs args, Services services, QObject *parent = nullptr);

    // The API the form sends, saves and looks addresses up with: its owner's.
    VexloApi *ownerApi() const { return m_services.api(); }

    // The first state of a form opened with `args`, in the language of `l`: a restored
    // state, a draft being loaded, a new message, a forward, a reply to all or a reply.
    static ComposeState build(const ComposeArgs &args, const L &l);

    const ComposeArgs &args() const { return m_args; }
    // The server has no scheduled sending (found by sendWithUndo); stays set.
    bool undoUnsupported() const { return m_undoUnsupported; }

    // Loads the arguments' draft again; a failure lands in `loadError`.
    QCoro::Task<> retryLoad();

    // Recipient fields are "to", "cc" and "bcc"; any other name means To.
    // Adds the typed address unless it is blank or already in the field (ignoring case).
    Q_INVOKABLE void addRecipient(const QString &field, const QString &text);
    Q_INVOKABLE void removeRecipient(const QString &field, int index);
    // The half-typed text of a field; a non-blank one marks the message changed.
    Q_INVOKABLE void setPending(const QString &field, const QString &text);
    // Turns pending texts into recipients: of one field or all, of valid addresses only or
    // every non-blank text. Blank texts are dropped; the others stay pending.
    void commitPending(std::optional<QString> field = std::nullopt, bool onlyValid = false);
    Q_INVOKABLE void setSubject(const QString &subject);
    // The body text; the same text with only its line ends or spaces made plain is no change.
    Q_INVOKABLE void setText(const QString &text);
    // The signature to send; does not mark the message changed.
    void setSignature(const QString &html, const QList<ComposeInlineImage> &images, const QString &plain);
    Q_INVOKABLE void toggleCc();
    // Adds a local file; the too-large text, and nothing added, when the files would pass the limit.
    std::optional<QString> addAttachment(const QString &path, const QString &name, qint64 size);
    Q_INVOKABLE void removeAttachment(int index);

    // Commits every pending text, then checks that there is a recipient and that every
    // address looks valid; a failure is published as `error`.
    bool validateForSend();
    // Saves the message as a draft ("/drafts" when it keeps stored attachments, else
    // "/messages/draft"). False without a request when there is nothing to save, and false
    // with `error` set when the save failed.
    QCoro::Task<bool> saveDraft();
    // Sends at once, then deletes the draft the message came from (any failure of that delete
    // is only logged: the message went out). False with `error` set when the send failed.
    QCoro::Task<bool> send();
    // Posts a scheduled send at the local time `at`. Throws ApiError: the send-time error
    // (field "send_at") before any other check, the validation error, or the server's error;
    // `error` is left to the caller then.
    QCoro::Task<ScheduledMessage> schedule(QDateTime at);
    // Posts a send the server holds back for `delaySeconds`. None when it failed (`error`
    // set) or when the server has no scheduled sending (404 or 405: `undoUnsupported` set, no
    // error): the caller then sends at once.
    QCoro::Task<std::optional<ScheduledMessage>> sendWithUndo(int delaySeconds);

private:
    // Alive, not disposed, in the session the request started in.
    using Guard = AnswerGuard<ComposeController>;
    Guard guard();
    // The mail-service API; throws the unexpected-response error without one.
    VexloApi *api() const;
    void publish(const ComposeState::Change &change);
    QCoro::Task<> loadDraft();
    QCoro::Task<> dropSentDraft();

    ComposeArgs m_args;
    Services m_services;
    bool m_undoUnsupported = false;
    quint64 m_loadRequest = 0;
};

// The form of one compose screen, keyed by its arguments; hold it with
// ProviderContainer::hold so that it goes when the last screen showing it is closed.
extern const Family<ComposeController, ComposeArgs> composeProvider;

} // namespace vexlo
