/*
 * Loads the folder list from the API into a FoldersState and publishes it once, through setState.
 * Each load takes a serial and the services' generation. After every suspension, the load stops
 * unless the notifier still lives, is not disposed, has not started a newer load, and the
 * generation is unchanged. A good answer is parsed and also written to the account's cache without
 * waiting for that write. An ApiError turns to that cache instead.
 */
#include "features/mail/FoldersNotifier.h"

#include "core/api/VexloApi.h"
#include "core/cache/MailStore.h"
#include "features/mail/MailLog.h"
#include "features/mail/ParseAll.h"

#include <QPointer>

namespace vexlo {

namespace {

// Started and not awaited by load; when the store fails to open (null), nothing is written.
QCoro::Task<> storeFolders(QFuture<MailStore *> opening, QString account, QList<QJsonObject> raw)
{
    MailStore *store = co_await opening;
    if (store)
        co_await store->putFolders(account, raw);
}

} // namespace

QVariantList FoldersState::qmlFolders() const
{
    QVariantList list;
    list.reserve(folders.size());
    // Each Folder is wrapped in a QVariant so QML can read the list.
    for (const Folder &folder : folders)
        list.append(QVariant::fromValue(folder));
    return list;
}

FoldersNotifier::FoldersNotifier(MailServices services, QObject *parent)
    : StateNotifier(FoldersState{}, parent), m_services(std::move(services))
{
    // The coroutine starts at once; the constructor keeps no handle to it, and the load publishes
    // its own result.
    load();
}

QCoro::Task<> FoldersNotifier::load()
{
    QPointer<FoldersNotifier> self(this);
    // The increment makes every earlier load that is still suspended fail current() and drop its
    // result.
    const quint64 serial = ++m_serial;
    const quint64 generation = m_services.generation();
    const MailServices services = m_services;
    auto current = [&] {
        // The lambda refers to locals of this coroutine frame, which live until the load ends;
        // each check follows a co_await, since the notifier may be gone or superseded by then.
        return self && !self->isDisposed() && self->m_serial == serial && services.generation() == generation;
    };

    const std::optional<QString> account = services.account();
    FoldersState next;
    bool refused = false; // an ApiError: the cached list may stand in
    try {
        VexloApi *api = services.api();
        // With no API, an ApiError is thrown, so the cached list is tried just as for a refused
        // server.
        if (!api)
            throw ApiError::unexpected(services.strings());
        const QList<QJsonObject> raw = co_await api->foldersRaw();
        if (!current())
            co_return;
        next.folders = parseAll<Folder>(raw);
        if (account)
            storeFolders(services.store(), *account, raw);
    } catch (const ApiError &) {
        if (!current())
            co_return;
        next.failure = std::current_exception();
        refused = true;
    } catch (const std::exception &error) {
        if (!current())
            co_return;
        qCWarning(lcMail) << "folder list:" << error.what();
        next.failure = std::current_exception();
    }

    // Without an account there is no cache to read, so the failure stands.
    if (refused && account) {
        // The cached list stands in for a refused or unreachable server.
        QList<QJsonObject> cached;
        MailStore *store = co_await services.store();
        if (store)
            cached = co_await store->folders(*account);
        if (!current())
            co_return;
        // An empty cache keeps the ApiError. A cache that fails to parse is logged and also keeps
        // it, since the failure is cleared only after parsing succeeds.
        if (!cached.isEmpty()) {
            try {
                next.folders = parseAll<Folder>(cached);
                next.failure = nullptr;
            } catch (const std::exception &error) {
                qCWarning(lcMail) << "cached folder list:" << error.what();
            }
        }
    }
    next.loading = false;
    // Reached only when every current() check passed, so self is still valid here.
    self->setState(next);
}

} // namespace vexlo
