/*
 * Keeps contacts' photo bytes by address and publishes them as one map state, emitting
 * photoChanged for each address that changes. want() throttles each address to one request per
 * half hour, queues it, and schedules a single flush for the current event-loop turn. flush()
 * sends the queue in batches of thirty, with one token read at its start. ask() compares the
 * server's versions with those recorded, drops photos no longer listed and downloads new or
 * changed ones, while download() stores the bytes. After each await, the coroutines check the
 * `live` guard before touching members.
 */
#include "features/avatars/PeoplePhotos.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/platform/Clock.h"
#include "core/platform/Platform.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"

#include <QLoggingCategory>
#include <QPointer>
#include <vector>

namespace vexlo {

Q_LOGGING_CATEGORY(lcPeople, "vexlo.people")

namespace {

// Half an hour: want() skips an address asked for less than this long ago.
constexpr qint64 askEveryMs = 30 * 60 * 1000;
// A failed request is asked again one minute later: its ask time is set this far back.
constexpr qint64 failedBackMs = 29 * 60 * 1000;
// At most thirty addresses go in one version request; 65 queued addresses make batches of 30, 30
// and 5.
constexpr int batchSize = 30;

} // namespace

PeoplePhotos::PeoplePhotos(Services services, QObject *parent)
    : StateNotifier(PhotoMap{}, parent), m_services(std::move(services))
{
}

QByteArray PeoplePhotos::photo(const QString &address) const { return state().value(normalised(address)); }

void PeoplePhotos::want(const QString &address)
{
    const QString key = normalised(address);
    // Keys without "@" are ignored and never requested.
    if (!key.contains(QLatin1Char('@')))
        return;
    const QDateTime now = m_services.clock.now();
    const auto asked = m_askedAt.constFind(key);
    // Asked ten minutes ago means nothing is done; asked forty minutes ago means it is asked
    // again.
    if (asked != m_askedAt.constEnd() && asked->msecsTo(now) < askEveryMs)
        return;
    // The ask time is recorded when the address is queued, before any request, so repeated wants
    // in the window do not queue it again.
    m_askedAt.insert(key, now);
    // The set keeps the list free of duplicates while the list keeps the order of first asking.
    if (!m_queued.contains(key)) {
        m_queued.insert(key);
        m_queue.append(key);
    }
    // Many wants in one turn share one queued flush; flush() clears the flag first thing.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { flush(); }, Qt::QueuedConnection);
}

std::optional<QString> PeoplePhotos::tokenFor(const AuthState &session)
{
    // The active account's token comes first and the company's second; empty tokens are skipped,
    // and with neither there is no token.
    if (session.activeEmail()) {
        for (const StoredAccount &account : session.accounts()) {
            if (account.email() == *session.activeEmail() && !account.token().isEmpty())
                return account.token();
        }
    }
    if (session.company() && !session.company()->token().isEmpty())
        return session.company()->token();
    return std::nullopt;
}

QCoro::Task<> PeoplePhotos::flush()
{
    const AnswerGuard live(this);
    m_flushQueued = false;
    if (!live)
        co_return;
    const std::optional<QString> token = m_services.token();
    if (!token) {
        // Nothing is sent, and the next want() of these addresses asks at once.
        for (const QString &address : std::as_const(m_queue))
            m_askedAt.remove(address);
        m_queue.clear();
        m_queued.clear();
        co_return;
    }
    // Each batch leaves the queue and the set before the await, so addresses wanted meanwhile can
    // be queued again and are sent in a later batch of this loop.
    while (live && !live->m_queue.isEmpty()) {
        const QStringList batch = live->m_queue.mid(0, batchSize);
        live->m_queue.remove(0, batch.size());
        for (const QString &address : batch)
            live->m_queued.remove(address);
        co_await live->ask(batch, *token);
    }
}

QCoro::Task<> PeoplePhotos::ask(QStringList batch, QString token)
{
    const AnswerGuard live(this);
    VexloApi *api = m_services.api();
    QMap<QString, QString> versions;
    bool failed = false;
    try {
        versions = co_await api->peopleAvatars(batch, token);
    } catch (const ApiError &error) {
        qCDebug(lcPeople) << "photo versions:" << error.message();
        failed = true;
    }
    if (!live)
        co_return;
    if (failed) {
        // Every address of the failed batch gets this back-dated ask time.
        const QDateTime retry = live->m_services.clock.now().addMSecs(-failedBackMs);
        for (const QString &address : std::as_const(batch))
            live->m_askedAt.insert(address, retry);
        co_return;
    }

    // Photos the server no longer lists go, in one publication.
    PhotoMap kept = live->state();
    QStringList dropped;
    // Only addresses in this batch are considered; a stored photo missing from the answer loses
    // both its bytes and its recorded version.
    for (const QString &address : std::as_const(batch)) {
        if (kept.contains(address) && !versions.contains(address)) {
            kept.remove(address);
            live->m_versions.remove(address);
            dropped.append(address);
        }
    }
    if (!dropped.isEmpty())
        live->publish(kept, dropped);

    // New and changed versions, and known versions whose bytes are missing, all at once.
    std::vector<QCoro::Task<>> downloads;
    for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
        const QString &address = it.key();
        // contains() is checked as well, so an address without a recorded version never counts as
        // the same version.
        const bool sameVersion = live->m_versions.value(address) == it.value() && live->m_versions.contains(address);
        // A download is skipped only when the version is unchanged and the bytes are present.
        if (sameVersion && live->state().contains(address))
            continue;
        QCoro::Task<QByteArray> request = api->personAvatar(address, it.value(), token);
        downloads.push_back(live->download(std::move(request), address, it.value()));
    }
    // Every download is created before any is awaited, and ask() ends only after all of them have
    // ended.
    for (QCoro::Task<> &pending : downloads)
        co_await std::move(pending);
}

QCoro::Task<> PeoplePhotos::download(QCoro::Task<QByteArray> request, QString address, QString version)
{
    const AnswerGuard live(this);
    QByteArray bytes;
    try {
        bytes = co_await std::move(request);
    } catch (const ApiError &error) {
        // The address keeps what it had; a later answer with this version tries again.
        qCDebug(lcPeople) << "photo download:" << error.message();
        co_return;
    }
    if (!live)
        co_return;
    // The version is recorded only after a successful download, so a failed one leaves the old
    // version, and a later answer tries again.
    live->m_versions.insert(address, version);
    PhotoMap next = live->state();
    next.insert(address, bytes);
    live->publish(next, {address});
}

void PeoplePhotos::publish(PhotoMap next, const QStringList &changed)
{
    // The new state is set before the signals, so a photoChanged handler reading photo() sees the
    // new bytes.
    setState(std::move(next));
    for (const QString &address : changed)
        emit photoChanged(address);
}

const Provider<PeoplePhotos> peoplePhotosProvider{[](ProviderContainer &container) {
    // The token source checks owner and returns no token once the container is gone, which makes
    // flush() drop its queue.
    QPointer<ProviderContainer> owner(&container);
    return new PeoplePhotos(PeoplePhotos::Services{
        [owner]() { return owner->read(apiProvider); },
        *container.platform().clock,
        [owner]() -> std::optional<QString> {
            if (!owner)
                return std::nullopt;
            return PeoplePhotos::tokenFor(owner->read(authControllerProvider)->state());
        },
    });
}};

} // namespace vexlo
