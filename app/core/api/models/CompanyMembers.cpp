/*
 * Holds a domain's member list together with the listing's state word, and derives the three flags
 * from that word.
 */
#include "core/api/models/CompanyMembers.h"

#include "core/api/models/QmlValue.h"

namespace vexlo {

CompanyMembers::CompanyMembers(QList<CompanyMember> members, QString mailboxes,
                               qint64 mailboxCount)
    : m_members(std::move(members)), m_mailboxes(std::move(mailboxes)),
      m_mailboxCount(mailboxCount)
{
}

bool CompanyMembers::mailboxesKnown() const { return m_mailboxes == QLatin1String("ok"); }

bool CompanyMembers::ownerSessionNeeded() const
{
    return m_mailboxes == QLatin1String("owner_session");
}

// True for every state except "not_linked", including the default "unavailable".
bool CompanyMembers::linked() const { return m_mailboxes != QLatin1String("not_linked"); }

QVariantList CompanyMembers::membersValue() const { return qmlvalue::list(m_members); }

} // namespace vexlo
