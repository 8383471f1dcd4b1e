#pragma once

#include "DemoMailbox.h"
#include "DemoOptions.h"
#include "DemoTasks.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vexlo::dev {

// A signed-in device of a mailbox, or of the company's manager (no mailbox of their own).
struct DemoSession {
    QString id;
    QString account; // mailbox address, or the manager's address
    QString device;
    bool manager = false;
    QString ip = QStringLiteral("127.0.0.1");
    QDateTime lastUsed = QDateTime::currentDateTimeUtc();
};

// The company that owns the demo domains, as the hosting provider and the mail service know it.
struct DemoCompany {
    QString name;
    QString manager;        // the manager's address at the hosting provider
    QString managerName;
    QString managerSurname;
    QString managerPassword;
    qint64 providerUserId = 0;
    QJsonArray domains;     // objects as the company endpoint answers them
    double balance = 0;     // the hosting account's balance
    QJsonArray invoices;    // the hosting account's invoices as the provider answers them
    // Per hosting service id: its disk use ({"disk_used_mb", "disk_limit_mb", "suspended"}) and
    // the addresses of its mailboxes at the provider.
    QHash<qint64, QJsonObject> usage;
    QHash<qint64, QStringList> providerMailboxes;
};

// Everything the devserver knows, kept in memory for the run.
class DemoWorld {
public:
    explicit DemoWorld(DemoOptions options);

    const DemoOptions &options() const { return m_options; }
    DemoCompany &company() { return m_company; }
    DemoTasks &tasks() { return m_tasks; }

    DemoMailbox *mailbox(const QString &address);
    // The own account of a session's holder, as its profile, settings, security and signature
    // pages read and change it: the mailbox of a mailbox session, or the manager's account
    // (no mail of its own) for the manager's session; none for a token that is not signed in.
    DemoMailbox *ownAccount(const QString &token);
    QList<DemoMailbox *> mailboxes();
    // A mailbox the manager created; pointers to other mailboxes may move.
    void addMailbox(DemoMailbox box);
    // Deletes the mailbox and ends its sessions; false when there is none.
    bool removeMailbox(const QString &address);

    // Mail-service sessions: a new token for the account; the account of a token.
    QString openSession(const QString &account, const QString &device, bool manager);
    std::optional<QString> sessionAccount(const QString &token) const;
    bool isManagerToken(const QString &token) const;
    void closeSession(const QString &token);
    QJsonArray sessionsOf(const QString &account, const QString &currentToken) const;
    bool revokeSession(const QString &account, const QString &id);
    int revokeOthers(const QString &account, const QString &keepToken);
    // Ends every session of the account: the manager's own sessions, or the mailbox's.
    int endSessions(const QString &account, bool manager);
    // Sessions of the account on other devices, signed in earlier (their tokens are unknown).
    void seedDevices(const QString &account, const QList<DemoSession> &devices);

    // Second-factor challenges: a new challenge token for the mailbox signing in on `device`;
    // taken once. The session it opens keeps the device the sign-in named.
    QString openChallenge(const QString &address, const QString &device);
    std::optional<QString> challengeAddress(const QString &challengeToken) const;
    QString challengeDevice(const QString &challengeToken) const;
    void closeChallenge(const QString &challengeToken);

    // Hosting-provider tokens.
    QString openProviderToken(const QString &address);
    std::optional<QString> providerAccount(const QString &jwt) const;

    static QString newToken();

private:
    DemoOptions m_options;
    DemoCompany m_company;
    QList<DemoMailbox> m_mailboxes;
    DemoMailbox m_managerAccount;
    DemoTasks m_tasks;
    QHash<QString, DemoSession> m_sessions; // token -> session
    QHash<QString, QString> m_challenges;   // challenge token -> address
    QHash<QString, QString> m_challengeDevices; // challenge token -> device of the sign-in
    QHash<QString, QString> m_providerTokens; // jwt -> address
};

} // namespace vexlo::dev
