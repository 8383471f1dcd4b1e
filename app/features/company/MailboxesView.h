#pragma once

#include "core/api/models/CompanyMember.h"
#include "core/api/models/CompanyMembers.h"
#include "l10n/L.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vexlo {

// The values of the staff mailboxes page, from what the members request answered: how many
// mailboxes the domain uses against its limit, the banners, and each member's row and menu.
namespace mailboxesview {

// The mailbox count shown: the server's count when it knows the mailboxes ("ok"), otherwise
// the members with a mailbox (0 with nothing loaded).
qint64 boxes(const std::optional<CompanyMembers> &members);
// Creating is refused: the limit is reached (a limit of 0 always is); never without a limit.
bool full(qint64 boxes, std::optional<qint64> limit);
// True with nothing loaded, else unless the domain is not linked to a provider service.
bool linked(const std::optional<CompanyMembers> &members);

// "7 / 10 mailboxes" or "7 mailboxes · unlimited".
QString header(qint64 boxes, std::optional<qint64> limit, const L &l);
// The banner of the mailbox listing's state; empty for "ok" or nothing loaded.
QString stateBanner(const std::optional<CompanyMembers> &members, const L &l);

// "100 / 1024 MB", "100 MB", "No mailbox", or empty when the server could not tell.
QString usage(const CompanyMember &member, const L &l);
// "Never signed in to the app" or the devices counted ("3 devices").
QString sessions(qint64 count, const L &l);
// The row's second line: position, usage and sessions joined by " · ".
QString details(const CompanyMember &member, const L &l);

// The "Open mailbox" control shows: a mailbox that may exist, not the manager's own.
bool opens(const CompanyMember &member);
// The entries of the member's menu, in order: [{value, label, danger}], values "open",
// "edit", "password", "signout", "delete".
QVariantList menu(const CompanyMember &member, bool linked, const L &l);
// The member's row for QML: {email, label, name, position, details, opens, menu}.
QVariantMap row(const CompanyMember &member, bool linked, const L &l);

} // namespace mailboxesview

} // namespace vexlo
