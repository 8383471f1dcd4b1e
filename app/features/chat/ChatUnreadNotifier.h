#pragma once

#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/state/ProviderWatch.h"
#include "features/chat/ChatPeersNotifier.h"

#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The total of unread chat messages that comes with the chat peers; it follows every load of
// the peers and fails when they fail. The mail shell marks its chat tab with `count`.
class ChatUnreadNotifier : public StateNotifier<AsyncValue<qint64>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    // The total, 0 while it is unknown or failed.
    Q_PROPERTY(qint64 count READ count NOTIFY stateChanged)
public:
    explicit ChatUnreadNotifier(ProviderContainer &container, QObject *parent = nullptr);

    qint64 count() const { return state().value.value_or(0); }

private:
    void follow();

    ProviderWatch<ChatPeersNotifier> m_peers;
};

// The unread chat total of the session's identity; rebuilt for every session.
extern const Provider<ChatUnreadNotifier> chatUnreadProvider;

} // namespace vexlo
