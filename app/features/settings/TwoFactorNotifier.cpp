#include "features/settings/TwoFactorNotifier.h"

#include "features/settings/AccountProviders.h"

namespace vexlo {

namespace {

// Runs the call; a failure that is not a server's refusal of its own (a malformed answer)
// becomes an ApiError with the operation's own text (`fallback` of the texts at the time of
// the failure).
template <class T>
QCoro::Task<T> orFallback(QCoro::Task<T> call, std::function<L()> strings, QString (L::*fallback)() const)
{
    std::optional<T> value;
    bool converted = false;
    try {
        value = co_await std::move(call);
    } catch (const ApiError &error) {
        if (!error.isConverted())
            throw;
        converted = true;
    }
    if (converted)
        throw ApiError(ApiErrorKind::unknown, (strings().*fallback)());
    co_return std::move(*value);
}

} // namespace

TwoFactorNotifier::TwoFactorNotifier(Services services, QObject *parent)
    : AccountValueNotifier(services,
                           [strings = services.strings](VexloApi *api) {
                               return orFallback(api->twoFactor(), strings, &L::secStatusFailed);
                           },
                           parent)
{
}

const Provider<TwoFactorNotifier> twoFactorProvider{
    [](ProviderContainer &container) { return new TwoFactorNotifier(accountValueServices<TwoFactorStatus>(container)); },
    ProviderScope::session};

SessionsNotifier::SessionsNotifier(Services services, QObject *parent)
    : AccountValueNotifier(services,
                           [strings = services.strings](VexloApi *api) {
                               return orFallback(api->sessions(), strings, &L::secSessionsFailed);
                           },
                           parent)
{
}

const Provider<SessionsNotifier> sessionsProvider{
    [](ProviderContainer &container) {
        return new SessionsNotifier(accountValueServices<QList<QJsonObject>>(container));
    },
    ProviderScope::session};

} // namespace vexlo
