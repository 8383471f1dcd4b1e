#pragma once

#include "core/api/models/CompanySession.h"
#include "core/state/Provider.h"
#include "core/storage/StoredAccount.h"
#include "core/storage/VaultError.h"
#include "core/storage/VaultItem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vexlo {

class KeychainItem;

// Every signed-in identity of the application, kept in the one keychain item "vexlo.vault":
// the mailboxes with their tokens, which one is active, the company session, the install tag
// and the stamp of the build that saved the item last. Reads are answered from memory after
// the first load; writes complete once the item is saved.
//
// When the keychain cannot be read the vault reads as empty, writes fail with VaultError and
// loadFailure() tells why; the keychain is asked again on the next use.
class SecureStore : public QObject {
    Q_OBJECT
public:
    explicit SecureStore(KeychainItem *keychain, VaultItem::Timing timing = {}, QObject *parent = nullptr);
    ~SecureStore() override;

    // The stored mailboxes in sign-in order. A vault of the single-account layout is converted
    // on the way: its account becomes the only and active one.
    QCoro::Task<QList<StoredAccount>> readAccounts();
    QCoro::Task<std::optional<QString>> readActiveEmail();
    // The account stored under the active address (in its exact spelling, else ignoring case),
    // else the first one.
    QCoro::Task<std::optional<StoredAccount>> readActiveAccount();
    // The active account's token; only when no account is stored at all, the company
    // session's mail-service token.
    QCoro::Task<std::optional<QString>> readToken();
    // The active account's address, else the address of the last mailbox signed in.
    QCoro::Task<std::optional<QString>> readEmail();
    QCoro::Task<> writeEmail(QString address);
    QCoro::Task<> writeAccounts(QList<StoredAccount> accounts, std::optional<QString> active = std::nullopt);
    // Replaces the account stored under the same address (ignoring case) in its place, or
    // appends it; it becomes the active account.
    QCoro::Task<> upsert(StoredAccount account);
    // Drops the account (ignoring case) and yields the active address afterwards: the one
    // before when it is still stored, else the first remaining. With no account left the
    // list, the active address and the single-account members go; the company session and
    // the install tag stay.
    QCoro::Task<std::optional<QString>> remove(QString address);
    QCoro::Task<> rename(QString address, QString name);
    QCoro::Task<> setActive(QString address);
    // None when missing, not JSON or rejected by the session's parse.
    QCoro::Task<std::optional<CompanySession>> readCompany();
    // No session deletes the stored one.
    QCoro::Task<> writeCompany(std::optional<CompanySession> session);
    // The stored install tag, or a new one that is stored (a failure to store it is ignored).
    QCoro::Task<QString> installTag();
    // Waits until every write asked for so far has been saved or has failed; the item stays
    // in the keychain for the next version to take over.
    QCoro::Task<> handOffForUpdate();

    // Why the keychain could not be read, while it could not.
    std::optional<VaultError::Kind> loadFailure() const;

signals:
    void loadFailureChanged();

private:
    std::shared_ptr<VaultItem> m_item;
};

// Loads the vault once with a store of its own, so that an item saved by another build or the
// separate items of the old layout are taken over before the application starts. Every
// failure is ignored.
QCoro::Task<> takeOverKeychainAfterUpdate(KeychainItem *keychain);

extern const Provider<SecureStore> secureStoreProvider;

} // namespace vexlo
