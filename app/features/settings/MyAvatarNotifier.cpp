#include "features/settings/MyAvatarNotifier.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/state/ProviderContainer.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

namespace vexlo {

Q_LOGGING_CATEGORY(lcAccount, "vexlo.account")

using Photo = AsyncValue<std::optional<QByteArray>>;

MyAvatarNotifier::MyAvatarNotifier(ProviderContainer &container, Services services, QObject *parent)
    : StateNotifier(Photo{}, parent)
    , m_services(std::move(services))
    , m_me(container, meProvider, this, [this] { follow(); })
{
    follow();
}

QVariant MyAvatarNotifier::photo() const
{
    return state().value && *state().value ? QVariant(**state().value) : QVariant();
}

void MyAvatarNotifier::follow()
{
    const MeNotifier *me = m_me.current();
    ++m_request; // whatever was downloading belongs to an earlier record
    if (!me || me->state().loading) {
        if (!state().loading || state().hasValue())
            setState(Photo{});
        return;
    }
    if (!me->state().value) {
        setState(Photo::failed(me->state().error.value_or(ApiError(ApiErrorKind::unknown, QString()))));
        return;
    }
    const std::optional<QString> &address = me->state().value->avatarUrl();
    if (!address || address->trimmed().isEmpty()) {
        setState(Photo::of(std::nullopt));
        return;
    }
    if (!state().loading || state().hasValue())
        setState(Photo{});
    download();
}

QCoro::Task<> MyAvatarNotifier::download()
{
    QPointer<MyAvatarNotifier> self(this);
    const quint64 generation = m_services.generation();
    const quint64 request = m_request;
    VexloApi *api = m_services.api();
    std::optional<QByteArray> bytes;
    try {
        const QByteArray body = co_await api->avatarBytes();
        if (!body.isEmpty())
            bytes = body;
    } catch (const std::exception &error) {
        qCDebug(lcAccount) << "own photo:" << error.what();
    } catch (...) {
    }
    if (!self || self->isDisposed() || self->m_services.generation() != generation
        || self->m_request != request)
        co_return;
    self->setState(Photo::of(bytes));
}

const Provider<MyAvatarNotifier> myAvatarProvider{
    [](ProviderContainer &container) {
        QPointer<ProviderContainer> owner(&container);
        return new MyAvatarNotifier(container, MyAvatarNotifier::Services{
                                                   [owner]() { return owner->read(apiProvider); },
                                                   [owner] { return owner ? owner->sessionGeneration() : 0; },
                                               });
    },
    ProviderScope::session};

} // namespace vexlo
