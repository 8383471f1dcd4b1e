#pragma once

#include "core/storage/StoredAccount.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The vault's members and the rules that read and change them, without the keychain.
namespace vexlo::vault {

// The vault: every member is a text.
using Members = QMap<QString, QString>;

// The keychain item that holds the vault.
inline const QString itemKey = QStringLiteral("vexlo.vault");

namespace key {
inline const QString accounts = QStringLiteral("vexlo.accounts");
inline const QString active = QStringLiteral("vexlo.active");
inline const QString company = QStringLiteral("vexlo.company");
inline const QString install = QStringLiteral("vexlo.install");
inline const QString build = QStringLiteral("vexlo.build");
inline const QString email = QStringLiteral("vexlo.email");
inline const QString token = QStringLiteral("vexlo.token"); // single-account layout, read only
} // namespace key

// The separate items of the layout before the vault, in the order they are imported.
QList<QString> legacyItemKeys();

// The members of a JSON object text whose key and value are both texts; anything that is not
// a JSON object gives no members.
Members decode(const QByteArray &json);
QByteArray encode(const Members &members);

// The stored account list, in order, without the elements that do not parse; none when the
// list is missing, empty, not JSON or not an array.
std::optional<QList<StoredAccount>> accountsIn(const Members &members);

// The one account of the single-account layout: "vexlo.email" and "vexlo.token", both
// non-empty.
std::optional<StoredAccount> legacyAccount(const Members &members);

// Stores the list and, when given, the active address.
void putAccounts(Members &members, const QList<StoredAccount> &accounts,
                 const std::optional<QString> &active = std::nullopt);

// The account list for a change: when there is no list but a single-account pair, that
// account is stored as the only and active one and "vexlo.token" is dropped.
QList<StoredAccount> accountsForChange(Members &members);

} // namespace vexlo::vault
