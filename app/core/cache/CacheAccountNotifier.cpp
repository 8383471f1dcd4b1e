/*
 * Holds the mail cache's account key as notifier state, starting as none, and sets a new key only
 * when it differs from the current one.
 */
#include "core/cache/CacheAccountNotifier.h"

namespace vexlo {

const Provider<CacheAccountNotifier> cacheAccountProvider{
    [](ProviderContainer &) { return new CacheAccountNotifier(); }};

CacheAccountNotifier::CacheAccountNotifier(QObject *parent) : StateNotifier(std::nullopt, parent) {}

void CacheAccountNotifier::setAccount(std::optional<QString> account)
{
    if (account == state())
        return;
    setState(std::move(account));
}

} // namespace vexlo
