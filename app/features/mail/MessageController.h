#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "features/mail/MessageRef.h"
#include "features/mail/MessageState.h"
#include "l10n/L.h"

#include <QJsonObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class ProviderContainer;
class VexloApi;

// The state of one opened message. Right after it is built it shows the body kept in the mail
// cache, fetches the message, stores the fetched body in the cache and marks the message read
// on the server, except in a manager's view of a member's mailbox, where nothing is ever
// marked read. Star and unread changes show at once and are undone when the server refuses.
//
// Answers that are no longer wanted are dropped: every continuation returns without touching
// state or cache when the session changed since it started, when a newer load was started
// (a slow load without images never undoes "show images"), or, for a flag, when a newer change
// of the same flag was made.
class MessageController : public StateNotifier<MessageState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read through the application")
    Q_PROPERTY(vexlo::MessageState state READ state NOTIFY stateChanged)
public:
    struct Services {
        QPointer<VexloApi> api;
        // Whether the session is a manager's view of a member's mailbox.
        std::function<bool()> managerView;
        // Whether a fetch asks for remote images when the reader did not ask.
        std::function<QCoro::Task<bool>()> remoteImagesOn;
        std::function<L()> strings;
    };

    // The cache account and the mail store come from the container.
    MessageController(ProviderContainer &container, MessageRef ref, Services services,
                      QObject *parent = nullptr);

    // The services of the application's controllers.
    static Services servicesOf(ProviderContainer &container);

    const MessageRef &ref() const { return m_ref; }

    // Fetches and shows the message; `remoteImages` none: as the remote-image setting says.
    QCoro::Task<> load(std::optional<bool> remoteImages = std::nullopt);
    QCoro::Task<> allowRemoteImages() { return load(true); }
    QCoro::Task<> toggleStar();
    QCoro::Task<> setUnread();

    // The same from QML; `unreadSet` follows markUnread once the server answered.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void showRemoteImages();
    Q_INVOKABLE void flipStar();
    Q_INVOKABLE void markUnread();

signals:
    void unreadSet();

private:
    enum class Flag { unread, star };

    QCoro::Task<> start();
    QCoro::Task<std::optional<MessageDetail>> readCache();
    QCoro::Task<> markRead();
    // Keeps the cached row and body in step with a flag change; never throws.
    QCoro::Task<> mirror(QJsonObject patch);
    // Shows the flag at once, sends it, and puts it back when the server refuses; the refusal
    // shows as the state's error when `showRefusal` (any other failure always does).
    QCoro::Task<> changeFlag(Flag flag, bool value, bool showRefusal);
    QCoro::Task<> unreadThenTell();

    std::optional<QString> account() const;
    // The detail with the flag changes the server has not answered yet.
    MessageDetail withPendingFlags(const MessageDetail &detail) const;
    ApiError unexpected() const;

    ProviderContainer &m_container;
    const MessageRef m_ref;
    const Services m_services;
    quint64 m_loads = 0;
    quint64 m_unreadChanges = 0;
    quint64 m_starChanges = 0;
    std::optional<bool> m_pendingUnread;
    std::optional<bool> m_pendingStar;
};

// One controller per opened message, kept for the session.
extern const Family<MessageController, MessageRef> messageProvider;

} // namespace vexlo
