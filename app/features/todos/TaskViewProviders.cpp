/*
 * Defines the providers for the task views. The collapsed groups use the default scope, while the
 * workspace view and the staff list are rebuilt per session. The staff notifier watches the auth
 * controller and fetches again only when the pair of active mailbox and tasks token changes, and a
 * request counter keeps only the newest answer.
 */
#include "features/todos/TaskViewProviders.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/i18n/LNotifier.h"
#include "core/state/AnswerGuard.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "features/todos/TaskRules.h"
#include "features/todos/TasksLog.h"

#include <QPointer>


namespace vexlo {

void CollapsedGroupsNotifier::toggle(qint64 groupId)
{
    QSet<qint64> groups = state();
    // `remove` returns false when the id was absent, and then it is inserted. The copy lets
    // setState receive a new set.
    if (!groups.remove(groupId))
        groups.insert(groupId);
    set(std::move(groups));
}

const Provider<CollapsedGroupsNotifier> collapsedGroupsProvider{
    [](ProviderContainer &) { return new CollapsedGroupsNotifier(); }};

const Provider<TaskWorkspaceViewNotifier> taskWorkspaceViewProvider{
    [](ProviderContainer &) { return new TaskWorkspaceViewNotifier(); }, ProviderScope::session};

using StaffList = AsyncValue<QList<StaffMember>>;

TaskStaffNotifier::TaskStaffNotifier(ProviderContainer &container, Services services, QObject *parent)
    : StateNotifier(StaffList{}, parent)
    , m_services(std::move(services))
    , m_session(container, authControllerProvider, this, [this] { follow(); })
{
    follow();
}

QVariantList TaskStaffNotifier::staff() const
{
    QVariantList out;
    for (const StaffMember &member : state().value.value_or(QList<StaffMember>()))
        out.append(QVariant::fromValue(member));
    return out;
}

void TaskStaffNotifier::follow()
{
    const AuthController *session = m_session.current();
    // Without a session the current list stays as it is.
    if (!session)
        return;
    const Source source{session->state().activeEmail(), tasksToken(session->state())};
    // Until the first fetch m_source is empty, so the first call always loads.
    if (m_source == source)
        return;
    m_source = source;
    // The old mailbox's staff is cleared before the new request starts.
    setState(StaffList{});
    // The token is passed by value, so the fetch uses the token of the source it was started for.
    detached(fetch(source.token), lcTasks, "loading the staff for tasks");
}

QCoro::Task<> TaskStaffNotifier::fetch(std::optional<QString> token)
{
    ++m_request;
    const AnswerGuard live(this, AnswerGuardBase::SessionReader(), &m_request);
    VexloApi *client = m_services.api();
    std::optional<QList<StaffMember>> members;
    std::optional<ApiError> failure;
    try {
        members = co_await client->staff(token);
    } catch (const ApiError &error) {
        failure = error;
    }
    // An answer from a superseded request or a disposed notifier is dropped.
    if (!live)
        co_return;
    live->setState(members ? StaffList::of(*members) : StaffList::failed(*failure));
}

const Provider<TaskStaffNotifier> taskStaffProvider{
    [](ProviderContainer &container) {
        QPointer<ProviderContainer> owner(&container);
        return new TaskStaffNotifier(container, TaskStaffNotifier::Services{
            [owner]() { return owner->read(apiProvider); },
            [owner] { return owner ? owner->read(lProvider)->state() : L(); },
        });
    },
    ProviderScope::session};

} // namespace vexlo
