#pragma once

#include "core/storage/VaultError.h"
#include "core/storage/VaultMembers.h"

#include <QLoggingCategory>
#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vexlo {

Q_DECLARE_LOGGING_CATEGORY(lcVault)

class KeychainItem;
class Latch;

// The keychain item "vexlo.vault" and its copy in memory. The item is read once per process
// and every later read is answered from memory; changes are applied one after another and
// saved only when they change something.
//
// A failed keychain read is never followed by a save: until a read has succeeded the vault
// counts as empty for readers, every change fails without touching the keychain, and the
// next use reads the keychain again. An item saved by another build is taken over by
// overwriting it in place, so it is never missing from the keychain.
//
// Always owned by a shared_ptr: every running operation holds one, so a late keychain answer
// never reaches a destroyed object.
class VaultItem : public QObject, public std::enable_shared_from_this<VaultItem> {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds load{120'000};    // how long a user waits for the first load
        std::chrono::milliseconds keychain{10'000}; // one keychain write or delete
    };

    // A missing keychain counts as one that is unavailable.
    static std::shared_ptr<VaultItem> create(KeychainItem *keychain, Timing timing);
    ~VaultItem() override;

    // The last saved members, loading the item on first use and again after a failed load.
    // None when the load failed or has not finished within the load limit (it goes on).
    QCoro::Task<std::optional<vault::Members>> read();

    // Applies `edit` to a copy of the members once every change queued before it has ended,
    // and saves the copy unless it equals the saved members. Throws VaultError when the vault
    // cannot be loaded or saved; the members in memory then stay as they were.
    QCoro::Task<> change(std::function<void(vault::Members &)> edit);

    // Waits until every change queued so far has ended, whatever its outcome.
    QCoro::Task<> settle();

    // Why the last load failed; none once a load has succeeded.
    std::optional<VaultError::Kind> loadFailure() const { return m_loadFailure; }

signals:
    void loadFailureChanged();

private:
    struct Loaded {
        std::optional<vault::Members> members;
        VaultError::Kind failure = VaultError::Kind::failed;
        QString detail;
    };
    struct PendingLoad;

    VaultItem(KeychainItem *keychain, Timing timing);

    QCoro::Task<Loaded> load();
    QCoro::Task<> runLoad(std::shared_ptr<PendingLoad> pending);
    QCoro::Task<Loaded> fetch();
    QCoro::Task<Loaded> importLegacy();
    QCoro::Task<std::optional<Loaded>> readLegacy(QList<QString> keys, vault::Members &found);
    QCoro::Task<> dropLegacy();
    QCoro::Task<vault::Members> save(vault::Members members);
    QCoro::Task<> apply(std::function<void(vault::Members &)> edit);
    void setLoadFailure(std::optional<VaultError::Kind> failure);

    KeychainItem *m_keychain;
    Timing m_timing;
    std::optional<vault::Members> m_vault;
    std::shared_ptr<PendingLoad> m_pendingLoad;
    std::shared_ptr<Latch> m_writeQueue; // opens when the last queued change has ended
    std::optional<VaultError::Kind> m_loadFailure;
};

} // namespace vexlo
