#include "core/navigation/Navigator.h"

namespace vexlo {

void Navigator::openCompose(const ComposeArgs &args)
{
    emit composeOpened(QVariant::fromValue(args));
}

void Navigator::compose(const QVariantMap &args)
{
    openCompose(ComposeArgs::fromMap(args));
}

void Navigator::openSecurity() { emit securityOpened(); }

const Provider<Navigator> navigatorProvider{[](ProviderContainer &) { return new Navigator(); }};

} // namespace vexlo
