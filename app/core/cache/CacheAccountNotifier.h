#pragma once

#include "core/state/Notifier.h"
#include "core/state/Provider.h"

#include <QString>

#include <optional>

namespace vexlo {

// The account key of the mail cache: the active mailbox's address exactly as the session
// holds it, none while no mailbox is active (a manager-only session). Every cache call of
// the mail screens uses it and skips the cache while it is none.
class CacheAccountNotifier : public StateNotifier<std::optional<QString>> {
    Q_OBJECT
public:
    explicit CacheAccountNotifier(QObject *parent = nullptr);

    // Set by the session controller at every sign-in, switch and removal.
    void setAccount(std::optional<QString> account);
};

extern const Provider<CacheAccountNotifier> cacheAccountProvider;

} // namespace vexlo
