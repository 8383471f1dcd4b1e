#pragma once

#include "core/api/models/CompanySession.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vexlo {

// The company manager's session after a sign-in or registration with the hosting provider:
// `user` is the provider's "user" object, `jwt` its token, `token` and `company` the mail
// service's answer to the company sign-in. The manager's address is the user's "email", else
// `typedAddress`. None when the session would not read back from the vault.
std::optional<CompanySession> corvaneCompanySession(const QJsonObject &user, const QString &jwt,
                                                    const QString &token, const QJsonObject &company,
                                                    const QString &typedAddress);

} // namespace vexlo
