#pragma once

#include "core/api/models/ChatMessage.h"
#include "core/auth/PageOwner.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vexlo {

class AuthState;

// The last loaded list of each chat thread, so that a thread opened again shows at once. The
// key is the signed-in identity (the active mailbox, else the company session) and the peer's
// address in lower case; the provider is rebuilt for every session, so one account's private
// messages are never shown under another. Each thread keeps the user's own address as the
// service named it, so that a thread opened again draws the user's messages on her side at
// once. Pending messages never enter it.
class ChatThreadCache : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    struct Thread {
        QList<ChatMessage> messages;
        QString me; // the user's own address in the thread
    };

    // The key of a thread of `owner` with `peer`.
    static QString keyOf(const PageOwner &owner, const QString &peer);

    std::optional<Thread> find(const QString &key) const;
    void store(const QString &key, const Thread &thread);

private:
    QHash<QString, Thread> m_threads;
};

// The thread cache of the session; dropped with it.
extern const Provider<ChatThreadCache> chatThreadCacheProvider;

} // namespace vexlo
