/*
 * Builds changed copies of the immutable session state and turns its fields into QVariant maps and
 * lists for the QML properties. copyWith starts from a full copy, overwrites each field whose
 * Change value is given, and only then applies the clear flags. The QML readers copy only display
 * fields of accounts, the company session and a challenge, so no token key appears in any map.
 * Optional values pass through qmlvalue::orUndefined before they reach QML.
 */
#include "core/auth/AuthState.h"

#include "core/api/models/QmlValue.h"
#include "core/errors/ApiErrorValue.h"
#include "core/state/CopyWith.h"

#include <QVariantMap>

#include <algorithm>

namespace vexlo {

using copywith::take;

AuthState AuthState::copyWith(const Change &change) const
{
    // Fields the change leaves absent keep the copied values, so an empty Change gives an equal
    // state.
    AuthState next = *this;
    take(next.m_account, change.account);
    take(next.m_accounts, change.accounts);
    take(next.m_activeEmail, change.activeEmail);
    take(next.m_addingAccount, change.addingAccount);
    take(next.m_busy, change.busy);
    take(next.m_challenge, change.challenge);
    take(next.m_company, change.company);
    take(next.m_error, change.error);
    take(next.m_notice, change.notice);
    take(next.m_sessionKey, change.sessionKey);
    take(next.m_stage, change.stage);
    // The clears run after every take, so a change that gives both a challenge and clearChallenge
    // ends with no challenge.
    if (change.clearChallenge)
        next.m_challenge.reset();
    if (change.clearCompany)
        next.m_company.reset();
    if (change.clearError)
        next.m_error.reset();
    if (change.clearNotice)
        next.m_notice.reset();
    return next;
}

bool AuthState::isManagerView() const
{
    const QString active = m_activeEmail.value_or(QString()).toLower();
    return std::any_of(m_accounts.cbegin(), m_accounts.cend(), [&](const StoredAccount &account) {
        return account.managerView() && account.email().toLower() == active;
    });
}

QVariant AuthState::qmlCompany() const
{
    // Without a company session QML gets an invalid QVariant rather than a map.
    if (!m_company)
        return {};
    QStringList domains;
    // Domains reach QML as their names only.
    for (const CompanyDomain &domain : m_company->domains())
        domains.append(domain.domain());
    return QVariantMap{
        {QStringLiteral("email"), m_company->email()},
        {QStringLiteral("name"), qmlvalue::orUndefined(m_company->name())},
        {QStringLiteral("company"), qmlvalue::orUndefined(m_company->company())},
        {QStringLiteral("label"), m_company->label()},
        {QStringLiteral("coManager"), m_company->coManager()},
        {QStringLiteral("domains"), domains},
    };
}

QVariant AuthState::qmlAccount() const { return qmlvalue::orUndefined(m_account); }

QVariantList AuthState::qmlAccounts() const
{
    QVariantList accounts;
    for (const StoredAccount &account : m_accounts) {
        accounts.append(QVariantMap{
            {QStringLiteral("email"), account.email()},
            {QStringLiteral("name"), qmlvalue::orUndefined(account.name())},
            {QStringLiteral("label"), account.label()},
            {QStringLiteral("managerView"), account.managerView()},
        });
    }
    return accounts;
}

QVariant AuthState::qmlActiveEmail() const { return qmlvalue::orUndefined(m_activeEmail); }

QVariant AuthState::qmlChallenge() const
{
    // Without a pending challenge QML gets an invalid QVariant.
    if (!m_challenge)
        return {};
    return QVariantMap{
        {QStringLiteral("expiresIn"), m_challenge->expiresIn()},
        {QStringLiteral("expiresAt"), qmlvalue::orUndefined(m_challenge->expiresAt())},
        {QStringLiteral("recoveryAvailable"), m_challenge->recoveryAvailable()},
    };
}

QVariant AuthState::qmlNotice() const { return qmlvalue::orUndefined(m_notice); }

QVariant AuthState::qmlError() const { return apiErrorValue(m_error); }

} // namespace vexlo
