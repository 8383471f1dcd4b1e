/*
 * Holds the demo service's state for one run: the company, the mailboxes, the manager's own
 * account, the task boards, and three token tables. The constructor fills all of these from the
 * seed and adds earlier device sessions for each mailbox. Sign-in sessions are keyed by a random
 * token, and each also carries a short id, so clients can list and revoke them without seeing the
 * token. Challenge tokens and provider tokens each map to a lowercased address. Addresses are
 * matched without regard to case throughout.
 */
#include "DemoWorld.h"

#include "DemoSeed.h"

#include <QRandomGenerator>

#include <algorithm>

namespace vexlo::dev {

namespace {

bool sameAddress(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A fresh token for the address, kept in `tokens`.
QString issue(QHash<QString, QString> &tokens, const QString &address)
{
    // The address is stored lowercased, so lookups through holder() return the lowercase form.
    const QString token = DemoWorld::newToken();
    tokens.insert(token, address.toLower());
    return token;
}

std::optional<QString> holder(const QHash<QString, QString> &tokens, const QString &token)
{
    const auto found = tokens.constFind(token);
    if (found == tokens.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

DemoWorld::DemoWorld(DemoOptions options)
    : m_options(std::move(options))
    , m_company(DemoSeed::company(m_options))
    , m_mailboxes(DemoSeed::mailboxes(m_options))
    , m_managerAccount(DemoSeed::managerAccount(m_company))
{
    QList<DemoPerson> people;
    for (const DemoMailbox &box : std::as_const(m_mailboxes))
        people.append(box.owner);
    // The task people are exactly the mailbox owners at start. Mailboxes added later are not among
    // them, so person() names them by address.
    m_tasks = DemoTasks::seeded(people, QString::fromLatin1(DemoSeed::domain));
    // Each mailbox gets sessions for earlier devices under tokens that are never handed out, so
    // these can be listed and revoked but never used.
    for (const DemoMailbox &box : std::as_const(m_mailboxes))
        seedDevices(box.owner.email, DemoSeed::otherDevices(box.owner));
}

QString DemoWorld::newToken()
{
    // Twenty-four random bytes from the system generator, filled as six 32-bit words, give a
    // 48-character hex token.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

DemoMailbox *DemoWorld::mailbox(const QString &address)
{
    for (DemoMailbox &candidate : m_mailboxes) {
        if (sameAddress(candidate.owner.email, address))
            return &candidate;
    }
    return nullptr;
}

DemoMailbox *DemoWorld::ownAccount(const QString &token)
{
    const std::optional<QString> account = sessionAccount(token);
    if (!account)
        return nullptr;
    // A manager session always resolves to the manager's account, whatever address it carries.
    // Otherwise the result is null once that mailbox has been removed.
    return isManagerToken(token) ? &m_managerAccount : mailbox(*account);
}

QList<DemoMailbox *> DemoWorld::mailboxes()
{
    // The pointers are valid only until the mailbox list changes, for example through addMailbox
    // or removeMailbox.
    QList<DemoMailbox *> all;
    for (DemoMailbox &entry : m_mailboxes)
        all.append(&entry);
    return all;
}

void DemoWorld::addMailbox(DemoMailbox box) { m_mailboxes.append(std::move(box)); }

bool DemoWorld::removeMailbox(const QString &address)
{
    const qsizetype removed = m_mailboxes.removeIf(
        [&address](const DemoMailbox &box) { return sameAddress(box.owner.email, address); });
    // Removing a mailbox ends every session of that address. The empty keep token matches no
    // session, since tokens are never empty.
    if (removed > 0)
        revokeOthers(address, QString());
    return removed > 0;
}

QString DemoWorld::openSession(const QString &account, const QString &device, bool manager)
{
    const QString token = newToken();
    // The public session id is the first 12 characters of a second fresh token, separate from the
    // secret token used as the key.
    m_sessions.insert(token, DemoSession{newToken().left(12), account.toLower(), device, manager});
    return token;
}

std::optional<QString> DemoWorld::sessionAccount(const QString &token) const
{
    const auto found = m_sessions.constFind(token);
    if (found == m_sessions.constEnd())
        return std::nullopt;
    return found->account;
}

bool DemoWorld::isManagerToken(const QString &token) const
{
    const auto found = m_sessions.constFind(token);
    return found != m_sessions.constEnd() && found->manager;
}

void DemoWorld::closeSession(const QString &token) { m_sessions.remove(token); }

QJsonArray DemoWorld::sessionsOf(const QString &account, const QString &currentToken) const
{
    // The most recently used first.
    QList<std::pair<QString, DemoSession>> found;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
        if (sameAddress(it->account, account))
            found.append({it.key(), it.value()});
    }
    // The caller's current session comes first whatever its last use.
    std::sort(found.begin(), found.end(), [&currentToken](const auto &a, const auto &b) {
        if ((a.first == currentToken) != (b.first == currentToken))
            return a.first == currentToken;
        return a.second.lastUsed > b.second.lastUsed;
    });
    QJsonArray list;
    for (const auto &[token, session] : found) {
        list.append(QJsonObject{
            {QStringLiteral("id"), session.id},
            {QStringLiteral("device"), session.device},
            {QStringLiteral("ip"), session.ip},
            {QStringLiteral("is_current"), token == currentToken},
            {QStringLiteral("last_used_at"), session.lastUsed.toString(Qt::ISODate)},
        });
    }
    return list;
}

bool DemoWorld::revokeSession(const QString &account, const QString &id)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        // An id only counts within the given account, so one account cannot revoke another's
        // session.
        if (it->id == id && sameAddress(it->account, account)) {
            m_sessions.erase(it);
            return true;
        }
    }
    return false;
}

int DemoWorld::revokeOthers(const QString &account, const QString &keepToken)
{
    // Returns how many sessions were ended, leaving out the caller's own.
    return int(m_sessions.removeIf([&](const auto &entry) {
        return entry.key() != keepToken && sameAddress(entry.value().account, account);
    }));
}

int DemoWorld::endSessions(const QString &account, bool manager)
{
    // Only sessions whose manager flag matches are ended, so a person's manager and mailbox
    // sign-ins can be ended separately.
    return int(m_sessions.removeIf([&](const auto &entry) {
        return entry.value().manager == manager && sameAddress(entry.value().account, account);
    }));
}

void DemoWorld::seedDevices(const QString &account, const QList<DemoSession> &devices)
{
    for (DemoSession device : devices) {
        device.id = newToken().left(12);
        device.account = account.toLower();
        m_sessions.insert(newToken(), device);
    }
}

QString DemoWorld::openChallenge(const QString &address, const QString &device)
{
    // The address and the device are kept in two tables under the same token, and closeChallenge
    // removes both entries.
    const QString token = issue(m_challenges, address);
    m_challengeDevices.insert(token, device);
    return token;
}

QString DemoWorld::challengeDevice(const QString &challengeToken) const
{
    // An unknown challenge token gives an empty device name.
    return m_challengeDevices.value(challengeToken);
}

std::optional<QString> DemoWorld::challengeAddress(const QString &challengeToken) const
{
    return holder(m_challenges, challengeToken);
}

void DemoWorld::closeChallenge(const QString &challengeToken)
{
    m_challenges.remove(challengeToken);
    m_challengeDevices.remove(challengeToken);
}

QString DemoWorld::openProviderToken(const QString &address) { return issue(m_providerTokens, address); }

std::optional<QString> DemoWorld::providerAccount(const QString &jwt) const { return holder(m_providerTokens, jwt); }

} // namespace vexlo::dev
