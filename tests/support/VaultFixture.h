#pragma once

#include "core/config/Env.h"
#include "core/storage/SecureStore.h"
#include "core/storage/StoredAccount.h"
#include "support/TestPlatform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <memory>

namespace vexlo::test {

// A SecureStore over the in-memory keychain. `seed` puts a vault item in place the way an
// earlier run left it, without counting as a keychain call.
struct VaultFixture {
    explicit VaultFixture(VaultItem::Timing timing = {std::chrono::seconds(5), std::chrono::seconds(5)})
        : timing(timing), store(std::make_unique<SecureStore>(&keychain, timing))
    {
    }

    ~VaultFixture()
    {
        // Let operations a test left waiting run out before the keychain goes.
        keychain.stall = false;
        keychain.release();
    }

    void seed(const QJsonObject &members, const QString &build = Env::version())
    {
        QJsonObject stamped = members;
        if (!build.isEmpty())
            stamped.insert(QStringLiteral("vexlo.build"), build);
        keychain.items.insert(QStringLiteral("vexlo.vault"), QJsonDocument(stamped).toJson(QJsonDocument::Compact));
    }

    // The vault item as stored now; empty when there is none.
    QJsonObject item() const
    {
        return QJsonDocument::fromJson(keychain.items.value(QStringLiteral("vexlo.vault"))).object();
    }

    // A store of a new process over the same keychain.
    void reopen() { store = std::make_unique<SecureStore>(&keychain, timing); }

    int keychainChanges() const { return keychain.writes + keychain.removes; }

    FakeKeychain keychain;
    VaultItem::Timing timing;
    std::unique_ptr<SecureStore> store;
};

// The "vexlo.accounts" text of a list of accounts.
inline QString accountsText(const QList<StoredAccount> &accounts)
{
    QJsonArray elements;
    for (const StoredAccount &account : accounts)
        elements.append(account.toJson());
    return QString::fromUtf8(QJsonDocument(elements).toJson(QJsonDocument::Compact));
}

inline QStringList emailsOf(const QList<StoredAccount> &accounts)
{
    QStringList emails;
    for (const StoredAccount &account : accounts)
        emails.append(account.email());
    return emails;
}

} // namespace vexlo::test
