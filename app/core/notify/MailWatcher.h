#pragma once

#include "core/api/models/MessageSummary.h"
#include "core/state/Provider.h"
#include "l10n/L.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QTimer;

namespace vexlo {

class NotificationTap;
class Notifications;
class NotifyPrefs;
class Preferences;
class SoundFx;
class VexloApi;

// A signed-in mailbox the watcher looks at, with its own token.
struct WatchedMailbox {
    QString address;
    QString token;
};

// While the mail shell is shown, looks at the newest inbox messages of every signed-in mailbox,
// at once and then every 30 seconds, and announces new unread mail with one notification per
// mailbox and one incoming sound per pass. The highest uid taken into account per mailbox is
// kept under "vexlo.notify.seen.<address in lower case>".
class MailWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int intervalMs = 30'000;
    static constexpr const char *markerPrefix = "vexlo.notify.seen.";

    using Mailboxes = std::function<QList<WatchedMailbox>()>;
    using Strings = std::function<L()>;

    MailWatcher(VexloApi &api, Mailboxes mailboxes, NotifyPrefs &prefs, SoundFx &sounds,
                Notifications *notifications, Preferences &preferences, NotificationTap &tap,
                Strings strings, QObject *parent = nullptr);
    ~MailWatcher() override;

    // Starts the 30-second timer unless it runs, then checks at once without waiting.
    void start();
    // Cancels and forgets the timer.
    void stop();
    bool isStarted() const { return m_timer != nullptr; }

    // One pass over all mailboxes; returns at once while another pass runs.
    QCoro::Task<void> check();
    // Asks the system for permission to notify; false when asking failed, nothing where the
    // system has no such request.
    QCoro::Task<std::optional<bool>> requestPermission();
    // Permission, a test notification and the incoming sound; returns and logs the report.
    QCoro::Task<QString> selfTest();

private:
    QCoro::Task<void> initialize();
    QCoro::Task<void> show(QString address, QList<MessageSummary> fresh);
    QCoro::Task<void> checkMailbox(WatchedMailbox mailbox, bool *hasNewMail);

    VexloApi &m_api;
    Mailboxes m_mailboxes;
    NotifyPrefs &m_prefs;
    SoundFx &m_sounds;
    Notifications *m_notifications;
    Preferences &m_preferences;
    QPointer<NotificationTap> m_tap;
    Strings m_strings;
    QTimer *m_timer = nullptr;
    bool m_initialized = false;
    bool m_checking = false;
    int m_nextId = 1;
};

extern const Provider<MailWatcher> mailWatcherProvider;

} // namespace vexlo
