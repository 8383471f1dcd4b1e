#pragma once

#include "core/api/models/CompanyMember.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace vexlo {

// The mailboxes of one domain with the state of the mailbox service. Built by the members
// request from its answer.
class CompanyMembers {
    Q_GADGET
    Q_PROPERTY(QVariantList members READ membersValue CONSTANT)
    Q_PROPERTY(QString mailboxes READ mailboxes CONSTANT)
    Q_PROPERTY(qint64 mailboxCount READ mailboxCount CONSTANT)
    Q_PROPERTY(bool mailboxesKnown READ mailboxesKnown CONSTANT)
    Q_PROPERTY(bool ownerSessionNeeded READ ownerSessionNeeded CONSTANT)
    Q_PROPERTY(bool linked READ linked CONSTANT)
public:
    CompanyMembers() = default;
    CompanyMembers(QList<CompanyMember> members, QString mailboxes, qint64 mailboxCount);

    const QList<CompanyMember> &members() const { return m_members; }
    // The state of the mailbox listing: "ok", "owner_session", "not_linked", "unavailable", ...
    const QString &mailboxes() const { return m_mailboxes; }
    qint64 mailboxCount() const { return m_mailboxCount; }

    bool mailboxesKnown() const;
    bool ownerSessionNeeded() const;
    bool linked() const;

private:
    QVariantList membersValue() const;

    QList<CompanyMember> m_members;
    QString m_mailboxes = QStringLiteral("unavailable");
    qint64 m_mailboxCount = 0;
};

} // namespace vexlo
