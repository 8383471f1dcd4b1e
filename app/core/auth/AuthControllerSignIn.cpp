/*
 * The sign-in flows of AuthController: a mailbox password sign-in with an optional second step,
 * the hosting provider's sign-in and registration that open a company session, a manager opening a
 * staff mailbox, and the upkeep of the co-manager session and the company's domains. login,
 * submitTwoFactor and openAsManager end in finish, which stores the token in the vault and
 * publishes the new identity with a raised session key; the two hosting-provider entries share
 * signInWithCorvane and finishCorvane. Each asynchronous flow takes or receives a ticket and
 * checks it after every await, so an answer that arrives after the identity changed, or after the
 * controller went away, changes nothing. m_pendingSignIn carries the typed address and the manager
 * flag from login to submitTwoFactor.
 */
#include "core/api/CorvaneApi.h"
#include "core/api/VexloApi.h"
#include "core/api/models/ParseRules.h"
#include "core/auth/AuthController.h"
#include "core/auth/CorvaneSession.h"
#include "core/config/Env.h"
#include "core/storage/SecureStore.h"

namespace vexlo {

namespace {

bool sameEmail(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool sameSession(const std::optional<CompanySession> &a, const std::optional<CompanySession> &b)
{
    // Two absent sessions are equal; an absent one never equals a present one.
    if (!a || !b)
        return !a && !b;
    // Present sessions are compared by their whole JSON form, so a change to any field counts as
    // different.
    return a->toJson() == b->toJson();
}

// A non-empty text member, or none.
std::optional<QString> tokenIn(const QJsonObject &answer)
{
    const QJsonValue token = answer.value(u"token");
    // A token that is missing, not a string or empty gives none, which callers turn into a bad
    // response.
    if (!token.isString() || token.toString().isEmpty())
        return std::nullopt;
    return token.toString();
}

QJsonObject objectIn(const QJsonObject &answer, QStringView key)
{
    const QJsonValue value = answer.value(key);
    // A missing member, or one that is not an object, gives an empty object rather than a failure.
    return value.isObject() ? value.toObject() : QJsonObject();
}

} // namespace

void AuthController::signInFailed(std::exception_ptr failure, const Ticket &started, quint64 busyId)
{
    // A failure of a stale operation only ends its own busy period; no error is shown for it.
    if (!holds(QPointer<AuthController>(this), started)) {
        releaseBusy(busyId);
        return;
    }
    publish(state().copyWith({.busy = false, .error = errorFor(failure)}));
}

QCoro::Task<> AuthController::login(QString address, QString password, QString deviceName, bool managerView)
{
    QPointer<AuthController> self(this);
    const quint64 busy = beginBusy({.clearError = true, .clearNotice = true});
    const Ticket started = ticket();
    VexloApi &api = m_services.api;
    std::exception_ptr failure;
    try {
        // The password is moved into the request, so this coroutine keeps no copy of it
        // afterwards.
        const QJsonObject answer = co_await api.login(address, std::move(password), deviceName);
        // A stale answer only ends its own busy period, and releaseBusy ignores it when a later
        // busy period has begun.
        if (!holds(self, started)) {
            if (self)
                self->releaseBusy(busy);
            co_return;
        }
        // Nothing is stored here; busy is cleared by the published state itself, and the stage
        // moves to twoFactor with the parsed challenge.
        if (parse::trueFlag(answer.value(u"two_factor_required"))) {
            const TwoFactorChallenge challenge = TwoFactorChallenge::parse(answer);
            // Nothing is stored yet; the second step stores the mailbox under this address.
            self->m_pendingSignIn = PendingSignIn{address, managerView};
            self->publish(self->state().copyWith({.busy = false, .challenge = challenge, .stage = AuthStage::twoFactor}));
            co_return;
        }
        // finish publishes busy as false when it succeeds; the releaseBusy that follows ends the
        // period when finish returned early because the identity changed.
        co_await self->finish(answer, address, managerView, started);
        if (self)
            self->releaseBusy(busy);
    } catch (...) {
        // Failures from the request or from finish's vault writes are kept and published after the
        // try block, unless the controller is gone.
        failure = std::current_exception();
    }
    if (failure && self)
        self->signInFailed(failure, started, busy);
}

QCoro::Task<> AuthController::finish(QJsonObject answer, QString address, bool managerView, Ticket started)
{
    QPointer<AuthController> self(this);
    const std::optional<QString> token = tokenIn(answer);
    // Without a token nothing is stored and the state shows a bad response.
    if (!token) {
        publish(state().copyWith({.busy = false, .error = badResponse()}));
        co_return;
    }
    const AccountInfo parsed = AccountInfo::parse(answer);
    const QString email = parsed.email().isEmpty() ? address : parsed.email();
    if (email.trimmed().isEmpty()) {
        // Nothing to store the token under.
        publish(state().copyWith({.busy = false, .error = badResponse()}));
        co_return;
    }
    // Shown as the active account, so it carries the address it is stored under.
    const AccountInfo account = parsed.email().isEmpty() ? AccountInfo(email, parsed.name()) : parsed;
    SecureStore &store = m_services.store;

    // The token is stored first. A mailbox for the manager's view is not written with writeEmail,
    // and it keeps the current company session.
    co_await store.upsert(StoredAccount(email, *token, parsed.name(), managerView));
    if (!holds(self, started))
        co_return;
    if (!managerView) {
        co_await store.writeEmail(email);
        if (!holds(self, started))
            co_return;
    }
    self->m_services.client.resetSessionFlag();
    std::optional<CompanySession> company = self->state().company();
    // Only a mailbox's own sign-in derives or drops the co-manager session from the answer's
    // company object.
    if (!managerView) {
        company = co_await self->coManagerFrom(parsed.company(), email, *token);
        if (!holds(self, started))
            co_return;
    }
    // The list is read back after the writes, so it includes the mailbox just stored.
    const QList<StoredAccount> accounts = co_await store.readAccounts();
    if (!holds(self, started))
        co_return;
    // The pending sign-in is dropped only once stored, so a failed second step can be retried
    // under the same address.
    self->m_pendingSignIn.reset();
    self->publish(self->state().copyWith({
        .account = account,
        .accounts = accounts,
        .activeEmail = email,
        .addingAccount = false,
        .busy = false,
        .company = company,
        .sessionKey = self->state().sessionKey() + 1,
        .stage = AuthStage::loggedIn,
        .clearChallenge = true,
        .clearCompany = !company,
        .clearError = true,
    }));
}

QCoro::Task<std::optional<CompanySession>> AuthController::coManagerFrom(std::optional<QJsonObject> company,
                                                                         QString address, QString token)
{
    const std::optional<CompanySession> current = state().company();
    // A manager's own session is kept as it is, whatever mailbox signs in.
    if (current && !current->coManager())
        co_return current;
    SecureStore &store = m_services.store;
    // The flag must be exactly JSON true; the new co-manager session keeps the current session's
    // name when one exists.
    if (company && company->value(u"co_manager") == QJsonValue(true)) {
        const std::optional<QString> name = current ? current->name() : std::nullopt;
        const CompanySession session = CompanySession::coManagerOf(*company, address, name, token);
        co_await store.writeCompany(session);
        co_return session;
    }
    // A co-manager session derived from this same address, whose answer no longer names it
    // co-manager, is deleted from the vault; one derived from another mailbox stays.
    if (current && sameEmail(current->email(), address)) {
        co_await store.writeCompany(std::nullopt);
        co_return std::nullopt;
    }
    co_return current;
}

QCoro::Task<> AuthController::submitTwoFactor(QString code, QString recoveryCode)
{
    // Without a challenge nothing is sent.
    if (!state().challenge())
        co_return;
    const QString challengeToken = state().challenge()->challengeToken();
    // With no pending sign-in the address is empty, so finish can only use the answer's email, or
    // fails with a bad response.
    const PendingSignIn pending = m_pendingSignIn.value_or(PendingSignIn{});
    QPointer<AuthController> self(this);
    const quint64 busy = beginBusy({.clearError = true});
    const Ticket started = ticket();
    VexloApi &api = m_services.api;
    std::exception_ptr failure;
    try {
        const QJsonObject answer = co_await api.twoFactorChallenge(challengeToken, code, recoveryCode);
        if (!holds(self, started)) {
            if (self)
                self->releaseBusy(busy);
            co_return;
        }
        co_await self->finish(answer, pending.address, pending.managerView, started);
        if (self)
            self->releaseBusy(busy);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self)
        co_return;
    // A failure that arrives after the identity changed only ends its own busy period.
    if (!holds(self, started)) {
        self->releaseBusy(busy);
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        const std::optional<QString> &errorCode = error.code();
        // An invalid or expired challenge cannot be retried, so the sign-in screen returns without
        // it; any other refusal, such as a wrong code, stays on the second step for another try.
        if (errorCode == QStringLiteral("two_factor_challenge_invalid")
            || errorCode == QStringLiteral("two_factor_challenge_expired")) {
            self->m_pendingSignIn.reset();
            self->publish(self->state().copyWith(
                {.busy = false, .error = error, .stage = AuthStage::loggedOut, .clearChallenge = true}));
        } else {
            self->publish(self->state().copyWith({.busy = false, .error = error, .stage = AuthStage::twoFactor}));
        }
    } catch (...) {
        // Failures that are not an ApiError keep the stage as it is.
        self->publish(self->state().copyWith({.busy = false, .error = self->errorFor(failure)}));
    }
}

void AuthController::cancelTwoFactor()
{
    m_pendingSignIn.reset();
    // busy is left as it is.
    publish(state().copyWith({.stage = AuthStage::loggedOut, .clearChallenge = true, .clearError = true}));
}

QCoro::Task<bool> AuthController::loginWithCorvane(QString address, QString password)
{
    CorvaneApi &corvane = m_services.corvane;
    // The API is captured by reference and the address and password by value; the request runs
    // only inside signInWithCorvane.
    CorvaneRequest request = [&corvane, address, password] { return corvane.login(address, password); };
    const bool done = co_await signInWithCorvane(std::move(request), address);
    co_return done;
}

QCoro::Task<bool> AuthController::registerWithCorvane(QString name, QString surname, QString address,
                                                      QString password, QString phone, QString companyName)
{
    CorvaneApi &corvane = m_services.corvane;
    // The registration carries the language of the texts in force.
    const QString language = strings().localeName();
    CorvaneRequest request = [=, &corvane] {
        return corvane.registerAccount(name, surname, address, password, phone, companyName, language);
    };
    const bool done = co_await signInWithCorvane(std::move(request), address);
    co_return done;
}

QCoro::Task<bool> AuthController::signInWithCorvane(CorvaneRequest request, QString address)
{
    QPointer<AuthController> self(this);
    const quint64 busy = beginBusy({.clearError = true, .clearNotice = true});
    const Ticket started = ticket();
    std::exception_ptr failure;
    try {
        const QJsonObject answer = co_await request();
        if (!holds(self, started)) {
            if (self)
                self->releaseBusy(busy);
            co_return false;
        }
        const bool done = co_await self->finishCorvane(answer, address, started);
        // On success finishCorvane has already published busy as false; a dropped answer only ends
        // its busy period.
        if (self && !done)
            self->releaseBusy(busy);
        co_return done;
    } catch (...) {
        failure = std::current_exception();
    }
    // Thrown bad responses from finishCorvane land here too, as well as the request's own
    // failures.
    if (self)
        self->signInFailed(failure, started, busy);
    co_return false;
}

QCoro::Task<bool> AuthController::finishCorvane(QJsonObject answer, QString address, Ticket started)
{
    QPointer<AuthController> self(this);
    const std::optional<QString> jwt = tokenIn(answer);
    // The hosting provider's token is exchanged through corvaneLogin for the mail service's token;
    // nothing is stored until both exist and the session can be built.
    if (!jwt)
        throw badResponse();
    const QJsonObject user = objectIn(answer, u"user");
    VexloApi &api = m_services.api;
    SecureStore &store = m_services.store;

    const QJsonObject opened = co_await api.corvaneLogin(*jwt, Env::deviceName());
    if (!holds(self, started))
        co_return false;
    const std::optional<QString> token = tokenIn(opened);
    if (!token)
        throw self->badResponse();
    const std::optional<CompanySession> session =
        corvaneCompanySession(user, *jwt, *token, objectIn(opened, u"company"), address);
    if (!session)
        throw self->badResponse();

    // The company session is written to the vault before the state is published; the mailboxes
    // stay as they are.
    co_await store.writeCompany(*session);
    if (!holds(self, started))
        co_return false;
    self->m_services.client.resetSessionFlag();
    self->publish(self->state().copyWith({
        .addingAccount = false,
        .busy = false,
        .company = *session,
        .sessionKey = self->state().sessionKey() + 1,
        .stage = AuthStage::loggedIn,
        .clearChallenge = true,
        .clearError = true,
    }));
    co_return true;
}

QCoro::Task<std::optional<ApiError>> AuthController::openAsManager(QString address)
{
    const std::optional<CompanySession> company = state().company();
    // Without a company session no request is made and no error is returned.
    if (!company)
        co_return std::nullopt;
    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    VexloApi &api = m_services.api;
    std::exception_ptr failure;
    try {
        const QJsonObject answer = co_await api.openMemberMailbox(address, company->token());
        if (!holds(self, started))
            co_return std::nullopt;
        // finish stores the member's mailbox for the manager's view, using the typed address when
        // the answer names none.
        co_await self->finish(answer, address, true, started);
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    // The failure is returned to the caller instead of being published.
    std::optional<ApiError> error = self->errorFor(failure);
    co_return error;
}

QCoro::Task<> AuthController::syncCoManager(std::optional<AccountInfo> profile)
{
    const AuthState &now = state();
    // Only an active mailbox of its own is checked: not one in the manager's view, and not while a
    // manager's own session exists.
    if (!now.activeEmail() || now.isManagerView() || now.hasManagerSession())
        co_return;
    const QString active = *now.activeEmail();
    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    VexloApi &api = m_services.api;
    SecureStore &store = m_services.store;
    try {
        if (!profile) {
            profile = co_await api.me();
            if (!holds(self, started))
                co_return;
        }
        const std::optional<StoredAccount> account = co_await store.readActiveAccount();
        if (!holds(self, started))
            co_return;
        // The vault's active account must still be the mailbox the check began with; otherwise
        // nothing changes.
        if (!account || self->state().activeEmail() != active || !sameEmail(account->email(), active))
            co_return;
        const std::optional<CompanySession> company =
            co_await self->coManagerFrom(profile->company(), account->email(), account->token());
        if (!holds(self, started))
            co_return;
        // The state is published only when the session differs; the session key is not raised
        // here.
        if (!sameSession(company, self->state().company()))
            self->publish(self->state().copyWith({.company = company, .clearCompany = !company}));
    } catch (const std::exception &error) {
        // Failures of type std::exception are only logged and leave the state as it was.
        qCWarning(lcAuth) << "co-manager session not checked:" << error.what();
    }
}

QCoro::Task<> AuthController::refreshCompany(bool sync)
{
    const std::optional<CompanySession> company = state().company();
    if (!company)
        co_return;
    QPointer<AuthController> self(this);
    const Ticket started = ticket();
    VexloApi &api = m_services.api;
    QList<CompanyDomain> domains;
    try {
        domains = co_await api.companyDomains(sync, company->token());
    } catch (const ApiError &) {
        co_return; // the session stays as it is
    }
    // A session that ended or changed meanwhile is not written back.
    if (!holds(self, started) || !self->state().company())
        co_return;
    // The domains are applied to the session in force now, not to the copy read at the start.
    const CompanySession updated = self->state().company()->copyWith(domains);
    try {
        co_await self->m_services.store.writeCompany(updated);
    } catch (const VaultError &error) {
        // The session goes on with the domains read; the vault keeps the ones it had until the
        // next refresh stores them.
        qCWarning(lcAuth) << "company domains not stored, vault failed:" << kindText(error.kind());
    }
    if (!holds(self, started))
        co_return;
    // Published whether or not the vault accepted the write.
    self->publish(self->state().copyWith({.company = updated}));
}

} // namespace vexlo
