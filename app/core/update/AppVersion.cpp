/*
 * Builds the version notifier from the platform's AppInfo; a null AppInfo gives an empty version
 * text that is fixed at construction.
 */
#include "core/update/AppVersion.h"

#include "core/platform/AppInfo.h"
#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"

namespace vexlo {

const Provider<AppVersion> appVersionProvider{[](ProviderContainer &container) {
    return new AppVersion(container.platform().appInfo);
}};

AppVersion::AppVersion(const AppInfo *appInfo, QObject *parent)
    : StateNotifier(appInfo ? appInfo->version() : QString(), parent)
{
}

} // namespace vexlo
