/*
 * Holds the state of the new-mailbox form for QML: field texts, the chosen quota, local check
 * messages, the server's refusal and a busy flag. Edits only store text and emit fieldsChanged.
 * submit runs the local checks and, only if they all pass and a MailboxCreator is set, awaits
 * createMailbox and then emits done with the values or keeps the ApiError for display. errorFor
 * and bannerText split that error between fields and banner. The creator, app and domain are set
 * from QML.
 */
#include "features/company/NewMailboxFormModel.h"

#include "core/platform/SecretClipboard.h"
#include "core/state/ProviderContainer.h"
#include "core/state/StartedState.h"

namespace vexlo {

NewMailboxFormModel::NewMailboxFormModel(QObject *parent)
    : QObject(parent), m_password(generateMailboxPassword())
{
}

NewMailboxFormModel::~NewMailboxFormModel() = default;

void NewMailboxFormModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        // A change of language makes QML read the texts bound to both signals again.
        connect(m_app, &AppFacade::lChanged, this, &NewMailboxFormModel::appChanged);
        connect(m_app, &AppFacade::lChanged, this, &NewMailboxFormModel::errorsChanged);
    }
    emit appChanged();
    emit errorsChanged();
}

void NewMailboxFormModel::setCreator(MailboxCreator *creator)
{
    if (m_creator == creator)
        return;
    m_creator = creator;
    emit appChanged();
}

void NewMailboxFormModel::setDomain(const QString &domain)
{
    if (m_domain == domain)
        return;
    m_domain = domain;
    emit appChanged();
}

L NewMailboxFormModel::strings() const { return m_app ? m_app->l() : L(); }

QVariantList NewMailboxFormModel::quotaChoices() const
{
    const L l = strings();
    QVariantList choices;
    for (const int quota : newmailbox::quotaChoices())
        choices.append(QVariantMap{{QStringLiteral("value"), quota},
                                   {QStringLiteral("label"), newmailbox::sizeLabel(quota, l)}});
    return choices;
}

QString NewMailboxFormModel::wireName(Field field)
{
    switch (field) {
    case Field::name:
        return QStringLiteral("name");
    case Field::localPart:
        return QStringLiteral("local_part");
    case Field::position:
        return QStringLiteral("position");
    case Field::password:
        return QStringLiteral("password");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

QString NewMailboxFormModel::errorFor(Field field) const
{
    // A local check message takes precedence over the server's message for the same field.
    const QString check = m_checks.value(field);
    if (!check.isEmpty())
        return check;
    return m_error ? m_error->field(wireName(field)).value_or(QString()) : QString();
}

QString NewMailboxFormModel::bannerText() const
{
    if (!m_error)
        return {};
    const QStringList fields{wireName(Field::name), wireName(Field::localPart), wireName(Field::position),
                             wireName(Field::password)};
    // The banner is empty when shownAt holds for the four wire names; otherwise it carries the
    // error's message.
    return m_error->shownAt(fields) ? QString() : m_error->message();
}

void NewMailboxFormModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void NewMailboxFormModel::editName(const QString &text)
{
    m_name = text;
    // Filling the local part this way is not an edit of it.
    if (!m_localPartEdited)
        m_localPart = suggestLocalPart(text);
    emit fieldsChanged();
}

void NewMailboxFormModel::editLocalPart(const QString &text)
{
    m_localPart = text;
    m_localPartEdited = true;
    emit fieldsChanged();
}

void NewMailboxFormModel::editPosition(const QString &text)
{
    m_position = text;
    emit fieldsChanged();
}

void NewMailboxFormModel::editPassword(const QString &text)
{
    m_password = text;
    emit fieldsChanged();
}

void NewMailboxFormModel::generate()
{
    m_password = generateMailboxPassword();
    emit fieldsChanged();
}

void NewMailboxFormModel::chooseQuota(int quotaMb)
{
    // A size outside the offered list, or the current one, is ignored without a signal.
    if (!newmailbox::quotaChoices().contains(quotaMb) || quotaMb == m_quotaMb)
        return;
    m_quotaMb = quotaMb;
    emit fieldsChanged();
}

void NewMailboxFormModel::copyPassword()
{
    if (!m_app)
        return;
    m_app->container().read(secretClipboardProvider)->copy(m_password);
    m_app->snacks()->notice(strings().newBoxCopied());
}

NewMailbox NewMailboxFormModel::mailbox() const
{
    // The values are normalized as NewMailbox documents; the password stays untouched.
    return NewMailbox{m_localPart.trimmed().toLower(), m_password, m_name.trimmed(), m_position.trimmed(),
                      m_quotaMb};
}

// The task is not awaited; submitted runs until its first suspension and then finishes on its own.
void NewMailboxFormModel::submit() { submitted(); }

QCoro::Task<> NewMailboxFormModel::submitted()
{
    // A second submit while a create runs is ignored.
    if (m_busy)
        co_return;
    const L l = strings();
    // The checks start over on each submit; the position is never checked.
    m_checks.clear();
    if (const std::optional<QString> failed = newmailbox::checkName(m_name, l))
        m_checks.insert(Field::name, *failed);
    if (const std::optional<QString> failed = newmailbox::checkLocalPart(m_localPart, l))
        m_checks.insert(Field::localPart, *failed);
    if (const std::optional<QString> failed = newmailbox::checkPassword(m_password, l))
        m_checks.insert(Field::password, *failed);
    // Without a creator the form only shows its check messages and sends nothing.
    if (!m_checks.isEmpty() || !m_creator) {
        emit errorsChanged();
        co_return;
    }
    const NewMailbox values = mailbox();
    // The guard and the QPointer allow checking after the await whether the form or the creator is
    // gone.
    const AnswerGuard live(this);
    QPointer<MailboxCreator> creator(m_creator);
    // The earlier refusal is cleared before the new call, so its messages disappear while it runs.
    m_error.reset();
    emit errorsChanged();
    setBusy(true);
    // The callback clears busy when the started state ends, and it is tied to the live guard.
    StartedState busy(live, [this] { setBusy(false); });
    std::optional<ApiError> refusal;
    try {
        QCoro::Task<void> create = creator->createMailbox(values);
        co_await std::move(create);
    } catch (const ApiError &error) {
        // Only an ApiError is kept as the refusal; any other exception leaves the coroutine.
        refusal = error;
    }
    // The form may have been closed meanwhile: the creator has the mailbox either way.
    if (!live)
        co_return;
    // Busy is cleared before the result is shown, so the form can be submitted again after a
    // refusal.
    busy.end();
    if (refusal) {
        // After the suspension the object is reached through the guard, which was checked above.
        live->m_error = std::move(refusal);
        emit live->errorsChanged();
        co_return;
    }
    // done carries the values that were sent, as the map NewMailbox::toMap builds.
    emit live->done(values.toMap());
}

} // namespace vexlo
