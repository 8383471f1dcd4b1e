#pragma once

#include "core/api/models/CompanyDomain.h"
#include "core/api/models/CorvaneInvoice.h"
#include "core/api/models/CorvaneMailbox.h"
#include "core/api/models/ServiceUsage.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace vexlo {

// One domain of the dashboard with what the hosting provider told about its service. Usage and
// mailboxes are absent when they were not loaded (an empty mailbox list means loaded and
// empty).
struct DomainInsight {
    CompanyDomain domain;
    std::optional<ServiceUsage> usage;
    std::optional<QList<CorvaneMailbox>> mailboxes;
    // The staff entries of this domain, or the domain's own staff count when the staff list
    // has none for it.
    qint64 staffCount = 0;

    // Calendar days from the local date of `now` to the local date of the entitlement's end;
    // negative once expired, absent without an end. A daylight-saving change in between never
    // shortens the count.
    std::optional<qint64> daysLeft(const QDateTime &now) const;
    std::optional<qint64> mailboxCount() const;
    // Both the email limit and the mailbox count are known and the count reached the limit.
    bool mailFull() const;
    // Count over limit, clamped to 0..1; absent without a limit above 0 or without a count.
    std::optional<double> mailRatio() const;
    // The disk is 90% full or more.
    bool diskNearlyFull() const;
    // Expired or ending within 10 days, suspended, full of mailboxes or nearly out of disk.
    bool needsAttention(const QDateTime &now) const;
};

// One picture of the company, taken at `loadedAt`: its domains that are not pending orders,
// the hosting account's invoices and balance, and the counts of staff and open tasks.
struct DashboardData {
    QList<DomainInsight> domains;
    QList<CorvaneInvoice> invoices;
    std::optional<double> balance;
    qint64 staffCount = 0;
    qint64 openTasks = 0;
    QDateTime loadedAt;

    // The invoices with status "unpaid", in list order, and the sum of their totals.
    QList<CorvaneInvoice> unpaid() const;
    double unpaidTotal() const;
    // Mailboxes over all domains: each domain's mailbox count, or its staff count where the
    // mailboxes were not loaded.
    qint64 mailboxTotal() const;
    // The sum of the email limits; absent as soon as one domain has none (unlimited).
    std::optional<qint64> mailboxLimitTotal() const;
    // The domains that need attention, in order.
    QList<DomainInsight> needsAttention(const QDateTime &now) const;
};

} // namespace vexlo
