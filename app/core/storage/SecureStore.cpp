/*
 * Keeps accounts, the active address, a company session and an install tag as members of one
 * shared VaultItem. Each public method hands a copy of the item pointer to a free coroutine, so
 * the item lives until its last operation ends. Reads go through item->read(), and writes pass an
 * Edit to item->change(). Account reads accept a legacy single-account layout and try to convert
 * it in place. Address matching ignores case, except where noted.
 */
#include "core/storage/SecureStore.h"

#include "core/platform/Platform.h"
#include "core/state/ProviderContainer.h"
#include "core/storage/InstallTag.h"

#include <QJsonDocument>

namespace vexlo {

// Uses the default process scope, so session changes do not rebuild the store.
const Provider<SecureStore> secureStoreProvider{
    [](ProviderContainer &container) { return new SecureStore(container.platform().keychain); }};

// The operations run on the shared vault item, never on the store object, so that a store
// destroyed while the keychain is busy leaves nothing behind that a late answer could reach.
namespace {

using Item = std::shared_ptr<VaultItem>;
using vault::Members;
// Lambdas are stored in a local before they are awaited: GCC 12 destroys a lambda temporary
// of a co_await expression twice.
using Edit = std::function<void(Members &)>;

bool sameAddress(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Returns nullopt when the item yields nothing or the key is absent. A stored empty value is
// returned as it is.
QCoro::Task<std::optional<QString>> member(Item item, QString key)
{
    const std::optional<Members> members = co_await item->read();
    if (!members || !members->contains(key))
        co_return std::nullopt;
    std::optional<QString> value = members->value(key);
    co_return value;
}

// Inserting replaces any earlier value under the key.
QCoro::Task<> setMember(Item item, QString key, QString value)
{
    Edit edit = [key, value](Members &members) { members.insert(key, value); };
    co_await item->change(std::move(edit));
}

// A delete whose step timed out is taken as done; every other failure is the caller's.
QCoro::Task<> deleteMember(Item item, QString key)
{
    try {
        Edit edit = [key](Members &members) { members.remove(key); };
        co_await item->change(std::move(edit));
    } catch (const VaultError &error) {
        // Any other kind is rethrown to the awaiting caller.
        if (error.kind() != VaultError::Kind::timedOut)
            throw;
    }
}

QCoro::Task<QList<StoredAccount>> accountsOf(Item item)
{
    const std::optional<Members> members = co_await item->read();
    if (!members)
        co_return QList<StoredAccount>{};
    // The multi-account layout wins. The legacy lookup runs only when that layout is absent.
    if (auto accounts = vault::accountsIn(*members))
        co_return *accounts;
    const auto legacy = vault::legacyAccount(*members);
    if (!legacy)
        co_return QList<StoredAccount>{};
    // This is reached only for the legacy layout. The edit runs vault::accountsForChange on the
    // stored members.
    try {
        Edit edit = [](Members &stored) { vault::accountsForChange(stored); };
        co_await item->change(std::move(edit));
    } catch (const VaultError &error) {
        // The pair stays where it is and is converted on a later read.
        qCWarning(lcVault) << "single-account layout not converted:" << error.what();
    }
    // The legacy account is returned whether or not the conversion was written.
    co_return QList<StoredAccount>{*legacy};
}

QCoro::Task<std::optional<StoredAccount>> activeAccountOf(Item item)
{
    const QList<StoredAccount> accounts = co_await accountsOf(item);
    if (accounts.isEmpty())
        co_return std::nullopt;
    // With no active member, the first account is taken.
    const std::optional<QString> active = co_await member(item, vault::key::active);
    if (!active)
        co_return accounts.first();
    // The exact spelling first; then, like upsert, remove and rename, ignoring case.
    for (const StoredAccount &account : accounts) {
        if (account.email() == *active)
            co_return account;
    }
    for (const StoredAccount &account : accounts) {
        if (sameAddress(account.email(), *active))
            co_return account;
    }
    co_return accounts.first();
}

QCoro::Task<std::optional<CompanySession>> companyOf(Item item)
{
    const std::optional<QString> text = co_await member(item, vault::key::company);
    // An absent, empty or non-object text, or a parse that throws, all give no company.
    if (!text || text->isEmpty())
        co_return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        co_return std::nullopt;
    try {
        co_return CompanySession::parse(document.object());
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> tokenOf(Item item)
{
    // There is an active account whenever any account is stored.
    const std::optional<StoredAccount> active = co_await activeAccountOf(item);
    // An account's token wins over the company token, even when it is empty.
    if (active)
        co_return active->token();
    const std::optional<CompanySession> company = co_await companyOf(item);
    // An empty company token counts as none.
    if (!company || company->token().isEmpty())
        co_return std::nullopt;
    std::optional<QString> token = company->token();
    co_return token;
}

QCoro::Task<std::optional<QString>> emailOf(Item item)
{
    const std::optional<StoredAccount> active = co_await activeAccountOf(item);
    if (active)
        co_return active->email();
    // Only without stored accounts does the plain email member answer.
    std::optional<QString> email = co_await member(item, vault::key::email);
    co_return email;
}

QCoro::Task<> upsertInto(Item item, StoredAccount account)
{
    Edit edit = [account](Members &members) {
        QList<StoredAccount> accounts = vault::accountsForChange(members);
        auto same = std::find_if(accounts.begin(), accounts.end(),
                                 [&](const StoredAccount &stored) { return sameAddress(stored.email(), account.email()); });
        if (same != accounts.end())
            *same = account;
        else
            accounts.append(account);
        // The upserted address is passed as the active one.
        vault::putAccounts(members, accounts, account.email());
    };
    co_await item->change(std::move(edit));
}

QCoro::Task<std::optional<QString>> removeFrom(Item item, QString address)
{
    std::optional<QString> activeAfter;
    // activeAfter lives in this coroutine's frame and is read only after change has finished.
    Edit edit = [address, &activeAfter](Members &members) {
        QList<StoredAccount> accounts = vault::accountsForChange(members);
        accounts.removeIf([&](const StoredAccount &stored) { return sameAddress(stored.email(), address); });
        // Removing the last account also removes the active, token and email members, and the
        // result is nullopt.
        if (accounts.isEmpty()) {
            for (const QString &key : {vault::key::accounts, vault::key::active, vault::key::token, vault::key::email})
                members.remove(key);
            activeAfter.reset();
            return;
        }
        QString active = members.value(vault::key::active);
        // Here the active address must match exactly. For example, with accounts a and b and
        // active "b", removing "B" drops b, so a becomes active.
        const bool kept = std::any_of(accounts.cbegin(), accounts.cend(),
                                      [&](const StoredAccount &stored) { return stored.email() == active; });
        if (!members.contains(vault::key::active) || !kept)
            active = accounts.first().email();
        vault::putAccounts(members, accounts, active);
        activeAfter = active;
    };
    co_await item->change(std::move(edit));
    co_return activeAfter;
}

QCoro::Task<> renameIn(Item item, QString address, QString name)
{
    Edit edit = [address, name](Members &members) {
        // The edit works on a copy and assigns it back only when a name really changes. With no
        // matching address, or the same name, the members stay untouched, and whatever
        // accountsForChange did to the copy is dropped.
        Members changed = members;
        QList<StoredAccount> accounts = vault::accountsForChange(changed);
        for (StoredAccount &account : accounts) {
            if (!sameAddress(account.email(), address))
                continue;
            if (account.name() == name)
                return;
            // Only the first account whose address matches is renamed. putAccounts gets no active
            // address here.
            account = account.copyWith(name);
            vault::putAccounts(changed, accounts);
            members = changed;
            return;
        }
    };
    co_await item->change(std::move(edit));
}

QCoro::Task<QString> installTagOf(Item item)
{
    const std::optional<QString> stored = co_await member(item, vault::key::install);
    // A stored tag is used only when it is valid. Otherwise a new one is drawn.
    if (stored && installtag::isValid(*stored))
        co_return *stored;
    QString tag = installtag::draw();
    try {
        // A valid tag that reached the vault meanwhile (after a slow first load) is kept.
        Edit edit = [&tag](Members &members) {
            const QString current = members.value(vault::key::install);
            if (installtag::isValid(current))
                tag = current;
            else
                members.insert(vault::key::install, tag);
        };
        co_await item->change(std::move(edit));
    } catch (const VaultError &error) {
        // On failure the drawn tag is still returned but not stored, so a later call may draw
        // another.
        qCWarning(lcVault) << "install tag not stored:" << error.what();
    }
    co_return tag;
}

} // namespace

SecureStore::SecureStore(KeychainItem *keychain, VaultItem::Timing timing, QObject *parent)
    : QObject(parent), m_item(VaultItem::create(keychain, timing))
{
    // Load failures of the item are forwarded as this object's signal.
    connect(m_item.get(), &VaultItem::loadFailureChanged, this, &SecureStore::loadFailureChanged);
}

SecureStore::~SecureStore() = default;

QCoro::Task<QList<StoredAccount>> SecureStore::readAccounts() { return accountsOf(m_item); }

// This returns the raw active member, unchecked against the stored accounts.
QCoro::Task<std::optional<QString>> SecureStore::readActiveEmail() { return member(m_item, vault::key::active); }

QCoro::Task<std::optional<StoredAccount>> SecureStore::readActiveAccount() { return activeAccountOf(m_item); }

QCoro::Task<std::optional<QString>> SecureStore::readToken() { return tokenOf(m_item); }

QCoro::Task<std::optional<QString>> SecureStore::readEmail() { return emailOf(m_item); }

QCoro::Task<> SecureStore::writeEmail(QString address)
{
    return setMember(m_item, vault::key::email, std::move(address));
}

QCoro::Task<> SecureStore::writeAccounts(QList<StoredAccount> accounts, std::optional<QString> active)
{
    // The accounts and the active address are given to putAccounts as passed, with no case
    // matching.
    return m_item->change([accounts = std::move(accounts), active = std::move(active)](Members &members) {
        vault::putAccounts(members, accounts, active);
    });
}

QCoro::Task<> SecureStore::upsert(StoredAccount account) { return upsertInto(m_item, std::move(account)); }

QCoro::Task<std::optional<QString>> SecureStore::remove(QString address) { return removeFrom(m_item, std::move(address)); }

QCoro::Task<> SecureStore::rename(QString address, QString name)
{
    return renameIn(m_item, std::move(address), std::move(name));
}

QCoro::Task<> SecureStore::setActive(QString address)
{
    return setMember(m_item, vault::key::active, std::move(address));
}

QCoro::Task<std::optional<CompanySession>> SecureStore::readCompany() { return companyOf(m_item); }

QCoro::Task<> SecureStore::writeCompany(std::optional<CompanySession> session)
{
    // Clearing deletes the member, and a delete that times out counts as done.
    if (!session)
        return deleteMember(m_item, vault::key::company);
    // The session is written as compact JSON, the form companyOf parses back.
    const QString text = QString::fromUtf8(QJsonDocument(session->toJson()).toJson(QJsonDocument::Compact));
    return setMember(m_item, vault::key::company, text);
}

QCoro::Task<QString> SecureStore::installTag() { return installTagOf(m_item); }

QCoro::Task<> SecureStore::handOffForUpdate() { return m_item->settle(); }

std::optional<VaultError::Kind> SecureStore::loadFailure() const { return m_item->loadFailure(); }

QCoro::Task<> takeOverKeychainAfterUpdate(KeychainItem *keychain)
{
    // A separate VaultItem with default timing is created and read once. Any exception is logged
    // and not passed on.
    try {
        const auto item = VaultItem::create(keychain, {});
        co_await item->read();
    } catch (const std::exception &error) {
        qCWarning(lcVault) << "keychain vault take-over failed:" << error.what();
    }
}

} // namespace vexlo
