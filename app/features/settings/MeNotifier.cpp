#include "features/settings/MeNotifier.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/state/ProviderContainer.h"

#include <QPointer>

#include <exception>

namespace vexlo {

MeNotifier::MeNotifier(Services services, QObject *parent)
    : StateNotifier(AsyncValue<AccountInfo>{}, parent), m_services(std::move(services))
{
    load();
}

QVariant MeNotifier::account() const
{
    return state().value ? QVariant::fromValue(*state().value) : QVariant();
}

QString MeNotifier::errorMessage() const { return state().error ? state().error->message() : QString(); }

QCoro::Task<> MeNotifier::load()
{
    QPointer<MeNotifier> self(this);
    const quint64 generation = m_services.generation();
    VexloApi *api = m_services.api();
    std::optional<AccountInfo> account;
    std::optional<ApiError> failure;
    bool unexpected = false;
    try {
        account = co_await api->me();
    } catch (const ApiError &error) {
        failure = error;
    } catch (...) {
        unexpected = true;
    }
    if (!self || self->isDisposed() || self->m_services.generation() != generation)
        co_return;
    if (unexpected)
        failure = ApiError::unexpected(self->m_services.strings());
    self->setState(account ? AsyncValue<AccountInfo>::of(*account)
                           : AsyncValue<AccountInfo>::failed(*failure));
}

const Provider<MeNotifier> meProvider{
    [](ProviderContainer &container) {
        QPointer<ProviderContainer> owner(&container);
        return new MeNotifier(MeNotifier::Services{
            [owner]() { return owner->read(apiProvider); },
            [owner] { return owner ? owner->read(lProvider)->state() : L(); },
            [owner] { return owner ? owner->sessionGeneration() : 0; },
        });
    },
    ProviderScope::session};

} // namespace vexlo
