/*
 * Keeps the sign-in state: it restores accounts and the company session from the secure store,
 * switches, removes and deletes mailboxes, signs out and reacts to refused tokens, publishing each
 * result as a new AuthState. Each asynchronous step takes a Ticket (container session generation
 * plus a local epoch) before awaiting and checks it with holds afterwards. A late answer is
 * dropped once the controller is disposed or the identity moved on. Each state change here goes
 * through publish, which rekeys the container before setting the state. Sign-outs run inside
 * signingOut, which makes sessionExpired ignore refusals meanwhile.
 */
#include "core/auth/AuthController.h"

#include "core/api/CorvaneApi.h"
#include "core/api/VexloApi.h"
#include "core/auth/ApiProviders.h"
#include "core/cache/AttachmentFolder.h"
#include "core/cache/CacheAccountNotifier.h"
#include "core/cache/MailStore.h"
#include "core/config/Env.h"
#include "core/i18n/LNotifier.h"
#include "core/platform/Paths.h"
#include "core/platform/Platform.h"
#include "core/state/Detached.h"
#include "core/state/ProviderContainer.h"
#include "core/storage/SecureStore.h"

#include <QCoro/QCoroFuture>
#include <QTimer>

namespace vexlo {

Q_LOGGING_CATEGORY(lcAuth, "vexlo.auth")

const Provider<AuthController> authControllerProvider{[](ProviderContainer &container) {
    // The strings callback holds a QPointer, so once the container is destroyed it gives default
    // strings instead of reading through a dangling reference.
    QPointer<ProviderContainer> owner(&container);
    return new AuthController(container, {
                                             *container.read(secureStoreProvider),
                                             *container.read(apiClientProvider),
                                             *container.read(apiProvider),
                                             *container.read(corvaneApiProvider),
                                             [owner] { return owner ? owner->read(lProvider)->state() : L(); },
                                         });
}};

namespace {

// Ignores case, so two spellings of one mailbox that differ only in capitals match.
bool sameAddress(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Whether two company sessions are the same one (its domains aside): neither begun, ended nor
// replaced by another.
bool sameCompany(const std::optional<CompanySession> &x, const std::optional<CompanySession> &y)
{
    // Two absent sessions are the same; one absent and one present are not.
    if (!x || !y)
        return !x && !y;
    return x->token() == y->token() && x->jwt() == y->jwt() && x->email() == y->email()
        && x->coManager() == y->coManager();
}

// Whether two states name the same signed-in identity: the session key, the active mailbox and
// the company session.
bool sameIdentity(const AuthState &a, const AuthState &b)
{
    return a.sessionKey() == b.sessionKey() && a.activeEmail() == b.activeEmail()
        && sameCompany(a.company(), b.company());
}

// forgetCache discards this task without awaiting it, so failures are logged here rather than
// thrown.
QCoro::Task<> clearCachedMail(QFuture<MailStore *> opening, QString account)
{
    try {
        MailStore *store = co_await opening;
        if (store)
            co_await store->clearAccount(account);
    } catch (const std::exception &error) {
        qCWarning(lcAuth) << "cached mail not cleared:" << error.what();
    }
}

// restore starts this without awaiting it, so a failure only leaves the tag unset and is logged.
QCoro::Task<> learnInstallTag(SecureStore &store)
{
    // The store's operations hold the vault themselves, so the store may go meanwhile.
    QCoro::Task<QString> reading = store.installTag();
    try {
        const QString tag = co_await std::move(reading);
        Env::setInstallTag(tag);
    } catch (const std::exception &error) {
        qCWarning(lcAuth) << "install tag not read:" << error.what();
    }
}

} // namespace

AuthController::AuthController(ProviderContainer &container, Services services, QObject *parent)
    : StateNotifier(AuthState(AuthStage::checking), parent)
    , m_container(container)
    , m_services(std::move(services))
{
    // Deferred through the event loop, so restore runs after the constructor and its caller
    // return. With this as context, the call is dropped if the controller is destroyed first.
    QTimer::singleShot(0, this, [this] { restore(); });
}

// --- Guards and publishing ---------------------------------------------------------------------

AuthController::Ticket AuthController::ticket() const { return {m_container.sessionGeneration(), m_epoch}; }

// True only while the controller exists, is not disposed and both numbers still match. For
// example, a ticket taken at generation 3, epoch 5 fails once a publish of another identity makes
// the epoch 6.
bool AuthController::holds(const QPointer<AuthController> &self, const Ticket &ticket)
{
    if (!self || self->isDisposed())
        return false;
    const Ticket now = self->ticket();
    return now.generation == ticket.generation && now.epoch == ticket.epoch;
}

void AuthController::publish(AuthState next)
{
    if (isDisposed())
        return;
    // A different session key, mailbox or company session makes every outstanding ticket stale; a
    // busy, error or notice change keeps them.
    if (!sameIdentity(state(), next))
        ++m_epoch;
    // What a manager's session opened without a mailbox goes with that session.
    if (state().company() && !next.company())
        forgetFiles(std::nullopt);
    const int key = next.sessionKey();
    // The new session's providers exist before anything follows the new state: a screen the
    // state brings up reads them once, never first the ones of the session being left. The
    // company's go only with the company session, not on a switch of mailbox.
    m_container.read(cacheAccountProvider)->setAccount(next.activeEmail());
    if (!sameCompany(state().company(), next.company()))
        m_container.renewCompanyScope();
    if (m_container.sessionKey() != key)
        m_container.setSessionKey(key);
    setState(std::move(next));
}

// Returns a fresh period number, and releaseBusy clears busy only for the latest one. If logout
// got 4 and a later operation 5, logout's late release with 4 leaves the later busy state on.
quint64 AuthController::beginBusy(AuthState::Change change)
{
    change.busy = true;
    publish(state().copyWith(change));
    return ++m_busyPeriod;
}

void AuthController::releaseBusy(quint64 id)
{
    if (id == m_busyPeriod && state().busy())
        publish(state().copyWith({.busy = false}));
}

// Default strings when no strings callback was supplied.
L AuthController::strings() const { return m_services.strings ? m_services.strings() : L(); }

ApiError AuthController::badResponse() const
{
    return ApiError(ApiErrorKind::unknown, strings().errBadResponse());
}

// Turns a captured failure into an ApiError to show. ApiErrors pass through, an unavailable vault
// gets its own message, and any other failure is logged and reported as unexpected.
ApiError AuthController::errorFor(std::exception_ptr failure) const
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return error;
    } catch (const VaultError &error) {
        qCWarning(lcAuth) << "vault failed:" << kindText(error.kind());
        if (error.kind() == VaultError::Kind::unavailable)
            return ApiError(ApiErrorKind::unknown, strings().errVaultUnavailable());
    } catch (const std::exception &error) {
        qCWarning(lcAuth) << "unexpected failure:" << error.what();
    } catch (...) {
        qCWarning(lcAuth) << "unexpected failure";
    }
    return ApiError::unexpected(strings());
}

// --- Restore -------------------------------------------------------------------------------------

QCoro::Task<> AuthController::restore()
{
    // Reads accounts, active account and company one at a time, checking the ticket after each
    // read so a session begun meanwhile is not overwritten.
    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    SecureStore &store = m_services.store;
    // Not awaited: learning the tag runs alongside the restore and cannot make it fail.
    learnInstallTag(store);
    try {
        const QList<StoredAccount> accounts = co_await store.readAccounts();
        if (!holds(self, started))
            co_return;
        const std::optional<StoredAccount> active = co_await store.readActiveAccount();
        if (!holds(self, started))
            co_return;
        const std::optional<CompanySession> company = co_await store.readCompany();
        if (!holds(self, started))
            co_return;
        AuthState::Change change{.accounts = accounts, .company = company};
        if (active) {
            change.account = AccountInfo(active->email(), active->name());
            change.activeEmail = active->email();
        }
        // A company session alone counts as signed in; only with neither a mailbox nor a company
        // is the stage loggedOut.
        const AuthStage stage = active || company ? AuthStage::loggedIn : AuthStage::loggedOut;
        self->publish(AuthState(stage).copyWith(change));
    } catch (const std::exception &error) {
        // The vault answers reads without failing; should one fail, show the sign-in screen
        // rather than the splash for ever.
        qCWarning(lcAuth) << "session not restored:" << error.what();
        // Checked too, so a failed restore that is already outdated does not sign out a newer
        // session.
        if (holds(self, started))
            self->publish(AuthState(AuthStage::loggedOut));
    }
}

// --- Accounts ------------------------------------------------------------------------------------

QCoro::Task<> AuthController::switchTo(QString address)
{
    // Exact comparison. A differently cased spelling of the active address goes on through the
    // lookup and republishes it with a new session key.
    if (state().activeEmail() == address)
        co_return;
    const QList<StoredAccount> &accounts = state().accounts();
    const auto found = std::find_if(accounts.cbegin(), accounts.cend(),
                                    [&](const StoredAccount &account) { return sameAddress(account.email(), address); });
    // An address that is not stored is ignored.
    if (found == accounts.cend())
        co_return;
    // Copied before awaiting, since accounts refers into the current state, which a publish during
    // the await may replace.
    const StoredAccount target = *found;
    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    co_await m_services.store.setActive(target.email());
    if (!holds(self, started))
        co_return;
    // As in sessionExpired, resetting the client's flag lets a later refusal for the new mailbox
    // be reported again.
    m_services.client.resetSessionFlag();
    // The new session key and mailbox make publish move the epoch, so operations begun for the
    // previous mailbox drop their answers.
    publish(state().copyWith({
        .account = AccountInfo(target.email(), target.name()),
        .activeEmail = target.email(),
        .addingAccount = false,
        .sessionKey = state().sessionKey() + 1,
        .stage = AuthStage::loggedIn,
        .clearError = true,
        .clearNotice = true,
    }));
}

QCoro::Task<> AuthController::removeAccount(QString address)
{
    // The active mailbox is signed out with logout, whatever the spelling asked for.
    if (state().activeEmail() && sameAddress(*state().activeEmail(), address))
        co_return;
    // Cached mail is kept under the address as stored.
    QString stored = address;
    for (const StoredAccount &account : state().accounts()) {
        if (sameAddress(account.email(), address)) {
            stored = account.email();
            break;
        }
    }
    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    SecureStore &store = m_services.store;
    // The store is asked with the address as given, while the cache below uses the stored spelling
    // found above.
    co_await store.remove(address);
    if (!holds(self, started))
        co_return;
    forgetCache(stored);
    // A co-manager company session of the removed address goes with it.
    const std::optional<CompanySession> company = co_await companyWithout(address);
    if (!holds(self, started))
        co_return;
    const QList<StoredAccount> accounts = co_await store.readAccounts();
    if (!holds(self, started))
        co_return;
    publish(state().copyWith({.accounts = accounts, .company = company, .clearCompany = !company}));
}

// Gives the company session to keep once address is gone: the current one, unless it is a
// co-manager session for that same address. Such a session is erased from the store and replaced
// by none.
QCoro::Task<std::optional<CompanySession>> AuthController::companyWithout(std::optional<QString> address)
{
    const std::optional<CompanySession> current = state().company();
    if (!address || !current || !current->coManager() || !sameAddress(current->email(), *address))
        co_return current;
    co_await m_services.store.writeCompany(std::nullopt);
    co_return std::nullopt;
}

void AuthController::forgetCache(const QString &address)
{
    const Platform &platform = m_container.platform();
    // Without app paths there is neither mail cache nor attachment folder to clear.
    if (!platform.paths)
        return;
    // Not awaited; clearCachedMail logs its own failures.
    clearCachedMail(MailStore::open(*platform.paths, platform.clock), address);
    forgetFiles(address);
}

// With an account, clears the AttachmentFolder for that mailbox; publish passes std::nullopt when
// a company session closes.
void AuthController::forgetFiles(const std::optional<QString> &account)
{
    const Platform &platform = m_container.platform();
    if (platform.paths && !AttachmentFolder(platform.paths->appSupport(), account).clear())
        qCWarning(lcAuth) << "opened attachments not cleared";
}

// Signs the active mailbox out locally and moves to the mailbox the store makes active next, else
// to a remaining company session, else to loggedOut. Returns false when the ticket went stale
// midway, true once the new state is published.
QCoro::Task<bool> AuthController::dropActive(std::optional<QString> notice)
{
    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    SecureStore &store = m_services.store;
    const std::optional<QString> dropped = state().activeEmail();
    std::optional<QString> next;
    if (dropped) {
        // What store.remove returns is taken as the next active mailbox; empty means none is left.
        next = co_await store.remove(*dropped);
        if (!holds(self, started))
            co_return false;
    }
    m_services.client.resetSessionFlag();
    if (dropped)
        forgetCache(*dropped);
    const std::optional<CompanySession> company = co_await companyWithout(dropped);
    if (!holds(self, started))
        co_return false;
    // Every outcome bumps the session key, so publish moves the epoch and updates the container's
    // key.
    const int key = state().sessionKey() + 1;
    if (!next) {
        const AuthStage stage = company ? AuthStage::loggedIn : AuthStage::loggedOut;
        publish(AuthState(stage).copyWith({.company = company, .notice = notice, .sessionKey = key}));
        co_return true;
    }
    const QList<StoredAccount> accounts = co_await store.readAccounts();
    if (!holds(self, started))
        co_return false;
    AuthState::Change change{
        .accounts = accounts,
        .activeEmail = next,
        .company = company,
        .notice = notice,
        .sessionKey = key,
    };
    // Exact match against the address from the store; with no match the account info stays unset.
    for (const StoredAccount &account : accounts) {
        if (account.email() == *next) {
            change.account = AccountInfo(account.email(), account.name());
            break;
        }
    }
    publish(AuthState(AuthStage::loggedIn).copyWith(change));
    co_return true;
}

// Answers a refused session. It is ignored during a sign-out or after disposal and deferred while
// checking. Otherwise it drops the active mailbox or, with none active, ends the company session.
QCoro::Task<> AuthController::sessionExpired()
{
    // Refusals while signingOut runs are ignored; signingOut resets the client's flag when it
    // ends.
    if (m_signingOut || isDisposed())
        co_return;
    if (state().stage() == AuthStage::checking) {
        // Nothing is shown yet and the state does not know the vault: let the next refusal
        // count once the session is restored.
        m_services.client.resetSessionFlag();
        co_return;
    }
    if (state().activeEmail()) {
        co_await dropActive(std::nullopt);
        co_return;
    }
    co_await endCompany();
}

// Erases the company session from the store; a remaining mailbox keeps the user signed in with the
// company cleared.
QCoro::Task<> AuthController::endCompany()
{
    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    co_await m_services.store.writeCompany(std::nullopt);
    if (!holds(self, started))
        co_return;
    if (self->state().activeEmail()) {
        self->publish(self->state().copyWith({.clearCompany = true}));
        co_return;
    }
    // The next signed-in identity counts from 0 again.
    self->publish(AuthState(AuthStage::loggedOut));
}

void AuthController::reportExpiry()
{
    // The pointer is a coroutine parameter, not a capture: parameters are copied into the
    // coroutine frame, while this temporary lambda is destroyed at the end of the statement. The
    // client's callback cannot await the call, so failures are logged here.
    [](QPointer<AuthController> self) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->sessionExpired();
        } catch (const std::exception &error) {
            qCWarning(lcAuth) << "expired session not cleared:" << error.what();
        }
    }(QPointer<AuthController>(this));
}

bool AuthController::ownerRefused(const QString &token)
{
    // An empty token is rejected up front so it can never match an account or company without a
    // token.
    if (m_signingOut || isDisposed() || state().stage() == AuthStage::checking || token.isEmpty())
        return false;
    const AuthState &now = state();
    for (const StoredAccount &account : now.accounts()) {
        if (account.token() != token)
            continue;
        // The refused mailbox is signed out if active, otherwise only removed from the stored
        // accounts.
        if (now.activeEmail() && sameAddress(*now.activeEmail(), account.email()))
            detached(sessionExpired(), lcAuth, "signing the refused mailbox out");
        else
            detached(removeAccount(account.email()), lcAuth, "removing the refused mailbox");
        return true;
    }
    if (now.company() && now.company()->token() == token) {
        detached(endCompany(), lcAuth, "ending the refused company session");
        return true;
    }
    return false;
}

// Runs work with m_signingOut set, then clears it and resets the client's flag whether work
// finished or threw, and rethrows the failure after that.
QCoro::Task<> AuthController::signingOut(std::function<QCoro::Task<>()> work)
{
    QPointer<AuthController> self(this);
    m_signingOut = true;
    std::exception_ptr failure;
    try {
        co_await work();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        self->m_signingOut = false;
        self->m_services.client.resetSessionFlag();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AuthController::logout()
{
    // With no active mailbox, logout means leaving the company session.
    if (!state().activeEmail()) {
        co_await logoutCompany();
        co_return;
    }
    QPointer<AuthController> self(this);
    const quint64 busy = beginBusy({.clearNotice = true});
    const Ticket started = ticket();
    VexloApi &api = m_services.api;
    std::function<QCoro::Task<>()> work = [self, started, &api]() -> QCoro::Task<> {
        try {
            // The server call is best effort. Only an ApiError is swallowed, so any other
            // exception still reaches the caller through signingOut.
            co_await api.logout();
        } catch (const ApiError &) {
            // Signed out here whatever the server said.
        }
        // The mailbox is dropped only if nothing changed the identity while the server answered.
        if (holds(self, started))
            co_await self->dropActive(std::nullopt);
    };
    std::exception_ptr failure;
    try {
        co_await signingOut(std::move(work));
    } catch (...) {
        failure = std::current_exception();
    }
    // Still busy only when the answer was dropped or the sign-out failed.
    if (self)
        self->releaseBusy(busy);
    if (failure)
        std::rethrow_exception(failure);
}

// A co-manager session is only forgotten locally. Any other company session is first logged out on
// the server with its own token, and a failure of that request is ignored.
QCoro::Task<> AuthController::logoutCompany()
{
    const std::optional<CompanySession> company = state().company();
    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    SecureStore &store = m_services.store;
    if (company && company->coManager()) {
        co_await store.writeCompany(std::nullopt);
        if (holds(self, started))
            self->publish(self->state().copyWith({.clearCompany = true, .clearNotice = true}));
        co_return;
    }
    VexloApi &api = m_services.api;
    std::function<QCoro::Task<>()> work = [self, started, company, &api, &store]() -> QCoro::Task<> {
        if (company && !company->token().isEmpty()) {
            try {
                co_await api.logout(company->token());
            } catch (...) {
                // Signed out here whatever happened to the request.
            }
        }
        if (!holds(self, started))
            co_return;
        co_await store.writeCompany(std::nullopt);
        if (!holds(self, started))
            co_return;
        AuthState next = self->state().copyWith({.clearCompany = true, .clearNotice = true});
        // With no mailbox left, start over as loggedOut with a new session key.
        if (!next.activeEmail())
            next = AuthState(AuthStage::loggedOut).copyWith({.sessionKey = self->state().sessionKey() + 1});
        self->publish(next);
    };
    co_await signingOut(std::move(work));
}

// Deletes either the company, with the company session's own token, or the active mailbox on the
// server, then forgets it locally with the account-deleted notice.
QCoro::Task<> AuthController::deleteAccount(bool company)
{
    const L l = strings();
    const QString notice = l.accountDeleted();
    const std::optional<CompanySession> session = state().company();
    // The deletion goes with the token of what is to be deleted, never with whatever the vault
    // would send: without a manager's own session that would be a mailbox's token, and the
    // mailbox would be deleted instead of the company.
    if (company && (!session || session->coManager() || session->token().isEmpty()))
        throw ApiError(ApiErrorKind::forbidden, l.errForbidden());
    if (!company && !state().activeEmail())
        throw ApiError(ApiErrorKind::forbidden, l.errForbidden());

    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    SecureStore &store = m_services.store;
    VexloApi &api = m_services.api;
    std::function<QCoro::Task<>()> work;
    if (company) {
        // The token checked above is copied into the work, so a later change of state cannot swap
        // it.
        work = [self, started, notice, token = session->token(), &api, &store]() -> QCoro::Task<> {
            // A failed deletion throws through signingOut to the caller, and nothing is forgotten
            // locally.
            co_await api.deleteAccount(token);
            if (!holds(self, started))
                co_return;
            co_await store.writeCompany(std::nullopt);
            if (!holds(self, started))
                co_return;
            AuthState next = self->state().copyWith({.notice = notice, .clearCompany = true});
            if (!next.activeEmail()) {
                next = AuthState(AuthStage::loggedOut)
                           .copyWith({.notice = notice, .sessionKey = self->state().sessionKey() + 1});
            }
            self->publish(next);
        };
    } else {
        work = [self, started, notice, &api]() -> QCoro::Task<> {
            co_await api.deleteAccount();
            if (holds(self, started))
                co_await self->dropActive(notice);
        };
    }
    co_await signingOut(std::move(work));
}

// Opens the sign-in flow for another mailbox while keeping the stored accounts, and discards any
// pending sign-in.
void AuthController::beginAddAccount()
{
    publish(state().copyWith({
        .addingAccount = true,
        .stage = AuthStage::loggedOut,
        .clearChallenge = true,
        .clearError = true,
        .clearNotice = true,
    }));
    m_pendingSignIn.reset();
}

void AuthController::cancelAddAccount()
{
    const AuthState &now = state();
    // Without a stored mailbox or a company session there is nothing signed in to return to, so
    // the sign-in flow stays.
    if (!now.addingAccount() || (now.accounts().isEmpty() && !now.company()))
        return;
    publish(now.copyWith({
        .addingAccount = false,
        .stage = AuthStage::loggedIn,
        .clearChallenge = true,
        .clearError = true,
    }));
    m_pendingSignIn.reset();
}

void AuthController::clearError() { publish(state().copyWith({.clearError = true})); }

// Copies a non-empty profile name onto the matching stored account, publishing first and writing
// to the store after. A failed write is only logged, so the shown name can differ from the stored
// one.
QCoro::Task<> AuthController::syncAccountName(AccountInfo profile)
{
    const QString name = profile.name().value_or(QString()).trimmed();
    // Lower-cased on both sides, so the profile's spelling need not match the stored one.
    const QString email = profile.email().toLower();
    if (name.isEmpty() || email.isEmpty())
        co_return;
    QList<StoredAccount> accounts = state().accounts();
    const auto found = std::find_if(accounts.begin(), accounts.end(),
                                    [&](const StoredAccount &account) { return account.email().toLower() == email; });
    // Unknown address or unchanged name: nothing to publish or store.
    if (found == accounts.end() || found->name() == name)
        co_return;
    const QString stored = found->email();
    *found = found->copyWith(name);
    AuthState::Change change{.accounts = accounts};
    if (state().activeEmail().value_or(QString()).toLower() == email)
        change.account = AccountInfo(stored, name);
    publish(state().copyWith(change));
    try {
        co_await m_services.store.rename(stored, name);
    } catch (const std::exception &error) {
        qCWarning(lcAuth) << "name not stored:" << error.what();
    }
}

} // namespace vexlo
