#pragma once

#include "DemoFolder.h"
#include "DemoMessage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vexlo::dev {

// What a search asks for; empty texts and false flags do not filter.
struct SearchFilter {
    QString text;
    QString folder;
    bool attachments = false;
    bool unread = false;
    bool starred = false;
};

// One demo mailbox with everything the client reads and changes, kept in memory for the run.
class DemoMailbox {
public:
    DemoPerson owner;
    QString password;
    QString twoFactorCode;   // empty: signs in with the password alone
    QString twoFactorPendingKey;   // an enrolment started and not yet confirmed
    QStringList pendingRecoveryCodes;
    QStringList recoveryCodes;     // the ones left while two steps are on
    QString position;
    bool coManager = false;  // manages the demo company besides reading its own mail
    // Created by the manager during this run; it has not signed in to the app until it has a
    // session of its own.
    bool createdByManager = false;
    std::optional<qint64> quotaMb = 5120; // none: unlimited
    QList<DemoFolder> folders;
    QList<DemoMessage> messages; // newest first
    QJsonObject settings;
    QJsonArray scheduled;
    QJsonArray contacts;
    QJsonArray signatures;
    QByteArray avatar; // PNG; empty when the mailbox has no photo
    QByteArray logo;
    QList<DemoPerson> chatPeers;
    QMap<QString, QJsonArray> chats; // peer address -> messages, oldest first

    // A folder named by its id or, case-insensitively, by its slug ("inbox").
    const DemoFolder *folder(const QString &idOrSlug) const;
    QJsonArray foldersJson() const;
    QList<const DemoMessage *> inFolder(const QString &folderId, const QString &filter) const;
    DemoMessage *message(qint64 uid);
    QList<const DemoMessage *> search(const SearchFilter &filter) const;
    // Moves the messages of `from` with these uids to `to`; the uids moved (a message keeps its
    // uid, which is unique in the mailbox).
    QList<qint64> move(const QString &from, const QList<qint64> &uids, const QString &to);
    // Removes every message of the folder; the number removed.
    int clear(const QString &folderId);
    qint64 nextUid() const;
};

} // namespace vexlo::dev
