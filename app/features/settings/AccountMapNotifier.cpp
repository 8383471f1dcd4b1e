#include "features/settings/AccountMapNotifier.h"

#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/auth/AuthController.h"
#include "core/notify/InboxCount.h"
#include "core/state/ProviderContainer.h"
#include "core/state/UntilLoaded.h"

#include <vector>

namespace vexlo {

namespace {

// How long the active mailbox's count waits for the mail area's folder list before it asks
// for a list of its own.
constexpr std::chrono::seconds listWait{30};

// Whether two lists name the same mailboxes with the same tokens and names.
bool sameAccounts(const QList<StoredAccount> &a, const QList<StoredAccount> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].email() != b[i].email() || a[i].token() != b[i].token() || a[i].name() != b[i].name()
            || a[i].managerView() != b[i].managerView())
            return false;
    }
    return true;
}

} // namespace

AccountMapNotifier::AccountMapNotifier(AuthController &auth, VexloApi &api, Fetch fetch,
                                       int minimumAccounts, QObject *parent)
    : StateNotifier<QVariantMap>({}, parent)
    , m_auth(&auth)
    , m_api(api)
    , m_fetch(std::move(fetch))
    , m_minimum(minimumAccounts)
{
    connect(&auth, &AuthController::stateChanged, this, &AccountMapNotifier::follow);
    m_accounts = auth.state().accounts();
    m_sessionKey = auth.state().sessionKey();
    recompute();
}

void AccountMapNotifier::follow()
{
    if (!m_auth || isDisposed())
        return;
    const AuthState &state = m_auth->state();
    const bool sameList = sameAccounts(state.accounts(), m_accounts);
    if (sameList && state.sessionKey() == m_sessionKey)
        return;
    m_accounts = state.accounts();
    m_sessionKey = state.sessionKey();
    recompute(sameList);
}

void AccountMapNotifier::recompute(bool onlyActive)
{
    const quint64 tag = ++m_tag;
    if (m_accounts.size() < m_minimum) {
        if (!state().isEmpty())
            setState({});
        return;
    }
    QList<StoredAccount> asked = m_accounts;
    QVariantMap kept;
    if (onlyActive) {
        const std::optional<QString> active = m_auth ? m_auth->state().activeEmail() : std::nullopt;
        asked.clear();
        for (const StoredAccount &account : m_accounts) {
            if (active && account.email() == *active)
                asked.append(account);
            else if (state().contains(account.email()))
                kept.insert(account.email(), state().value(account.email()));
        }
    }
    compute(QPointer<AccountMapNotifier>(this), &m_api, m_fetch, tag, asked, kept);
}

QCoro::Task<> AccountMapNotifier::compute(QPointer<AccountMapNotifier> self, VexloApi *api,
                                          Fetch fetch, quint64 tag, QList<StoredAccount> accounts,
                                          QVariantMap kept)
{
    // Every request starts here, before the first answer is awaited.
    std::vector<QCoro::Task<std::optional<QVariant>>> pending;
    pending.reserve(size_t(accounts.size()));
    for (const StoredAccount &account : accounts)
        pending.push_back(fetch(*api, account));
    QVariantMap entries = kept;
    for (size_t i = 0; i < pending.size(); ++i) {
        const std::optional<QVariant> entry = co_await pending[i];
        if (entry)
            entries.insert(accounts[qsizetype(i)].email(), *entry);
    }
    if (!self || self->isDisposed() || self->m_tag != tag)
        co_return;
    self->setState(entries);
}

QCoro::Task<std::optional<QVariant>> inboxUnreadOf(VexloApi &api, StoredAccount account)
{
    try {
        const QList<Folder> folders = co_await api.foldersWithToken(account.token());
        if (const std::optional<qint64> unread = inboxUnread(folders))
            co_return QVariant(*unread);
    } catch (...) {
        // The mailbox shows no count.
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QVariant>> inboxUnreadIn(QPointer<ProviderContainer> owner, VexloApi &api,
                                                   StoredAccount account)
{
    const std::optional<QString> active =
        owner ? owner->read(authControllerProvider)->state().activeEmail() : std::nullopt;
    if (active && *active == account.email()) {
        QPointer<InboxCountNotifier> told = owner->read(inboxCountProvider);
        co_await untilLoaded(told, listWait);
        // Gone with its session: this count is not wanted any more, and the mailbox's token
        // may be one that was left.
        if (!told || told->isDisposed())
            co_return std::nullopt;
        if (!told->state().loading) {
            const std::optional<qint64> unread = told->state().unread;
            co_return unread ? std::optional<QVariant>(*unread) : std::nullopt;
        }
    }
    std::optional<QVariant> asked = co_await inboxUnreadOf(api, std::move(account));
    co_return asked;
}

QCoro::Task<std::optional<QVariant>> avatarOf(VexloApi &api, StoredAccount account)
{
    try {
        const QByteArray bytes = co_await api.avatarBytes(account.token());
        co_return QVariant(bytes);
    } catch (...) {
        // The circle shows initials.
    }
    co_return std::nullopt;
}

const Provider<AccountMapNotifier> accountUnreadProvider{[](ProviderContainer &container) {
    QPointer<ProviderContainer> owner(&container);
    return new AccountMapNotifier(*container.read(authControllerProvider), *container.read(apiProvider),
                                  [owner](VexloApi &api, StoredAccount account) {
                                      return inboxUnreadIn(owner, api, std::move(account));
                                  },
                                  1);
}};

const Provider<AccountMapNotifier> accountAvatarsProvider{[](ProviderContainer &container) {
    return new AccountMapNotifier(*container.read(authControllerProvider), *container.read(apiProvider),
                                  avatarOf, 2);
}};

} // namespace vexlo
