#pragma once

#include "core/auth/AuthState.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "l10n/L.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace vexlo {

Q_DECLARE_LOGGING_CATEGORY(lcAuth)

class ApiClient;
class CorvaneApi;
class ProviderContainer;
class SecureStore;
class VexloApi;

// Owns the session of the process (AuthState): restores it from the vault at start, signs
// mailboxes and company managers in and out, switches and removes mailboxes, and reacts when
// the mail service refuses the vault's token or the token of one identity's own API.
//
// Every change of the signed-in identity raises the session key, which the container receives
// (ProviderContainer::setSessionKey) so that account-scoped providers are rebuilt; a change of
// the company session (begun, ended, replaced) renews the container's company scope
// (ProviderContainer::renewCompanyScope), which a switch of mailbox leaves alone; the cache
// account follows the active address. A change is published in this order: the cache account,
// the container's company scope and session key, then the state, so that a screen following
// the state reads the new session's providers.
//
// Late answers are dropped: every continuation checks, after each await, that the controller
// still lives and that the signed-in identity is the one it started with.
//
// The operations are defined in two files: AuthController.cpp (restore, switching, removal,
// sign-out, deletion, expiry) and AuthControllerSignIn.cpp (the sign-in flows).
class AuthController : public StateNotifier<AuthState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from App.auth")
    Q_PROPERTY(vexlo::AuthState state READ state NOTIFY stateChanged)
public:
    // What the controller works with; each must outlive it.
    struct Services {
        SecureStore &store;
        ApiClient &client;
        VexloApi &api;
        CorvaneApi &corvane;
        std::function<L()> strings; // the texts in force
    };

    // Starts at `checking` and restores the session from the vault right after the current
    // event; no server is asked.
    AuthController(ProviderContainer &container, Services services, QObject *parent = nullptr);

    // --- Accounts ------------------------------------------------------------------------------

    // Makes another stored mailbox active (found ignoring case, kept in its stored spelling).
    QCoro::Task<> switchTo(QString address);
    // Signs a stored mailbox other than the active one out of this device, without asking the
    // server, and deletes its cached mail.
    QCoro::Task<> removeAccount(QString address);
    // Signs the active mailbox out (or, with none active, the company session). A refusal by
    // the server still signs out locally.
    QCoro::Task<> logout();
    // Ends the company session; a co-manager's is only forgotten on this device.
    QCoro::Task<> logoutCompany();
    // Deletes the company's account (`company`, which needs a manager's own session) or the
    // active mailbox's account on the server, then here. Throws the server's ApiError, and then
    // nothing is removed here.
    QCoro::Task<> deleteAccount(bool company);
    // The mail service refused the vault's token: the active mailbox is signed out, or with
    // none active the company session ends. Ignored while a sign-out or deletion runs.
    QCoro::Task<> sessionExpired();
    // Runs sessionExpired without waiting for it (the HTTP client's callback).
    void reportExpiry();
    // The mail service refused `token` on a request made for its identity (PageOwner::api):
    // that identity's session ends as the active one's does on expiry. The active mailbox is
    // signed out, another mailbox is removed from this device, the company session ends. Runs
    // without being waited for; false, with nothing changed, while a sign-out runs, before the
    // session is restored, or when no identity signed in holds the token.
    bool ownerRefused(const QString &token);
    // Stores a signed-in mailbox's changed display name.
    QCoro::Task<> syncAccountName(AccountInfo profile);

    // Shows the sign-in screen to add a mailbox; what is signed in stays.
    Q_INVOKABLE void beginAddAccount();
    // Returns from adding a mailbox when something is signed in.
    Q_INVOKABLE void cancelAddAccount();
    Q_INVOKABLE void clearError();

    // --- Sign-in -------------------------------------------------------------------------------

    // Signs a mailbox in with its password, or moves on to the second step when the account asks
    // for one. With `managerView` the mailbox is a company member's, signed in by a manager with
    // the member's password: it is stored for the manager's view. The password is never kept.
    QCoro::Task<> login(QString address, QString password, QString deviceName,
                        bool managerView = false);
    // Completes the second step with a one-time code or a recovery code. The mailbox is stored
    // under the address typed at the sign-in when the answer names none.
    QCoro::Task<> submitTwoFactor(QString code = {}, QString recoveryCode = {});
    Q_INVOKABLE void cancelTwoFactor();
    // Signs a company manager in with the hosting provider's account; true when signed in.
    QCoro::Task<bool> loginWithCorvane(QString address, QString password);
    // Registers a company account with the hosting provider and signs it in; true when done.
    QCoro::Task<bool> registerWithCorvane(QString name, QString surname, QString address,
                                          QString password, QString phone, QString companyName);
    // Opens a staff member's mailbox in the manager's view. None on success (also when the
    // answer had no token: the state then shows the error); the failure otherwise, with the
    // state untouched. The code "not_in_vexlo" names a member who never signed in.
    QCoro::Task<std::optional<ApiError>> openAsManager(QString address);
    // Derives or drops the co-manager session of the active mailbox from its profile: the one
    // given (the active mailbox's answer of "/auth/me", already read by its caller), else one
    // asked for here.
    QCoro::Task<> syncCoManager(std::optional<AccountInfo> profile = std::nullopt);
    // Reloads the company session's domains.
    QCoro::Task<> refreshCompany(bool sync = false);

private:
    // The identity an operation started with.
    struct Ticket {
        quint64 generation = 0;
        quint64 epoch = 0;
    };
    // The sign-in waiting for its second step.
    struct PendingSignIn {
        QString address;
        bool managerView = false;
    };

    Ticket ticket() const;
    // False once the controller is gone or disposed, or the identity changed since `ticket`.
    static bool holds(const QPointer<AuthController> &self, const Ticket &ticket);

    void publish(AuthState next);
    // Publishes `change` with `busy` set; the number names this busy period.
    quint64 beginBusy(AuthState::Change change);
    // Ends the busy period `id` when no later one began (an operation whose answer is dropped).
    void releaseBusy(quint64 id);

    QCoro::Task<> restore();
    // Removes the active mailbox from this device and moves on to the next one, the manager
    // shell or the sign-in screen. False when the identity changed meanwhile.
    QCoro::Task<bool> dropActive(std::optional<QString> notice);
    // Ends the company session here (its token was refused), without asking the server; with
    // no mailbox signed in the next identity starts afresh.
    QCoro::Task<> endCompany();
    // The company session once the mailbox `address` is gone: a co-manager session derived from
    // it is deleted; any other stays.
    QCoro::Task<std::optional<CompanySession>> companyWithout(std::optional<QString> address);
    // Deletes the cached mail and the opened attachments of the address; the mail is not
    // awaited, failures are ignored.
    void forgetCache(const QString &address);
    // Deletes the attachments opened under `account`; none: those opened while no mailbox was
    // active (a manager's own session).
    void forgetFiles(const std::optional<QString> &account);
    // Runs a sign-out or deletion: refusals of the vault's token are ignored meanwhile, and the
    // next one counts again afterwards. A failure of `work` passes through.
    QCoro::Task<> signingOut(std::function<QCoro::Task<>()> work);

    // Stores the mailbox of a sign-in answer and makes it active.
    QCoro::Task<> finish(QJsonObject answer, QString address, bool managerView, Ticket ticket);
    // The company session after a mailbox sign-in (see AuthControllerSignIn.cpp).
    QCoro::Task<std::optional<CompanySession>> coManagerFrom(std::optional<QJsonObject> company,
                                                             QString address, QString token);
    using CorvaneRequest = std::function<QCoro::Task<QJsonObject>()>;
    QCoro::Task<bool> signInWithCorvane(CorvaneRequest request, QString address);
    // Opens the company session with the hosting provider's answer; false when dropped.
    QCoro::Task<bool> finishCorvane(QJsonObject answer, QString address, Ticket ticket);
    // Publishes the failure of a sign-in step, unless the identity changed meanwhile.
    void signInFailed(std::exception_ptr failure, const Ticket &ticket, quint64 busyId);

    L strings() const;
    // The error a screen shows for a failure: an ApiError as it is, a missing keychain service
    // in words, anything else as an unexpected response.
    ApiError errorFor(std::exception_ptr failure) const;
    ApiError badResponse() const;

    ProviderContainer &m_container;
    Services m_services;
    bool m_signingOut = false;
    // Grows at every change of the signed-in identity, also one the session key does not show.
    quint64 m_epoch = 0;
    quint64 m_busyPeriod = 0;
    std::optional<PendingSignIn> m_pendingSignIn;
};

extern const Provider<AuthController> authControllerProvider;

} // namespace vexlo
