/*
 * Keeps the session's staff list and loads it again whenever the identity it is asked for changes.
 * The constructor watches the auth controller and calls follow() at once and on each of its
 * changes. follow() derives a Source and, only when it differs from the last one, clears the list
 * and starts refresh(). refresh() publishes an empty list without asking when there is no
 * identity; otherwise it loads while keeping the old rows and publishes the result only if its
 * guard still holds.
 */
#include "features/directory/DirectoryNotifier.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcDirectory, "vexlo.directory")

using Staff = AsyncValue<QList<StaffMember>>;

} // namespace

DirectoryNotifier::DirectoryNotifier(ProviderContainer &container, Services services, QObject *parent)
    : StateNotifier(Staff{}, parent)
    , m_services(std::move(services))
    , m_session(container, authControllerProvider, this, [this] { follow(); })
{
    follow();
}

DirectoryNotifier::Source DirectoryNotifier::sourceOf(const AuthState &session)
{
    // The active mailbox wins even when a company token exists; the token field then stays empty.
    if (session.activeEmail())
        return Source{session.activeEmail(), std::nullopt};
    // An empty company token counts as none, giving a Source with both fields empty.
    if (session.company() && !session.company()->token().isEmpty())
        return Source{std::nullopt, session.company()->token()};
    return Source{};
}

void DirectoryNotifier::follow()
{
    const AuthController *session = m_session.current();
    // A notifier of a session that has ended asks nothing more.
    if (!session || isDisposed())
        return;
    const Source source = sourceOf(session->state());
    // The whole Source is compared, so session updates that leave both fields equal start no load.
    if (m_source == source)
        return;
    m_source = source;
    // Nothing asked for another identity stays on screen.
    setState(Staff{});
    detached(refresh(), lcDirectory, "loading the directory");
}

QCoro::Task<> DirectoryNotifier::refresh()
{
    ++m_request;
    const AnswerGuard live(this, m_services.generation, &m_request);
    // The source is copied before any await, so a refresh keeps asking with the identity it
    // started with.
    const Source source = m_source.value_or(Source{});
    if (!live)
        co_return;
    if (!source.activeEmail && !source.companyToken) {
        // With no identity, the empty list is a loaded value, so the model's body reads "empty",
        // not "skeleton".
        setState(Staff::of({}));
        co_return;
    }
    if (!state().loading)
        setState(Staff{true, state().value, std::nullopt});
    VexloApi *api = m_services.api();
    std::optional<QList<StaffMember>> members;
    std::optional<ApiError> failure;
    try {
        members = co_await api->staff(source.companyToken);
    } catch (const ApiError &error) {
        failure = error;
    }
    if (!live)
        co_return;
    // Unlike the contacts list, every failure is published with the error's own message.
    live->setState(members ? Staff::of(*members) : Staff::failed(*failure));
}

const Provider<DirectoryNotifier> directoryProvider{
    [](ProviderContainer &container) {
        QPointer<ProviderContainer> owner(&container);
        return new DirectoryNotifier(container, DirectoryNotifier::Services{
            [owner]() { return owner->read(apiProvider); },
            [owner] { return owner ? owner->read(lProvider)->state() : L(); },
            [owner] { return owner ? owner->sessionGeneration() : 0; },
        });
    },
    ProviderScope::session};

} // namespace vexlo
