/*
 * Backs one recipient row of the compose screen by reading and writing the ComposeController state
 * of the row named by m_field. Edits are stored in the controller as pending text and start a
 * lookup coroutine; commits and focus loss turn text into recipients through the controller, whose
 * stateChanged signal refreshes the chips and clears the input once the pending text has been
 * taken. m_lookupSeq goes up with every lookup and every clearing, so the AnswerGuard built on it
 * drops any answer that newer text or a clearing has overtaken.
 */
#include "features/compose/RecipientFieldModel.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcRecipients, "vexlo.compose.recipients")

QString trimmedName(const MailAddress &address)
{
    // A missing name and a name of only spaces both give an empty string, which the chip and
    // suggestion lists treat as no name.
    return address.name().value_or(QString()).trimmed();
}

} // namespace

RecipientFieldModel::RecipientFieldModel(QObject *parent) : QObject(parent) {}

void RecipientFieldModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    m_app = app;
    emit inputsChanged();
}

void RecipientFieldModel::setController(ComposeController *controller)
{
    if (m_controller == controller)
        return;
    // The old controller is cut off before the new one is taken, so its later changes can no
    // longer refresh this row.
    disconnect(m_watch);
    m_controller = controller;
    if (controller)
        m_watch = connect(controller, &ComposeController::stateChanged, this, &RecipientFieldModel::stateChanged);
    // m_pending is re-read so that stateChanged compares against the new source's text, not the
    // previous field's or controller's.
    m_pending = pendingNow();
    emit inputsChanged();
    emit chipsChanged();
}

void RecipientFieldModel::setField(const QString &field)
{
    if (m_field == field)
        return;
    m_field = field;
    m_pending = pendingNow();
    emit inputsChanged();
    emit chipsChanged();
}

QString RecipientFieldModel::pendingNow() const
{
    // A field with no pending entry gives an empty string.
    return m_controller ? m_controller->state().pending.value(m_field) : QString();
}

const QList<MailAddress> *RecipientFieldModel::addresses() const
{
    if (!m_controller)
        return nullptr;
    const ComposeState &state = m_controller->state();
    // Any field name other than "cc" or "bcc" falls through to the To list.
    if (m_field == QLatin1String("cc"))
        return &state.cc;
    if (m_field == QLatin1String("bcc"))
        return &state.bcc;
    return &state.to;
}

void RecipientFieldModel::stateChanged()
{
    emit chipsChanged();
    const QString pending = pendingNow();
    // Only a change from some text to none counts: "ley" becoming "" clears the input and the
    // suggestions, while "" staying "" leaves both as they are.
    const bool emptied = pending.isEmpty() && !m_pending.isEmpty();
    m_pending = pending;
    if (emptied) {
        ++m_lookupSeq; // an answer still coming belongs to text that is gone
        setSuggestions({});
        emit inputCleared();
    }
}

QVariantList RecipientFieldModel::chips() const
{
    QVariantList chips;
    if (const QList<MailAddress> *list = addresses()) {
        for (const MailAddress &address : *list) {
            const QString name = trimmedName(address);
            chips.append(QVariantMap{{QStringLiteral("name"), name},
                                     {QStringLiteral("email"), address.email()},
                                     {QStringLiteral("label"), name.isEmpty() ? address.email() : name}});
        }
    }
    return chips;
}

QVariantList RecipientFieldModel::suggestions() const
{
    QVariantList shown;
    // With 8 suggestions the first 5 are shown; with 3, all 3.
    for (const MailAddress &address : m_suggestions.first(qMin(m_suggestions.size(), qsizetype(shownSuggestions)))) {
        const QString name = trimmedName(address);
        // Title and name use the trimmed name, but the subtitle carries the address only when the
        // stored name is present and non-empty.
        const bool named = address.name() && !address.name()->isEmpty();
        shown.append(QVariantMap{{QStringLiteral("name"), name.isEmpty() ? address.email() : name},
                                 {QStringLiteral("email"), address.email()},
                                 {QStringLiteral("title"), name.isEmpty() ? address.email() : name},
                                 {QStringLiteral("subtitle"), named ? address.email() : QString()}});
    }
    return shown;
}

void RecipientFieldModel::setSuggestions(QList<MailAddress> suggestions)
{
    // An empty list replacing an empty list sends no signal; any other list is taken and
    // signalled, even when equal to the old one.
    if (suggestions.isEmpty() && m_suggestions.isEmpty())
        return;
    m_suggestions = std::move(suggestions);
    emit suggestionsChanged();
}

bool RecipientFieldModel::endsWithSeparator(const QString &text)
{
    return text.endsWith(QLatin1Char(',')) || text.endsWith(QLatin1Char(' '));
}

void RecipientFieldModel::edited(const QString &text)
{
    if (!m_controller)
        return;
    // The text is stored in the form first, so a send or save that happens before any commit still
    // takes it.
    m_controller->setPending(m_field, text);
    m_pending = text;
    // The lookup is started without being awaited; its answer reaches the row later through
    // setSuggestions.
    detached(lookup(text), lcRecipients, "address lookup");
}

void RecipientFieldModel::commit(const QString &text)
{
    if (!m_controller || text.trimmed().isEmpty())
        return;
    m_controller->addRecipient(m_field, text);
    m_controller->setPending(m_field, QString());
    // Invalidates any lookup still running for the committed text, so its answer cannot bring
    // suggestions back.
    ++m_lookupSeq;
    setSuggestions({});
    emit inputCleared();
}

void RecipientFieldModel::focusLost(const QString &text)
{
    if (!m_controller || text.trimmed().isEmpty())
        return;
    // Whether the text becomes a chip is decided by the controller; here only blank text is
    // filtered out.
    m_controller->commitPending(m_field, true);
}

void RecipientFieldModel::removeChip(int index)
{
    if (m_controller)
        m_controller->removeRecipient(m_field, index);
}

QCoro::Task<> RecipientFieldModel::lookup(QString text)
{
    // Raised before the length check, so even a one-character query invalidates an older answer:
    // "le" then "l" drops the answer for "le".
    ++m_lookupSeq;
    const QString query = text.trimmed();
    if (query.size() < 2) {
        setSuggestions({});
        co_return;
    }
    // Only the answer to the latest text; from the mailbox the form writes from, also after a
    // switch of mailbox.
    const AnswerGuard live(this, AnswerGuardBase::SessionReader(), &m_lookupSeq);
    VexloApi *api = m_controller ? m_controller->ownerApi() : nullptr;
    if (!api)
        co_return;
    QList<MailAddress> answer;
    std::optional<ApiError> failure;
    try {
        answer = co_await api->autocomplete(query);
    } catch (const ApiError &error) {
        failure = error;
    }
    // After the await only `live` is used, since the row may have been destroyed or overtaken
    // meanwhile.
    if (!live)
        co_return;
    if (failure) {
        live->setSuggestions({});
        // The failure is shown as a snack only when an app is set; the suggestions are emptied
        // either way.
        if (live->m_app)
            live->m_app->container().read(snackHostProvider)->notice(failure->message());
        co_return;
    }
    QList<MailAddress> offered;
    const QList<MailAddress> *present = live->addresses();
    for (const MailAddress &address : answer) {
        const QString lower = address.email().toLower();
        const bool inRow = present && std::any_of(present->cbegin(), present->cend(), [&](const MailAddress &a) {
                               return a.email().toLower() == lower;
                           });
        if (!inRow)
            offered.append(address);
    }
    live->setSuggestions(std::move(offered));
}

} // namespace vexlo
