#pragma once

#include "core/api/models/StaffMember.h"
#include "core/auth/AuthController.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/state/ProviderWatch.h"
#include "features/todos/TasksView.h"
#include "l10n/L.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vexlo {

class VexloApi;

// The ids of the groups the board table shows collapsed. Kept for the whole process, across
// sign-ins.
class CollapsedGroupsNotifier : public StateNotifier<QSet<qint64>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
public:
    explicit CollapsedGroupsNotifier(QObject *parent = nullptr) : StateNotifier({}, parent) {}

    void set(QSet<qint64> groups) { setState(std::move(groups)); }
    Q_INVOKABLE bool isCollapsed(qint64 groupId) const { return state().contains(groupId); }
    // A new set with the group added or taken out.
    Q_INVOKABLE void toggle(qint64 groupId);
};

extern const Provider<CollapsedGroupsNotifier> collapsedGroupsProvider;

// The view the user picked in the desktop tasks workspace; none until one is picked and
// again after every change of identity.
class TaskWorkspaceViewNotifier : public StateNotifier<std::optional<TasksView>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
public:
    explicit TaskWorkspaceViewNotifier(QObject *parent = nullptr) : StateNotifier({}, parent) {}

    void set(std::optional<TasksView> view) { setState(view); }
};

extern const Provider<TaskWorkspaceViewNotifier> taskWorkspaceViewProvider;

// The staff list offered when assigning people to tasks, asked with the tasks token. Loads
// when built and again only when the active mailbox or the company token changes (a new
// session key builds a new one); the newest request's answer is the one shown.
class TaskStaffNotifier : public StateNotifier<AsyncValue<QList<StaffMember>>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QVariantList staff READ staff NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
public:
    struct Services {
        std::function<VexloApi *()> api;
        std::function<L()> strings;
    };

    TaskStaffNotifier(ProviderContainer &container, Services services, QObject *parent = nullptr);

    bool loading() const { return state().loading; }
    QVariantList staff() const;
    QString errorMessage() const { return state().error ? state().error->message() : QString(); }

    // What the list depends on: the active mailbox and the tasks token.
    struct Source {
        std::optional<QString> activeEmail;
        std::optional<QString> token;
        bool operator==(const Source &) const = default;
    };

private:
    void follow();
    QCoro::Task<> fetch(std::optional<QString> token);

    Services m_services;
    quint64 m_request = 0;
    std::optional<Source> m_source;
    ProviderWatch<AuthController> m_session;
};

extern const Provider<TaskStaffNotifier> taskStaffProvider;

} // namespace vexlo
