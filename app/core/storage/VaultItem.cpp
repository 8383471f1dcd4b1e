/*
 * Keeps one copy of the vault item in memory and orders the work done on it. read and apply both
 * go through load, which runs at most one runLoad at a time and lets every caller wait on the same
 * latch. runLoad calls fetch, which reads the item, imports the old separate items when the vault
 * item is missing, and stamps an item saved by another build. change puts each edit behind the
 * previous one through m_writeQueue, and apply saves the edited copy only when it differs.
 */
#include "core/storage/VaultItem.h"

#include "core/config/Env.h"
#include "core/platform/KeychainItem.h"
#include "core/storage/Latch.h"
#include "core/storage/TimeLimit.h"

#include <QLoggingCategory>

namespace vexlo {

Q_LOGGING_CATEGORY(lcVault, "vexlo.vault")

// One keychain read shared by every user that asks while it runs.
struct VaultItem::PendingLoad {
    std::shared_ptr<Latch> done = std::make_shared<Latch>();
    Loaded outcome;
};

std::shared_ptr<VaultItem> VaultItem::create(KeychainItem *keychain, Timing timing)
{
    // Uses plain new because the constructor is private, and std::make_shared cannot call it.
    return std::shared_ptr<VaultItem>(new VaultItem(keychain, timing));
}

VaultItem::VaultItem(KeychainItem *keychain, Timing timing)
    : m_keychain(keychain), m_timing(timing), m_writeQueue(std::make_shared<Latch>())
{
    m_writeQueue->open();
}

VaultItem::~VaultItem() = default;

QCoro::Task<std::optional<vault::Members>> VaultItem::read()
{
    const auto self = shared_from_this();
    const Loaded loaded = co_await load();
    std::optional<vault::Members> members = loaded.members;
    co_return members;
}

QCoro::Task<> VaultItem::change(std::function<void(vault::Members &)> edit)
{
    const auto self = shared_from_this();
    // The queue is swapped before anything is awaited. A change that starts while this one waits
    // lines up behind this one's latch, so edits run in the order they were called.
    const std::shared_ptr<Latch> previous = m_writeQueue;
    const auto done = std::make_shared<Latch>();
    m_writeQueue = done;
    co_await Latch::wait(previous);
    std::exception_ptr failure;
    try {
        co_await apply(std::move(edit));
    } catch (...) {
        failure = std::current_exception();
    }
    // Opened whether apply succeeded or threw, so a failed change never blocks the changes queued
    // after it.
    done->open();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> VaultItem::settle()
{
    const auto self = shared_from_this();
    // Takes the latch at the time of the call, so changes queued later are not waited for.
    const std::shared_ptr<Latch> last = m_writeQueue;
    co_await Latch::wait(last);
}

QCoro::Task<> VaultItem::apply(std::function<void(vault::Members &)> edit)
{
    const auto self = shared_from_this();
    const Loaded loaded = co_await load();
    if (!loaded.members)
        throw VaultError(loaded.failure, loaded.detail);
    vault::Members next = *m_vault;
    edit(next);
    // No keychain write happens when the edit changed nothing, for example an edit that inserts
    // the value already stored under that key.
    if (next == *m_vault)
        co_return;
    vault::Members saved = co_await save(std::move(next));
    m_vault = std::move(saved);
}

// --- loading -------------------------------------------------------------------------------

QCoro::Task<VaultItem::Loaded> VaultItem::load()
{
    const auto self = shared_from_this();
    if (m_vault)
        co_return Loaded{m_vault, {}, {}};
    // Joins a load that is already running, or else starts one without awaiting it. Every caller
    // then waits on that load's latch.
    std::shared_ptr<PendingLoad> pending = m_pendingLoad;
    if (!pending) {
        pending = std::make_shared<PendingLoad>();
        m_pendingLoad = pending;
        runLoad(pending);
    }
    // Waits at most m_timing.load, which is 120 s by default. A time-out leaves the load running
    // and m_pendingLoad set, so later callers join that load.
    const bool finished = co_await Latch::wait(pending->done, m_timing.load);
    if (!finished)
        co_return Loaded{std::nullopt, VaultError::Kind::timedOut, QStringLiteral("still loading")};
    // Once any load has filled memory, memory is used in place of this load's own outcome, which
    // may be a failure.
    if (m_vault)
        co_return Loaded{m_vault, {}, {}};
    Loaded outcome = pending->outcome;
    co_return outcome;
}

QCoro::Task<> VaultItem::runLoad(std::shared_ptr<PendingLoad> pending)
{
    const auto self = shared_from_this();
    Loaded outcome;
    try {
        outcome = co_await fetch();
    } catch (const std::exception &error) {
        // Any exception from fetch becomes a failed load with what() as its detail, so it does not
        // reach the waiting callers.
        outcome = Loaded{std::nullopt, VaultError::Kind::failed, QString::fromUtf8(error.what())};
    } catch (...) {
        outcome = Loaded{std::nullopt, VaultError::Kind::failed, {}};
    }
    // The first successful load wins. A later one does not replace members that changes may
    // already have edited.
    if (outcome.members && !m_vault)
        m_vault = outcome.members;
    // Cleared only when this is still the current load, so the next use after a failure starts a
    // new keychain read.
    if (m_pendingLoad == pending)
        m_pendingLoad.reset();
    if (outcome.members) {
        setLoadFailure(std::nullopt);
    } else {
        // Every use retries while the keychain fails: warn once per kind of failure.
        if (m_loadFailure != outcome.failure)
            qCWarning(lcVault).noquote() << "keychain vault could not be read:" << kindText(outcome.failure)
                                         << outcome.detail;
        setLoadFailure(outcome.failure);
    }
    pending->outcome = std::move(outcome);
    pending->done->open();
}

QCoro::Task<VaultItem::Loaded> VaultItem::fetch()
{
    const auto self = shared_from_this();
    if (!m_keychain)
        co_return Loaded{std::nullopt, VaultError::Kind::unavailable, QStringLiteral("no keychain")};
    const KeychainResult item = co_await m_keychain->read(vault::itemKey);
    // Only notFound leads to the old layout. Any other failure is returned as it is, so old items
    // are never imported over a vault item that could not be read.
    if (item.status == KeychainResult::Status::notFound) {
        Loaded imported = co_await importLegacy();
        co_return imported;
    }
    if (!item.ok())
        co_return Loaded{std::nullopt, VaultError::kindOf(item.status), item.detail};

    // Data that is not JSON, or values that are not text, decode to fewer members or to none
    // instead of causing a failure.
    vault::Members members = vault::decode(item.data);
    if (members.value(vault::key::build) != Env::version()) {
        // Saved by another build (or by none): overwrite it in place with this build's stamp.
        // When that fails the item stays as it was and the members are still used.
        try {
            members = co_await save(members);
            qCInfo(lcVault) << "keychain vault taken over from another build";
        } catch (const VaultError &error) {
            qCWarning(lcVault) << "keychain vault take-over not saved:" << error.what();
        }
    }
    co_return Loaded{members, {}, {}};
}

// The separate items of the layout before the vault. Only a keychain that answered every read
// is trusted: an item that could not be read must not be deleted afterwards.
QCoro::Task<VaultItem::Loaded> VaultItem::importLegacy()
{
    const auto self = shared_from_this();
    vault::Members found;
    // (Lists built apart: GCC 12 rejects braced lists as arguments inside a coroutine.)
    const QList<QString> members{vault::key::accounts, vault::key::active, vault::key::company, vault::key::install};
    const QList<QString> singleAccount{vault::key::token, vault::key::email};
    // The multi-account items are read first. The single-account token and email are read only
    // when no accounts list was found.
    auto failure = co_await readLegacy(members, found);
    if (!failure && !found.contains(vault::key::accounts))
        failure = co_await readLegacy(singleAccount, found);
    if (failure)
        co_return *failure;
    if (found.isEmpty())
        co_return Loaded{found, {}, {}};
    try {
        found = co_await save(found);
    } catch (const VaultError &error) {
        qCWarning(lcVault) << "imported keychain items not saved:" << error.what();
        // The imported members are still used when the save fails. The old items are kept, so a
        // later start can import them again.
        co_return Loaded{found, {}, {}};
    }
    co_await dropLegacy();
    co_return Loaded{found, {}, {}};
}

QCoro::Task<std::optional<VaultItem::Loaded>> VaultItem::readLegacy(QList<QString> keys,
                                                                   vault::Members &found)
{
    const auto self = shared_from_this();
    for (const QString &key : keys) {
        const KeychainResult answer = co_await m_keychain->read(key);
        if (answer.ok())
            found.insert(key, QString::fromUtf8(answer.data));
        else if (answer.status != KeychainResult::Status::notFound)
            co_return Loaded{std::nullopt, VaultError::kindOf(answer.status), answer.detail};
    }
    co_return std::nullopt;
}

QCoro::Task<> VaultItem::dropLegacy()
{
    const auto self = shared_from_this();
    const QList<QString> keys = vault::legacyItemKeys();
    for (const QString &key : keys) {
        try {
            QCoro::Task<KeychainResult> removal = m_keychain->remove(key);
            // Each removal waits at most m_timing.keychain. A time-out throws nothing and is
            // ignored, as a failure is.
            co_await answerWithin(std::move(removal), m_timing.keychain);
        } catch (...) {
            // Left behind; the vault item exists now, so it is never imported again.
        }
    }
}

// --- saving --------------------------------------------------------------------------------

QCoro::Task<vault::Members> VaultItem::save(vault::Members members)
{
    const auto self = shared_from_this();
    // Every save adds the stamp, so the members returned include it and later loads by the same
    // build skip the take-over.
    members.insert(vault::key::build, Env::version());
    QCoro::Task<KeychainResult> writing = m_keychain->write(vault::itemKey, vault::encode(members));
    const auto answer = co_await answerWithin(std::move(writing), m_timing.keychain);
    // A write with no answer within m_timing.keychain throws timedOut, even though the write may
    // still finish later.
    if (!answer)
        throw VaultError(VaultError::Kind::timedOut, QStringLiteral("keychain write"));
    if (!answer->ok())
        throw VaultError(VaultError::kindOf(answer->status), answer->detail);
    co_return members;
}

void VaultItem::setLoadFailure(std::optional<VaultError::Kind> failure)
{
    // Emits only on a real change: failed followed by failed stays silent, while failed followed
    // by none emits.
    if (failure == m_loadFailure)
        return;
    m_loadFailure = failure;
    emit loadFailureChanged();
}

} // namespace vexlo
