#pragma once

#include "core/api/models/ScheduledMessage.h"
#include "core/state/AsyncValue.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "l10n/L.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QTimer;

namespace vexlo {

class Clock;
class VexloApi;

using ScheduledList = AsyncValue<QList<ScheduledMessage>>;

// The signed-in account's scheduled messages. Loads when it is built, reloads on demand and
// by its own timer shortly after the earliest open message is due, and carries out the three
// changes of a scheduled message (cancel, reschedule, send now), each followed by a reload of
// the draft lists, the folder list and this list.
//
// A failed reload keeps the list it had and arms the timer again from it; no loading state is
// shown while a reload runs. When
// reloads overlap, only the answer of the newest one is published; answers of an earlier
// session are dropped.
class ScheduledController : public StateNotifier<ScheduledList> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY stateChanged)
    // The messages as the server listed them (ScheduledMessage values), empty without a value.
    Q_PROPERTY(QVariantList messages READ messages NOTIFY stateChanged)
    // The message of the last failure, empty when the last load succeeded.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
public:
    // What the controller works with; each must outlive it.
    struct Services {
        std::function<VexloApi *()> api;   // read at each request
        const Clock &clock;
        std::function<L()> strings;        // the texts in force
        std::function<quint64()> generation; // the container's session generation
        // The lists of these folders (ids or slugs), and the folder list when asked, are stale.
        std::function<void(const QStringList &folders, bool folderList)> mailChanged;
    };

    // Starts the first load at once.
    explicit ScheduledController(Services services, QObject *parent = nullptr);

    bool loading() const { return state().loading; }
    bool hasValue() const { return state().hasValue(); }
    QVariantList messages() const;
    QString errorMessage() const;

    // Fetches the list again and publishes it; never fails.
    QCoro::Task<> refresh();
    // Refreshes unless the first load runs or the last fetch is less than 60 seconds old.
    QCoro::Task<> refreshIfStale();

    // Each passes the server's answer on, or its failure, after the lists were reloaded.
    QCoro::Task<ScheduledMessage> cancel(qint64 id);
    QCoro::Task<ScheduledMessage> reschedule(qint64 id, QDateTime sendAt);
    // A successful send also reloads the sent folder.
    QCoro::Task<ScheduledMessage> sendNow(qint64 id);

    // Reloads the draft lists and the folder list, then this list.
    QCoro::Task<> syncAfterChange();

    // When the next automatic fetch is due after a fetch at `now` of `list`: the earliest send
    // time of a pending or sending message plus 75 seconds, kept within 30 seconds and 10
    // minutes; none without such a message.
    static std::optional<std::chrono::seconds> tickDelay(const QList<ScheduledMessage> &list,
                                                         const QDateTime &now);
    // The delay the refresh timer is armed with, none when it is not armed.
    std::optional<std::chrono::milliseconds> armedDelay() const;

private:
    // The API, or the unexpected-response error without one.
    VexloApi &api() const;

    // Runs the change on the API and brings the lists up to date; fails only with ApiError.
    QCoro::Task<ScheduledMessage> finishChange(std::function<QCoro::Task<ScheduledMessage>(VexloApi &)> change,
                                               bool reloadSent);
    void armTick(const QList<ScheduledMessage> &list);
    // Runs refresh() on its own, for the timer and the first load.
    void startRefresh();

    Services m_services;
    std::optional<QDateTime> m_lastFetch;
    quint64 m_request = 0;
    QTimer *m_tick;
};

// True exactly for "@scheduled", the folder id under which the mail shell shows this list.
bool isScheduledFolder(const QString &id);

// The scheduled messages of the signed-in account; rebuilt for every session.
extern const Provider<ScheduledController> scheduledProvider;

} // namespace vexlo
