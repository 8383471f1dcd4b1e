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

void Navigator::openSignature()
{
    emit signatureOpened();
}

const Provider<Navigator> navigatorProvider{[](ProviderContainer &) { return new Navigator(); }};

} // namespace vexlo
