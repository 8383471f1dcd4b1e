/*
 * Specializes the own-picture notifier for the company logo. ownLogo supplies the record field
 * holding the logo's address, the API call that downloads it, and the log label. Both constructors
 * pass it on unchanged. The provider builds a session-scoped instance that follows the session's
 * account record.
 */
#include "features/settings/MyLogoNotifier.h"

#include "core/api/VexloApi.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

namespace {

OwnImageNotifier::Picture ownLogo()
{
    return {
        [](const AccountInfo &account) { return account.logoUrl(); },
        [](VexloApi &api) { return api.logoBytes(); },
        "own logo:",
    };
}

} // namespace

MyLogoNotifier::MyLogoNotifier(ProviderContainer &container, Services services, QObject *parent)
    : OwnImageNotifier(container, std::move(services), ownLogo(), parent)
{
}

MyLogoNotifier::MyLogoNotifier(MeNotifier &record, Services services, QObject *parent)
    : OwnImageNotifier(record, std::move(services), ownLogo(), parent)
{
}

const Provider<MyLogoNotifier> myLogoProvider{
    [](ProviderContainer &container) { return new MyLogoNotifier(container, ownImageServices(container)); },
    ProviderScope::session};

} // namespace vexlo
