/*
 * Loads the signed-in account's record through the generic per-account loader, with the API's me
 * call as its fetch, and registers a provider that builds one per session.
 */
#include "features/settings/MeNotifier.h"

#include "features/settings/AccountProviders.h"

namespace vexlo {

MeNotifier::MeNotifier(Services services, QObject *parent)
    : AccountValueNotifier(std::move(services), [](VexloApi *api) { return api->me(); }, parent)
{
}

QVariant MeNotifier::account() const
{
    // An empty QVariant reads as undefined in QML.
    return state().value ? QVariant::fromValue(*state().value) : QVariant();
}

const Provider<MeNotifier> meProvider{
    [](ProviderContainer &container) {
        return new MeNotifier(accountValueServices<AccountInfo>(container));
    },
    ProviderScope::session};

} // namespace vexlo
