#pragma once

#include "core/storage/StoredAccount.h"
#include "l10n/L.h"

#include <QList>
#include <QString>

#include <optional>

namespace vexlo {

// How the account switcher orders and labels the signed-in mailboxes.
class AccountOrder {
public:
    // The account whose address is exactly `activeEmail` first, then the others by address in
    // plain character order (case-sensitive).
    static QList<StoredAccount> ordered(const QList<StoredAccount> &accounts,
                                        const std::optional<QString> &activeEmail);
    // The account named under the circles: the active one, else the first in order, else none.
    static std::optional<StoredAccount> shown(const QList<StoredAccount> &accounts,
                                              const std::optional<QString> &activeEmail);
    // The text of an unread pill: the count, "99+" above 99; "" (no pill) below 1.
    static QString pillText(qint64 count);
    // What a circle announces: the label, ", " and the active word for the active account, and
    // ", " with the count and the unread word when there is unread mail.
    static QString accessibleName(const StoredAccount &account, bool active, qint64 unread,
                                  const L &l);
};

} // namespace vexlo
