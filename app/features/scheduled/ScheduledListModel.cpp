/*
 * Turns the session's ScheduledController into what the scheduled screen shows. setApp() and
 * componentComplete() lead to bind(), which reads the controller from the container and relays its
 * stateChanged as changed; a disposed controller triggers a queued bind() that follows the
 * provider's new one. The properties derive body, error, banner and rows from the controller's
 * current state, and the actions run detached coroutines that report in the snack bar.
 */
#include "features/scheduled/ScheduledListModel.h"

#include "core/errors/ApiErrorValue.h"
#include "core/navigation/Navigator.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/widgets/SnackHost.h"
#include "features/scheduled/SendTimes.h"
#include "features/scheduled/ScheduledController.h"
#include "features/scheduled/ScheduledToasts.h"

#include <QLoggingCategory>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcScheduledList, "vexlo.scheduled.list")

QList<ScheduledMessage> openOf(const ScheduledList &list)
{
    QList<ScheduledMessage> open;
    for (const ScheduledMessage &message : list.value.value_or(QList<ScheduledMessage>())) {
        // Only open messages are shown and decide "empty"; find() searches the whole value, so
        // panel() and edit() also see other messages.
        if (message.isOpen())
            open.append(message);
    }
    return open;
}

QString subjectOf(const MessageSummary &summary, const L &l)
{
    const QString subject = summary.subject().trimmed();
    return subject.isEmpty() ? l.scheduledNoSubject() : subject;
}

} // namespace

RescheduleTarget::RescheduleTarget(QPointer<ScheduledController> controller, qint64 id, QObject *parent)
    : SendTimeTarget(parent), m_controller(std::move(controller)), m_id(id)
{
}

QCoro::Task<QVariant> RescheduleTarget::submitSendTime(QDateTime at)
{
    QPointer<ScheduledController> controller = m_controller;
    // A controller gone before the submit fails it with an empty unknown error.
    if (!controller)
        throw ApiError(ApiErrorKind::unknown, QString());
    const ScheduledMessage moved = co_await controller->reschedule(m_id, at);
    co_return QVariant::fromValue(moved);
}

ScheduledListModel::ScheduledListModel(QObject *parent) : QObject(parent) {}

void ScheduledListModel::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // Drops every connection from the old app to this model.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // The rows' texts follow the language.
    if (m_app)
        connect(m_app, &AppFacade::lChanged, this, &ScheduledListModel::changed);
    // Before componentComplete() the app is only stored; the first bind() comes from
    // componentComplete().
    if (m_complete)
        bind();
    emit changed();
}

void ScheduledListModel::componentComplete()
{
    m_complete = true;
    bind();
}

void ScheduledListModel::bind()
{
    if (!m_app)
        return;
    ScheduledController *now = m_app->container().read(scheduledProvider);
    // The same controller keeps its connections, so repeated bind() calls never connect twice.
    if (now == m_controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = now;
    connect(now, &ScheduledController::stateChanged, this, &ScheduledListModel::changed);
    // The provider is rebuilt for a new session: follow the new one.
    connect(now, &Notifier::disposed, this, [this] { QMetaObject::invokeMethod(this, &ScheduledListModel::bind, Qt::QueuedConnection); });
    emit changed();
}

ScheduledController *ScheduledListModel::controller() const
{
    // A disposed controller counts as none, so every property shows its no-controller look until
    // the queued bind() runs.
    return m_controller && !m_controller->isDisposed() ? m_controller.data() : nullptr;
}

QString ScheduledListModel::body() const
{
    const ScheduledController *list = controller();
    // Example: no controller, or no value and no error, gives "skeleton"; no value with an error
    // gives "error"; a value with no open message gives "empty".
    if (!list || !list->state().value)
        return list && list->state().error ? QStringLiteral("error") : QStringLiteral("skeleton");
    return openOf(list->state()).isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariant ScheduledListModel::error() const
{
    const ScheduledController *list = controller();
    return list ? apiErrorValue(list->state().error) : QVariant();
}

QString ScheduledListModel::banner() const
{
    const ScheduledController *list = controller();
    // Only a value with an error beside it, as a failed reload after a good one leaves, shows a
    // banner.
    if (!list || !list->state().value || !list->state().error)
        return {};
    return list->state().error->message();
}

QVariantList ScheduledListModel::rows() const
{
    QVariantList rows;
    const ScheduledController *list = controller();
    if (!list || !m_app)
        return rows;
    const L l = m_app->l();
    for (const ScheduledMessage &message : openOf(list->state()))
        rows.append(rowOf(message, l));
    return rows;
}

QString ScheduledListModel::recipientLine(const ScheduledMessage &message, const L &l)
{
    const QList<MailAddress> to = message.message() ? message.message()->to() : QList<MailAddress>();
    if (to.isEmpty())
        return l.scheduledNoRecipient();
    if (to.size() == 1)
        return to.first().display();
    // Example: three recipients give the first one's display text plus " +2".
    return to.first().display() + QStringLiteral(" +") + QString::number(to.size() - 1);
}

QVariantMap ScheduledListModel::rowOf(const ScheduledMessage &message, const L &l)
{
    const std::optional<MessageSummary> &summary = message.message();
    const QString recipients = recipientLine(message, l);
    const QString subject = summary ? subjectOf(*summary, l) : l.scheduledDraftMissing();
    QVariantList chips;
    // A failed message with a send time gets two chips: first a timeOnly one showing the time,
    // then the status chip saying "Not sent"; any other message gets only the status chip.
    if (message.isFailed() && message.sendAt())
        chips.append(true);
    chips.append(false);
    const bool failedWithError = message.isFailed() && message.lastError() && !message.lastError()->isEmpty();
    const QList<MailAddress> to = summary ? summary->to() : QList<MailAddress>();
    // Example: id 42 gives key "scheduled-42"; rows are not tappable while sending, and without a
    // recipient avatarEmail falls back to the recipient line.
    return {{QStringLiteral("key"), QStringLiteral("scheduled-") + QString::number(message.id())},
            {QStringLiteral("id"), message.id()},
            {QStringLiteral("recipients"), recipients},
            {QStringLiteral("subject"), subject},
            {QStringLiteral("subjectMissing"), !summary.has_value()},
            {QStringLiteral("snippet"), summary ? summary->snippet().trimmed() : QString()},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("error"), failedWithError ? *message.lastError() : QString()},
            {QStringLiteral("tappable"), !message.isSending()},
            {QStringLiteral("avatarName"), recipients},
            {QStringLiteral("avatarEmail"), to.isEmpty() ? recipients : to.first().email()},
            {QStringLiteral("message"), QVariant::fromValue(message)},
            {QStringLiteral("accessible"), recipients + QStringLiteral(". ") + subject}};
}

std::optional<ScheduledMessage> ScheduledListModel::find(qint64 id) const
{
    const ScheduledController *list = controller();
    if (!list)
        return std::nullopt;
    for (const ScheduledMessage &message : list->state().value.value_or(QList<ScheduledMessage>())) {
        if (message.id() == id)
            return message;
    }
    return std::nullopt;
}

QVariantMap ScheduledListModel::panel(qint64 id) const
{
    const std::optional<ScheduledMessage> message = find(id);
    if (!message || !m_app)
        return {};
    const L l = m_app->l();
    const std::optional<MessageSummary> &summary = message->message();
    // draftGone is set when the server reports the draft missing or no summary came; time and
    // sendAt stay empty without a send time.
    return {{QStringLiteral("title"), summary ? subjectOf(*summary, l) : l.scheduledDraftMissing()},
            {QStringLiteral("time"), message->sendAt() ? SendTimes::formatSendTime(*message->sendAt(), l) : QString()},
            {QStringLiteral("draftGone"), message->draftMissing() || !summary},
            {QStringLiteral("sendAt"), message->sendAt() ? QVariant(*message->sendAt()) : QVariant()}};
}

void ScheduledListModel::refresh()
{
    if (ScheduledController *list = controller())
        detached(list->refresh(), lcScheduledList, "refresh");
}

void ScheduledListModel::sendNow(qint64 id)
{
    detached(sendNowFlow(id), lcScheduledList, "send now");
}

QCoro::Task<> ScheduledListModel::sendNowFlow(qint64 id)
{
    // Both guarded pointers may be cleared while the send is awaited; host is checked again before
    // the outcome notice.
    QPointer<ScheduledController> list = controller();
    if (!list || !m_app)
        co_return;
    QPointer<SnackHost> host = m_app->container().read(snackHostProvider);
    const L l = m_app->l();
    SnackBar sending;
    sending.text = l.schedSending();
    sending.durationMs = 60'000;
    host->hideCurrent();
    host->show(std::move(sending));
    QString outcome;
    try {
        QCoro::Task<ScheduledMessage> sending = list->sendNow(id);
        const ScheduledMessage answer = co_await std::move(sending);
        // Example: a success shows "Sent"; a failed answer with an error text shows that text; one
        // failed without text, or any empty outcome, shows "Not sent".
        outcome = answer.isFailed() ? answer.lastError().value_or(QString()) : l.composeSent();
        if (outcome.isEmpty())
            outcome = l.schedNotSent();
    } catch (const ApiError &error) {
        outcome = error.message();
    }
    if (host)
        host->notice(outcome);
}

void ScheduledListModel::cancel(qint64 id)
{
    QPointer<ScheduledController> list = controller();
    if (!list || !m_app)
        return;
    const L l = m_app->l();
    detached(cancelScheduledWithToast(*m_app->container().read(snackHostProvider), l,
                                      [list, id, l]() -> QCoro::Task<ScheduledMessage> {
                                          // The lambda checks its QPointer when run, so a
                                          // controller gone by then gives the unexpected-response
                                          // error.
                                          if (!list)
                                              throw ApiError::unexpected(l);
                                          const ScheduledMessage answer = co_await list->cancel(id);
                                          co_return answer;
                                      }),
             lcScheduledList, "cancel");
}

void ScheduledListModel::edit(qint64 id)
{
    const std::optional<ScheduledMessage> message = find(id);
    if (!message || !m_app)
        return;
    ComposeArgs args;
    args.draftUid = message->draftUid();
    args.editingScheduled = true;
    m_app->container().read(navigatorProvider)->openCompose(args);
}

SendTimeTarget *ScheduledListModel::rescheduleTarget(qint64 id)
{
    // Parented to the model, so it lives as long as the model; with no live controller the target
    // fails on submit.
    return new RescheduleTarget(controller(), id, this);
}

void ScheduledListModel::rescheduled(const QVariant &result)
{
    // A picker closed without a ScheduledMessage shows nothing, and neither does a moved message
    // without a send time.
    if (!m_app || !result.canConvert<ScheduledMessage>())
        return;
    const ScheduledMessage moved = result.value<ScheduledMessage>();
    if (moved.sendAt())
        m_app->container().read(snackHostProvider)->notice(SendTimes::scheduledToastText(*moved.sendAt(), m_app->l()));
}

} // namespace vexlo
