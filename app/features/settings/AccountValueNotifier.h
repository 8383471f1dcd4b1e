#pragma once

#include "core/api/VexloApi.h"
#include "core/errors/ApiError.h"
#include "core/state/AnswerGuard.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "l10n/L.h"

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace vexlo {

// One value of the signed-in account that the mail service gives in one call (the account
// record, the statistics, the signatures): read as soon as the notifier is made, once per
// session and again after an invalidation. The call's ApiError is the state's failure, any
// other failure the "unexpected response" error; an answer that arrives after the session
// changed, or for a disposed notifier, is dropped.
template <class T>
class AccountValueNotifier : public StateNotifier<AsyncValue<T>> {
public:
    struct Services {
        std::function<VexloApi *()> api;
        std::function<L()> strings;
        std::function<quint64()> generation; // the container's session generation
    };
    using Call = std::function<QCoro::Task<T>(VexloApi *)>;

    bool loading() const { return this->state().loading; }
    QString errorMessage() const { return this->state().error ? this->state().error->message() : QString(); }

protected:
    AccountValueNotifier(Services services, Call call, QObject *parent)
        : StateNotifier<AsyncValue<T>>(AsyncValue<T>{}, parent), m_services(std::move(services))
    {
        load(std::move(call));
    }

    const Services &services() const { return m_services; }

private:
    QCoro::Task<> load(Call call)
    {
        const AnswerGuard live(this, m_services.generation);
        VexloApi *api = m_services.api();
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            value = co_await call(api);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!live)
            co_return;
        // The call may parse more than the API did: whatever fails is an ApiError too.
        live->setState(value ? AsyncValue<T>::of(*value)
                             : AsyncValue<T>::failed(ApiError::of(failure, live->m_services.strings())));
    }

    Services m_services;
};

} // namespace vexlo
