/*
 * Specializes the own-picture notifier for the profile photo. ownPhoto supplies the record field
 * that holds the photo's address, the API call that downloads the photo, and the log label. Both
 * constructors pass it on unchanged. The provider builds a session-scoped instance that follows
 * the session's account record.
 */
#include "features/settings/MyAvatarNotifier.h"

#include "core/api/VexloApi.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

namespace {

OwnImageNotifier::Picture ownPhoto()
{
    return {
        [](const AccountInfo &account) { return account.avatarUrl(); },
        [](VexloApi &api) { return api.avatarBytes(); },
        "own photo:",
    };
}

} // namespace

MyAvatarNotifier::MyAvatarNotifier(ProviderContainer &container, Services services, QObject *parent)
    : OwnImageNotifier(container, std::move(services), ownPhoto(), parent)
{
}

MyAvatarNotifier::MyAvatarNotifier(MeNotifier &record, Services services, QObject *parent)
    : OwnImageNotifier(record, std::move(services), ownPhoto(), parent)
{
}

const Provider<MyAvatarNotifier> myAvatarProvider{
    [](ProviderContainer &container) { return new MyAvatarNotifier(container, ownImageServices(container)); },
    ProviderScope::session};

} // namespace vexlo
