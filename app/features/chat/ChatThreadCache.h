#pragma once

#include "core/api/models/ChatMessage.h"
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
// messages are never shown under another. Pending messages never enter it.
class ChatThreadCache : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    // The key of a thread of the identity of `session` with `peer`.
    static QString keyOf(const AuthState &session, const QString &peer);

    std::optional<QList<ChatMessage>> find(const QString &key) const;
    void store(const QString &key, const QList<ChatMessage> &messages);

private:
    QHash<QString, QList<ChatMessage>> m_threads;
};

// The thread cache of the session; dropped with it.
extern const Provider<ChatThreadCache> chatThreadCacheProvider;

} // namespace vexlo
