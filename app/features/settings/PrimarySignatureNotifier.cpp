/*
 * Exposes the account's first signature through the generic per-account loader, with
 * firstSignature as its fetch, and registers a provider that builds a new one for each session.
 */
#include "features/settings/PrimarySignatureNotifier.h"

#include "features/settings/AccountProviders.h"

namespace vexlo {

namespace {

QCoro::Task<std::optional<Signature>> firstSignature(VexloApi *api)
{
    const QList<Signature> list = co_await api->signatures();
    // An empty list yields none rather than an error, so body reads empty.
    if (list.isEmpty())
        co_return std::nullopt;
    co_return std::optional<Signature>(list.first());
}

} // namespace

PrimarySignatureNotifier::PrimarySignatureNotifier(Services services, QObject *parent)
    : AccountValueNotifier(std::move(services), firstSignature, parent)
{
}

QString PrimarySignatureNotifier::body() const
{
    const std::optional<Signature> current = signature();
    // No signature gives an empty body.
    return current ? current->body() : QString();
}

const Provider<PrimarySignatureNotifier> primarySignatureProvider{
    [](ProviderContainer &container) {
        return new PrimarySignatureNotifier(accountValueServices<std::optional<Signature>>(container));
    },
    ProviderScope::session};

} // namespace vexlo
