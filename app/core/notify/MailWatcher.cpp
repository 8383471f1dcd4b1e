/*
 * Polls the newest inbox messages of each signed-in mailbox and announces unread ones whose uid is
 * above a stored per-address marker. It shows one system notification per mailbox and plays one
 * sound per pass. check drives a pass and refuses to overlap with another; checkMailbox reads the
 * head, sets or advances the marker, then calls show. show, requestPermission and selfTest all
 * share initialize, which sets up the notification service on first use. After each suspension a
 * QPointer to the watcher is checked, and no member is touched once the watcher is gone.
 */
#include "core/notify/MailWatcher.h"

#include "core/api/VexloApi.h"
#include "core/notify/NotificationTap.h"
#include "core/notify/NotifyLog.h"
#include "core/notify/NotifyPrefs.h"
#include "core/notify/SoundFx.h"
#include "core/platform/Notifications.h"
#include "core/platform/Preferences.h"

#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace vexlo {

namespace {

// One thread id shared by every new-mail notification.
const QString newMailThread = QStringLiteral("new_mail");

QString errorText(const std::exception &error)
{
    // An ApiError gives its own message instead of the generic what() text.
    if (const auto *api = dynamic_cast<const ApiError *>(&error))
        return api->message();
    return QString::fromUtf8(error.what());
}

// The sender as a notification names it: the trimmed name, else the address.
QString senderOf(const MessageSummary &message)
{
    // No sender gives empty text. show then falls back to the address for a single message, and
    // drops the empty entry from a list of senders.
    if (!message.from())
        return {};
    const QString name = message.from()->name().value_or(QString()).trimmed();
    return name.isEmpty() ? message.from()->email() : name;
}

} // namespace

MailWatcher::MailWatcher(VexloApi &api, Mailboxes mailboxes, NotifyPrefs &prefs, SoundFx &sounds,
                         Notifications *notifications, Preferences &preferences,
                         NotificationTap &tap, Strings strings, QObject *parent)
    : QObject(parent),
      m_api(api),
      m_mailboxes(std::move(mailboxes)),
      m_prefs(prefs),
      m_sounds(sounds),
      m_notifications(notifications),
      m_preferences(preferences),
      m_tap(&tap),
      m_strings(std::move(strings))
{
}

MailWatcher::~MailWatcher() = default;

void MailWatcher::start()
{
    // A second start keeps the one timer and only checks again; that check returns at once if a
    // pass is still running.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(intervalMs);
        connect(m_timer, &QTimer::timeout, this, [this] { check(); });
        m_timer->start();
    }
    check();
}

void MailWatcher::stop()
{
    // Deleting the timer also stops it; a pass already running goes on to its end.
    delete m_timer;
    m_timer = nullptr;
}

QCoro::Task<void> MailWatcher::check()
{
    // A timer tick during a slow pass does nothing rather than starting a second pass.
    if (m_checking)
        co_return;
    m_checking = true;
    QPointer<MailWatcher> self(this);
    bool hasNewMail = false;
    try {
        // The mailbox list is asked for on every pass, so sign-ins and sign-outs take effect on
        // the next one. Without a list function there is nothing to watch.
        const QList<WatchedMailbox> mailboxes = m_mailboxes ? m_mailboxes() : QList<WatchedMailbox>();
        for (const WatchedMailbox &mailbox : mailboxes) {
            co_await checkMailbox(mailbox, &hasNewMail);
            if (!self)
                co_return;
        }
        // One sound per pass, however many mailboxes had new mail.
        if (hasNewMail)
            co_await m_sounds.incoming();
    } catch (const std::exception &error) {
        // Reached when storing a marker fails or the sound fails. The remaining mailboxes are
        // skipped until the next pass.
        notifyLog(QStringLiteral("yoxlama dayandı: ") + errorText(error));
    }
    // The flag is reset only while the watcher still exists; otherwise the pass would write into a
    // destroyed object.
    if (self)
        m_checking = false;
}

QCoro::Task<void> MailWatcher::checkMailbox(WatchedMailbox mailbox, bool *hasNewMail)
{
    QPointer<MailWatcher> self(this);
    QList<MessageSummary> head;
    try {
        const std::optional<QString> token = mailbox.token;
        head = co_await m_api.inboxHead(token);
    } catch (const std::exception &error) {
        // A mailbox that cannot be read is logged and skipped, and the pass goes on to the next
        // one.
        notifyLog(mailbox.address + QStringLiteral(": gələnlər oxunmadı: ") + errorText(error));
        co_return;
    }
    if (!self || head.isEmpty())
        co_return;

    // The highest uid in the head, e.g. uids 40, 42 and 41 give 42.
    qint64 newest = 0;
    for (const MessageSummary &message : head)
        newest = std::max(newest, message.uid());
    const QString markerKey = QLatin1String(markerPrefix) + mailbox.address.toLower();
    const QVariant stored = m_preferences.value(markerKey);
    bool hasMarker = false;
    const qint64 marker = stored.toLongLong(&hasMarker);
    // With no marker, an unreadable one, or one above the newest uid (stored 90, newest 42), the
    // marker is set to the newest uid and nothing is announced. So a mailbox seen for the first
    // time never announces its existing mail.
    if (!stored.isValid() || !hasMarker || marker > newest) {
        if (!m_preferences.setValue(markerKey, newest))
            throw std::runtime_error("the last-seen marker could not be stored");
        co_return;
    }

    QList<MessageSummary> fresh;
    for (const MessageSummary &message : head) {
        // Only unread messages above the marker are announced; messages already read still move
        // the marker.
        if (message.uid() > marker && message.isUnread())
            fresh.append(message);
    }
    // Newest first, so the senders named in a grouped notification are the most recent ones.
    std::sort(fresh.begin(), fresh.end(),
              [](const MessageSummary &a, const MessageSummary &b) { return a.uid() > b.uid(); });
    // The marker is stored before the notification is shown, so a notification that fails is not
    // shown again on the next pass. E.g. marker 40 and unread 41 and 42 give [42, 41] and a new
    // marker of 42.
    if (newest > marker && !m_preferences.setValue(markerKey, newest))
        throw std::runtime_error("the last-seen marker could not be stored");
    if (fresh.isEmpty())
        co_return;

    // With notifications switched off, the marker still advances and the pass still counts as
    // having new mail.
    if (m_prefs.state().notify) {
        try {
            co_await show(mailbox.address, fresh);
        } catch (const std::exception &error) {
            // A failed notification is only logged; the mailbox still counts toward the pass's
            // sound.
            notifyLog(QStringLiteral("bildiriş göstərilmədi: ") + errorText(error));
        }
    }
    *hasNewMail = true;
}

QCoro::Task<void> MailWatcher::initialize()
{
    // Done once per watcher; a failure leaves the flag unset, so the next call tries again.
    if (m_initialized)
        co_return;
    if (!m_notifications)
        throw std::runtime_error("no notification service");
    // The handler holds a guarded pointer, so a tap after the tap notifier is gone does nothing;
    // empty payloads are ignored.
    QPointer<NotificationTap> tap = m_tap;
    // A named handler: GCC 12 destroys a lambda temporary inside co_await twice.
    Notifications::TapHandler onTap = [tap](const QString &payload) {
        if (tap && !payload.isEmpty())
            tap->tapped(payload);
    };
    co_await m_notifications->initialize(onTap);
    m_initialized = true;
}

QCoro::Task<void> MailWatcher::show(QString address, QList<MessageSummary> fresh)
{
    co_await initialize();
    // The texts are read at show time, so the current language is used; without a text function
    // the default texts are used.
    const L l = m_strings ? m_strings() : L();
    SystemNotification notification;
    // Ids come from a counter that starts at 1.
    notification.id = m_nextId++;
    notification.threadId = newMailThread;
    // The address comes back through the tap handler to NotificationTap, which tells the shell
    // which mailbox to open.
    notification.payload = address;
    // One message: the title is the sender (or the address), the body is the subject (or the
    // no-subject text), and the address is the subtitle. Several, e.g. five: the title carries "5"
    // and the body joins the senders of the three newest, skipping empty ones.
    if (fresh.size() == 1) {
        const MessageSummary &message = fresh.first();
        const QString sender = senderOf(message);
        notification.title = sender.isEmpty() ? address : sender;
        const QString subject = message.subject().trimmed();
        notification.body = subject.isEmpty() ? l.notifyNoSubject() : subject;
        notification.subtitle = address;
    } else {
        notification.title = l.notifyNewMail(QString::number(fresh.size()));
        QStringList senders;
        for (const MessageSummary &message : fresh.mid(0, 3)) {
            const QString sender = senderOf(message);
            if (!sender.isEmpty())
                senders.append(sender);
        }
        notification.body = senders.join(QStringLiteral(", "));
    }
    co_await m_notifications->show(notification);
}

QCoro::Task<std::optional<bool>> MailWatcher::requestPermission()
{
    std::optional<bool> granted;
    try {
        co_await initialize();
        granted = co_await m_notifications->requestPermission();
    } catch (const std::exception &error) {
        notifyLog(QStringLiteral("icazə soruşulmadı: ") + errorText(error));
        // A failure gives false, which is distinct from none, meaning the system has no such
        // request.
        co_return false;
    }
    notifyLog(QStringLiteral("icazə: ")
              + (granted ? (*granted ? QStringLiteral("true") : QStringLiteral("false"))
                         : QStringLiteral("null")));
    co_return granted;
}

QCoro::Task<QString> MailWatcher::selfTest()
{
    QPointer<MailWatcher> self(this);
    QStringList parts;
    const std::optional<bool> granted = co_await requestPermission();
    // Each step is reported even when an earlier one failed; none gets its own text instead of
    // true or false.
    parts.append(QStringLiteral("icazə=")
                 + (granted ? (*granted ? QStringLiteral("true") : QStringLiteral("false"))
                            : QStringLiteral("lazım deyil")));
    // If the watcher went away during the wait, the report so far is returned.
    if (!self)
        co_return parts.join(QStringLiteral(" · "));

    QString shown = QStringLiteral("ok");
    try {
        co_await initialize();
        SystemNotification test;
        // Id 0, which the counter never hands out.
        test.id = 0;
        test.title = QStringLiteral("Vexlo");
        test.body = (m_strings ? m_strings() : L()).notifyTestBody();
        co_await m_notifications->show(test);
    } catch (const std::exception &error) {
        // The error replaces "ok" in the report, and the sound step still runs.
        shown = QStringLiteral("XƏTA ") + errorText(error);
    }
    parts.append(QStringLiteral("bildiriş=") + shown);
    if (!self)
        co_return parts.join(QStringLiteral(" · "));

    // The sound step returns its own text for the report.
    const QString sound = co_await m_sounds.incomingChecked();
    parts.append(QStringLiteral("səs=") + sound);
    const QString report = parts.join(QStringLiteral(" · "));
    notifyLog(QStringLiteral("self-test: ") + report);
    co_return report;
}

} // namespace vexlo
