/*
 * Drives the view of one message. It shows the cached body first, fetches the message from the
 * server, writes the fetched body back to the cache and marks an unread message read. A flag
 * change is shown at once and held as a pending value that any later body is overlaid with. It is
 * then sent to the server, rolled back on refusal, and on acceptance written into both the cached
 * list row and the cached body. Counters for loads and for each flag's changes, checked through
 * AnswerGuard, let only the newest request of each kind apply its answer.
 */
#include "features/mail/MessageController.h"

#include "core/api/VexloApi.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/cache/MailStore.h"
#include "core/cache/MailStoreNotifier.h"
#include "core/state/AnswerGuard.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/FolderKinds.h"
#include "features/mail/FoldersNotifier.h"

#include <QLoggingCategory>
#include <QTimer>

#include <QCoro/QCoroFuture>

#include <stdexcept>

namespace vexlo {

namespace {

Q_LOGGING_CATEGORY(lcMessage, "vexlo.mail")

const QString unreadKey = QStringLiteral("is_unread");
// These keys name the flags in the patches written to both the cached list row and the cached
// body.
const QString starredKey = QStringLiteral("is_starred");

// Used when no remote-image setting is provided, so images stay off.
QCoro::Task<bool> noRemoteImages() { co_return false; }

} // namespace

MessageController::MessageController(ProviderContainer &container, MessageRef ref, Services services,
                                     QObject *parent)
    : StateNotifier(MessageState(), parent)
    , m_container(container)
    , m_ref(std::move(ref))
    , m_services(std::move(services))
{
    // Right after the task that created the controller: the cache first, then the server.
    QTimer::singleShot(0, this, [this] {
        // A controller disposed before the event loop reaches this never loads.
        if (!isDisposed())
            start();
    });
}

// --- Helpers ---------------------------------------------------------------------------------------

std::optional<QString> MessageController::account() const
{
    // nullopt when there is no cache account, in which case every cache read and write here is
    // skipped.
    return m_container.read(cacheAccountProvider)->state();
}

MessageDetail MessageController::withPendingFlags(const MessageDetail &detail) const
{
    // Overlays flag values still waiting on the server, so a body read during a change does not
    // revert that change on screen.
    return detail.copyWith(m_pendingUnread, m_pendingStar);
}

ApiError MessageController::unexpected() const
{
    // Falls back to default strings when no strings service is given.
    return ApiError::unexpected(m_services.strings ? m_services.strings() : L());
}

// --- Loading -----------------------------------------------------------------------------------

QCoro::Task<> MessageController::start()
{
    const AnswerGuard self(this, &m_container);
    QCoro::Task<std::optional<MessageDetail>> cached = readCache();
    // Runs up to its first wait now, so the state is marked loading before the cache answers.
    QCoro::Task<> loading = load();
    const std::optional<MessageDetail> detail = co_await std::move(cached);
    // The cached body is shown only if the server's body has not arrived first; otherwise the
    // newer answer stays.
    if (self && detail && !self->state().detail())
        self->setState(MessageState(self->withPendingFlags(*detail), false, std::nullopt, false));
    co_await std::move(loading);
}

QCoro::Task<std::optional<MessageDetail>> MessageController::readCache()
{
    const AnswerGuard self(this, &m_container);
    const MessageRef ref = m_ref;
    const QString cachedIn = FolderKinds::listKey(ref.folder);
    const std::optional<QString> cacheAccount = account();
    if (!cacheAccount)
        co_return std::nullopt;
    try {
        QFuture<MailStore *> opening = m_container.read(mailStoreProvider)->store();
        MailStore *store = co_await opening;
        // Each wait can outlive the controller or its session, so self is checked after each one
        // before reading further.
        if (!store || !self)
            co_return std::nullopt;
        const std::optional<QJsonObject> body = co_await store->body(*cacheAccount, cachedIn, ref.uid);
        if (!body || !self)
            co_return std::nullopt;
        co_return MessageDetail::parse(*body);
    } catch (const std::exception &error) {
        qCDebug(lcMessage) << "cached body not read:" << error.what();
    } catch (...) {
        qCDebug(lcMessage) << "cached body not read";
    }
    co_return std::nullopt;
}

QCoro::Task<> MessageController::load(std::optional<bool> remoteImages)
{
    // Each call bumps m_loads, and the guard below goes invalid once a newer load starts, so a
    // retry or a reload with images drops the older load's answer.
    ++m_loads;
    // Only the latest load, in the session it started in.
    const AnswerGuard self(this, &m_container, &m_loads);
    const MessageRef ref = m_ref;
    const QString cachedIn = FolderKinds::listKey(ref.folder);
    const auto current = [&] { return bool(self); };

    // loading is set only when nothing is shown yet, so a reload over a cached or earlier body
    // keeps it visible while the old error is cleared.
    setState(state().copyWith({.loading = !state().detail().has_value(), .clearError = true}));
    try {
        bool images = false;
        // An explicit value wins; otherwise the setting decides, and the guard is checked again
        // after that wait.
        if (remoteImages) {
            images = *remoteImages;
        } else {
            QCoro::Task<bool> deciding = m_services.remoteImagesOn ? m_services.remoteImagesOn() : noRemoteImages();
            images = co_await std::move(deciding);
            if (!current())
                co_return;
        }
        QPointer<VexloApi> api = self->m_services.api;
        if (!api)
            throw unexpected();
        QCoro::Task<QJsonObject> fetching = api->messageRaw(ref.uid, ref.folder, true, false, images);
        const QJsonObject raw = co_await std::move(fetching);
        if (!current())
            co_return;
        const MessageDetail fetched = MessageDetail::parse(raw);
        self->setState(MessageState(self->withPendingFlags(fetched), false, std::nullopt, images));

        const std::optional<QString> cacheAccount = self->account();
        if (cacheAccount) {
            // A failed cache write is only logged, since the body is already shown.
            try {
                QFuture<MailStore *> opening = self->m_container.read(mailStoreProvider)->store();
                MailStore *store = co_await opening;
                if (store && current())
                    co_await store->putBody(*cacheAccount, cachedIn, ref.uid, raw);
            } catch (...) {
                qCDebug(lcMessage) << "fetched body not cached";
            }
            if (!current())
                co_return;
        }

        // A manager reading a member's mailbox never marks anything read.
        const bool managerView = self->m_services.managerView && self->m_services.managerView();
        // A body fetched unread is marked read, unless an unread change is still pending or the
        // viewer is a manager.
        if (fetched.isUnread() && !self->m_pendingUnread && !managerView)
            co_await self->markRead();
    } catch (const ApiError &error) {
        // Errors are shown only for the latest load; anything other than ApiError becomes the
        // generic unexpected error.
        if (current())
            self->setState(self->state().copyWith({.error = error, .loading = false}));
    } catch (...) {
        if (current())
            self->setState(self->state().copyWith({.error = self->unexpected(), .loading = false}));
    }
}

// --- Flags -------------------------------------------------------------------------------------

QCoro::Task<> MessageController::markRead()
{
    if (m_services.managerView && m_services.managerView())
        co_return;
    // showRefusal is false, so a refused automatic read mark is rolled back without showing an
    // error.
    co_await changeFlag(Flag::unread, false, false);
}

QCoro::Task<> MessageController::setUnread() { co_await changeFlag(Flag::unread, true, true); }

QCoro::Task<> MessageController::toggleStar()
{
    if (!state().detail())
        co_return;
    co_await changeFlag(Flag::star, !state().detail()->isStarred(), true);
}

QCoro::Task<> MessageController::changeFlag(Flag flag, bool value, bool showRefusal)
{
    if (!state().detail())
        co_return;
    const MessageRef ref = m_ref;
    const bool star = flag == Flag::star;
    // Separate counters for each flag, so a star change does not make an unread change in flight
    // stale.
    quint64 &changes = star ? m_starChanges : m_unreadChanges;
    ++changes;
    // In the session it started in; `latest` also while no newer change of the flag started.
    const AnswerGuard self(this, &m_container);
    const AnswerGuard latestChange(this, &m_container, &changes);
    const auto latest = [&] { return bool(latestChange); };
    // Clears the flag's pending value and shows the given value with the given error, where
    // nullopt clears it; it runs first to apply the change and again to roll it back.
    const auto settle = [&](bool shown, std::optional<ApiError> error) {
        (star ? self->m_pendingStar : self->m_pendingUnread).reset();
        const MessageDetail &detail = *self->state().detail();
        const MessageDetail next = star ? detail.copyWith(std::nullopt, shown) : detail.copyWith(shown);
        self->setState(self->state().copyWith({.detail = next, .error = std::move(error)}));
    };

    // Shown first, then recorded as pending, so a load finishing while the request is out keeps
    // the new value.
    settle(value, std::nullopt);
    (star ? m_pendingStar : m_pendingUnread) = value;
    try {
        QPointer<VexloApi> api = m_services.api;
        if (!api)
            throw unexpected();
        QCoro::Task<> sending = star ? api->setFlags(ref.uid, ref.folder, std::nullopt, value)
                                     : api->setFlags(ref.uid, ref.folder, value, std::nullopt);
        co_await std::move(sending);
    } catch (const ApiError &error) {
        // Only the latest change of this flag rolls back. For example, star and then quickly
        // unstar: if the star request is refused, the unstarred state stays.
        if (latest())
            settle(!value, showRefusal ? std::optional<ApiError>(error) : std::nullopt);
        co_return;
    } catch (...) {
        if (latest())
            settle(!value, self->unexpected());
        co_return;
    }
    if (!self)
        co_return;
    // An older change that succeeds leaves a newer change's pending value in place.
    if (latest())
        (star ? self->m_pendingStar : self->m_pendingUnread).reset();
    self->mirror(QJsonObject{{star ? starredKey : unreadKey, value}});
    // The folder list's unread counts changed.
    if (!star)
        self->m_container.invalidate(foldersProvider);
}

// Writes the patch to the cached list row and merges its keys into the cached body, so a later
// readCache also shows the new flags; with no cached body, only the row changes.
QCoro::Task<> MessageController::mirror(QJsonObject patch)
{
    const AnswerGuard self(this, &m_container);
    const MessageRef ref = m_ref;
    const QString cachedIn = FolderKinds::listKey(ref.folder);
    const std::optional<QString> cacheAccount = account();
    if (!cacheAccount)
        co_return;
    try {
        QFuture<MailStore *> opening = m_container.read(mailStoreProvider)->store();
        MailStore *store = co_await opening;
        if (!store || !self)
            co_return;
        co_await store->patchMessage(*cacheAccount, cachedIn, ref.uid, patch);
        if (!self)
            co_return;
        std::optional<QJsonObject> body = co_await store->body(*cacheAccount, cachedIn, ref.uid);
        if (!body || !self)
            co_return;
        for (auto it = patch.constBegin(); it != patch.constEnd(); ++it)
            body->insert(it.key(), it.value());
        co_await store->putBody(*cacheAccount, cachedIn, ref.uid, *body);
    } catch (...) {
        qCDebug(lcMessage) << "cache not updated with a flag change";
    }
}

// --- From QML ----------------------------------------------------------------------------------

void MessageController::retry() { load(); }

// These QML entry points start a coroutine and drop its task; outcomes reach QML through the
// state.
void MessageController::showRemoteImages() { allowRemoteImages(); }

void MessageController::flipStar() { toggleStar(); }

void MessageController::markUnread() { unreadThenTell(); }

QCoro::Task<> MessageController::unreadThenTell()
{
    // unreadSet is emitted once the attempt is over, whether the server accepted or refused it, as
    // long as the guard still holds.
    const AnswerGuard self(this);
    co_await setUnread();
    if (self)
        emit self->unreadSet();
}

} // namespace vexlo
