#include "features/settings/AccountOrder.h"

#include <algorithm>

namespace vexlo {

QList<StoredAccount> AccountOrder::ordered(const QList<StoredAccount> &accounts,
                                           const std::optional<QString> &activeEmail)
{
    QList<StoredAccount> active;
    QList<StoredAccount> others;
    for (const StoredAccount &account : accounts) {
        if (activeEmail && account.email() == *activeEmail && active.isEmpty())
            active.append(account);
        else
            others.append(account);
    }
    std::stable_sort(others.begin(), others.end(),
                     [](const StoredAccount &a, const StoredAccount &b) { return a.email() < b.email(); });
    return active + others;
}

std::optional<StoredAccount> AccountOrder::shown(const QList<StoredAccount> &accounts,
                                                 const std::optional<QString> &activeEmail)
{
    const QList<StoredAccount> inOrder = ordered(accounts, activeEmail);
    if (inOrder.isEmpty())
        return std::nullopt;
    return inOrder.first();
}

QString AccountOrder::pillText(qint64 count)
{
    if (count < 1)
        return QString();
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QString AccountOrder::accessibleName(const StoredAccount &account, bool active, qint64 unread,
                                     const L &l)
{
    QString name = account.label();
    if (active)
        name += QStringLiteral(", ") + l.switcherActive();
    if (unread > 0)
        name += QStringLiteral(", ") + QString::number(unread) + l.switcherUnread();
    return name;
}

} // namespace vexlo
