#pragma once

#include "core/api/models/AccountInfo.h"
#include "core/api/models/CompanySession.h"
#include "core/api/models/TwoFactorChallenge.h"
#include "core/auth/AuthStage.h"
#include "core/errors/ApiError.h"
#include "core/storage/StoredAccount.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// The session of the process: which mailboxes are signed in, which one is active, whether a
// company manager's session is open, and where the application stands. Immutable; the
// session controller replaces it as a whole.
//
// QML reads it without secrets: no token of an account, the company or a pending second step
// is reachable from a property.
class AuthState {
    Q_GADGET
    Q_PROPERTY(QVariant company READ qmlCompany)
    Q_PROPERTY(vexlo::AuthStage stage READ stage)
    Q_PROPERTY(QVariant account READ qmlAccount)
    Q_PROPERTY(QVariantList accounts READ qmlAccounts)
    Q_PROPERTY(QVariant activeEmail READ qmlActiveEmail)
    Q_PROPERTY(QVariant challenge READ qmlChallenge)
    Q_PROPERTY(QVariant notice READ qmlNotice)
    Q_PROPERTY(bool busy READ busy)
    Q_PROPERTY(QVariant error READ qmlError)
    Q_PROPERTY(bool addingAccount READ addingAccount)
    Q_PROPERTY(int sessionKey READ sessionKey)
    Q_PROPERTY(bool isManagerView READ isManagerView)

public:
    // The fields a copy changes; an absent one is kept. The clear flags empty their field and
    // win over a given value. `account` and `activeEmail` cannot be emptied here: a transition
    // that leaves no mailbox active builds a new state. Listed in name order, so a designated
    // initializer names them in this order.
    struct Change {
        std::optional<AccountInfo> account{};
        std::optional<QList<StoredAccount>> accounts{};
        std::optional<QString> activeEmail{};
        std::optional<bool> addingAccount{};
        std::optional<bool> busy{};
        std::optional<TwoFactorChallenge> challenge{};
        std::optional<CompanySession> company{};
        std::optional<ApiError> error{};
        std::optional<QString> notice{};
        std::optional<int> sessionKey{};
        std::optional<AuthStage> stage{};
        bool clearChallenge = false;
        bool clearCompany = false;
        bool clearError = false;
        bool clearNotice = false;
    };

    AuthState() = default;
    // A state with nothing signed in, no flags set and the session key 0, at `stage`.
    explicit AuthState(AuthStage stage) : m_stage(stage) {}

    AuthState copyWith(const Change &change) const;

    const std::optional<CompanySession> &company() const { return m_company; }
    AuthStage stage() const { return m_stage; }
    const std::optional<AccountInfo> &account() const { return m_account; }
    const QList<StoredAccount> &accounts() const { return m_accounts; }
    const std::optional<QString> &activeEmail() const { return m_activeEmail; }
    const std::optional<TwoFactorChallenge> &challenge() const { return m_challenge; }
    const std::optional<QString> &notice() const { return m_notice; }
    bool busy() const { return m_busy; }
    const std::optional<ApiError> &error() const { return m_error; }
    bool addingAccount() const { return m_addingAccount; }
    int sessionKey() const { return m_sessionKey; }

    // The active mailbox is a company member's mailbox opened by a manager.
    bool isManagerView() const;
    // A company session is open and it is a manager's own, not one derived from a mailbox.
    bool hasManagerSession() const { return m_company && !m_company->coManager(); }

private:
    QVariant qmlCompany() const;
    QVariant qmlAccount() const;
    QVariantList qmlAccounts() const;
    QVariant qmlActiveEmail() const;
    QVariant qmlChallenge() const;
    QVariant qmlNotice() const;
    QVariant qmlError() const;

    std::optional<CompanySession> m_company;
    AuthStage m_stage = AuthStage::checking;
    std::optional<AccountInfo> m_account;
    QList<StoredAccount> m_accounts;
    std::optional<QString> m_activeEmail;
    std::optional<TwoFactorChallenge> m_challenge;
    std::optional<QString> m_notice;
    bool m_busy = false;
    std::optional<ApiError> m_error;
    bool m_addingAccount = false;
    int m_sessionKey = 0;
};

} // namespace vexlo
